// libFuzzer target for the import file reader: every input must either read
// into a file record that keeps the reader's promises or end in UvozGreska.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include <QByteArray>
#include <QString>

#include "brivo/core/uvoz_brivo.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Aborting is how a broken promise reaches libFuzzer: it reports a crash and keeps the input that
// caused it.
[[noreturn]] void prekini(const char* zasto)
{
    std::fprintf(stderr, "prekršeno: %s\n", zasto);
    std::abort();
}

// Compares beginnings only, since several messages continue with a line number, a version or a
// count. A new whole-file message in the reader must be added here, or the target will abort on
// it.
bool poznata_poruka(const QString& p)
{
    static const QString pocetci[] = {
        u"Datoteka nije u kodiranju UTF-8 — nije ispravna .brivo datoteka."_s,
        u"Datoteka nije ispravan JSON (redak "_s,
        u"Ovo nije Brivo datoteka za uvoz (nedostaje oznaka formata „brivo-uvoz”)."_s,
        u"Datoteka nema ispravnu oznaku verzije formata."_s,
        u"Datoteka je u novijoj verziji formata ("_s,
        u"Verzija formata "_s,
        u"Datoteka nema nijednu stavku za uvoz."_s,
        u"Datoteka ima previše stavki ("_s,
        u"Neispravan podatak u zaglavlju datoteke — referentni_datum: "_s,
    };
    for (const QString& p0 : pocetci)
        if (p.startsWith(p0))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* podaci, std::size_t velicina)
{
    // The length is passed explicitly because the input may contain zero bytes and has no
    // terminator.
    const QByteArray bajtovi(reinterpret_cast<const char*>(podaci), qsizetype(velicina));
    try {
        const UvoznaDatoteka d = ucitaj_iz_bajtova(bajtovi, u"f.brivo"_s);
        if (d.stavke.empty() || d.stavke.size() > std::size_t(NAJVISE_STAVKI))
            prekini("broj stavki izvan granica");
        if (d.verzija != 1 || d.naziv_datoteke != u"f.brivo"_s)
            prekini("zaglavlje");
        for (std::size_t i = 0; i < d.stavke.size(); ++i) {
            const StavkaUvoza& s = d.stavke[i];
            if (s.redak != int(i) + 1)
                prekini("redni broj stavke");
            // Eleven fields can each contribute at most one fault.
            if (s.greske.size() > 11)
                prekini("više od jedanaest grešaka");
            // Only an item without faults promises a kind, a name and a price. The presence tests
            // come first, so an empty optional is never dereferenced.
            if (s.greske.isEmpty() && (!s.vrsta || !s.naziv || s.naziv->isEmpty() || !s.mpc || !(*s.mpc > Iznos())))
                prekini("stavka bez greške bez vrste, naziva ili MPC");
            // This holds for faulty items too: an amount that is present has passed its range
            // check, whatever is wrong elsewhere in the item.
            for (const auto& iznos : {s.mpc, s.cijena_na_referentni_dan, s.cijena_po_jedinici_mjere})
                if (iznos && (!(*iznos > Iznos()) || *iznos > NAJVECA_CIJENA))
                    prekini("iznos izvan granica");
        }
    } catch (const UvozGreska& g) {
        // Other exception types are not caught here, so they end the run as a failure as well.
        if (!poznata_poruka(g.poruka()))
            prekini("nepoznata poruka greške");
    }
    return 0;
}
