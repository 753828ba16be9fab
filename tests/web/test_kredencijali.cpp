// Where each upload secret lives, and what the store operations say when no
// credential store can be reached (this test runs without a D-Bus session).
#include <gtest/gtest.h>

#include "brivo/core/kredencijali.h"
#include <QDirIterator>

#include "support/test_podrska.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

TEST(KljucKredencijala, PairFollowsProtocolUserAndBearerSwitch)
{
    struct Slucaj {
        std::optional<QString> protokol;
        QString korisnik;
        bool bearer;
        std::optional<KljucKredencijala> ocekivano;
    };
    const Slucaj slucajevi[] = {
        {u"sftp"_s, u"ana"_s, false, KljucKredencijala{u"Brivo-SFTP"_s, u"ana"_s}},
        {u"sftp"_s, u""_s, false, KljucKredencijala{u"Brivo-SFTP"_s, u"token"_s}},
        {u"sftp"_s, u"ana"_s, true, KljucKredencijala{u"Brivo-SFTP"_s, u"ana"_s}},
        {u"ftps"_s, u"ana"_s, false, KljucKredencijala{u"Brivo-FTPS"_s, u"ana"_s}},
        {u"webdav"_s, u" ana"_s, false, KljucKredencijala{u"Brivo-WebDAV"_s, u" ana"_s}},
        {u"http"_s, u"ana"_s, true, KljucKredencijala{u"Brivo-HTTP-Bearer"_s, u"token"_s}},
        {u"http"_s, u"ana"_s, false, KljucKredencijala{u"Brivo-HTTP"_s, u"ana"_s}},
        {u"http"_s, u""_s, false, KljucKredencijala{u"Brivo-HTTP"_s, u"token"_s}},
        {u"cloud_sync"_s, u"ana"_s, false, KljucKredencijala{u"Brivo-CloudSync-Token"_s, u"token"_s}},
        {u"cloud_sync"_s, u""_s, true, KljucKredencijala{u"Brivo-CloudSync-Token"_s, u"token"_s}},
        {std::nullopt, u"ana"_s, false, std::nullopt},
        {u""_s, u"ana"_s, false, std::nullopt},
        {u"ftp"_s, u"ana"_s, false, std::nullopt},
        {u"SFTP"_s, u"ana"_s, false, std::nullopt},
        {u" sftp"_s, u"ana"_s, false, std::nullopt},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(kljuc_kredencijala(s.protokol, s.korisnik, s.bearer), s.ocekivano)
            << s.protokol.value_or(u"<none>"_s).toStdString() << " / " << s.korisnik.toStdString() << " / " << s.bearer;
    EXPECT_EQ(servis_za_protokol(u"http"_s), u"Brivo-HTTP-Bearer"_s);
    EXPECT_EQ(servis_za_protokol(u""_s), std::nullopt);
    EXPECT_EQ(servis_za_protokol(std::nullopt), std::nullopt);
    EXPECT_EQ(_normaliziraj_korisnika(u""_s), u"token"_s);
    EXPECT_EQ(_normaliziraj_korisnika(u" ana "_s), u" ana "_s);
}

TEST(Kredencijali, UnreachableStoreGivesTheFixedPrefixes)
{
    brivo::test::PrivremeniDom dom;
    ASSERT_TRUE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(u"nepostojeci"_s));
    auto tekst = [](auto poziv) -> QString {
        try {
            poziv();
        } catch (const KredencijaliGreska& e) {
            return e.poruka();
        }
        return u"<no error>"_s;
    };
    EXPECT_TRUE(tekst([] { spremi_kredencijal(u"Brivo-SFTP"_s, u"ana"_s, u"tajna"_s); })
                    .startsWith(u"Spremanje u OS keyring nije uspjelo: "_s));
    EXPECT_TRUE(tekst([] { dohvati_kredencijal(u"Brivo-SFTP"_s, u"ana"_s); }).startsWith(u"Dohvat iz OS keyringa nije uspio: "_s));
    EXPECT_TRUE(tekst([] { obrisi_kredencijal(u"Brivo-SFTP"_s, u"ana"_s); })
                    .startsWith(u"Brisanje iz OS keyringa nije uspjelo: "_s));
    // Nothing fell back to a plain file under the home folder.
    QDirIterator it(dom.put(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
}
