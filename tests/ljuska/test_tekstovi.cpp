// The legal-text dialog, the built-in texts and the style-sheet loader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "brivo/core/paths.h"
#include "brivo/core/privatnost_tekst.h"
#include "brivo/core/uvjeti_tekst.h"
#include "brivo/postavke_izgradnje.h"
#include "brivo/ui/dialogs/eula_dialog.h"
#include "brivo/ui/stil.h"

using namespace Qt::Literals::StringLiterals;
using brivo::ui::dialogs::EulaDialog;

namespace {

// Runs exec() and lets `radnja` act on the shown dialog from inside its loop.
int izvrsi(EulaDialog& d, std::function<void(EulaDialog&)> radnja)
{
    // Queued before exec(), which blocks until the dialog ends; the timer fires once its loop is
    // running. Capturing by reference holds because this function does not return before that loop
    // has finished.
    QTimer::singleShot(0, &d, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        radnja(d);
    });
    return d.exec();
}

QStringList tekstovi_gumba(const EulaDialog& d)
{
    QStringList t;
    for (auto* g : d.findChild<QDialogButtonBox*>()->buttons())
        t << g->text();
    // The order of buttons in a QDialogButtonBox depends on the platform's style, so the texts are
    // sorted before comparing.
    t.sort();
    return t;
}

}  // namespace

TEST(EulaDialog, IshodPremaNacinuIZavrsetku)
{
    struct Slucaj {
        const char* opis;
        bool samo_za_citanje;
        std::function<void(EulaDialog&)> radnja;
        int ocekivano;
    };
    // The same gesture can end differently in the two modes: closing the window rejects when
    // acceptance is asked for but accepts when only reading. Esc rejects in both, so a Rejected
    // result means a refusal only in the acceptance mode.
    const std::vector<Slucaj> slucajevi = {
        {"Prihvaćam", false, [](EulaDialog& d) { d.gumb_prihvati->click(); }, QDialog::Accepted},
        {"Ne prihvaćam", false, [](EulaDialog& d) { d.gumb_odbij->click(); }, QDialog::Rejected},
        {"zatvaranje prozora, prihvaćanje", false, [](EulaDialog& d) { d.close(); }, QDialog::Rejected},
        {"Esc, prihvaćanje", false, [](EulaDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"Zatvori", true, [](EulaDialog& d) { d.gumb_zatvori->click(); }, QDialog::Accepted},
        {"zatvaranje prozora, čitanje", true, [](EulaDialog& d) { d.close(); }, QDialog::Accepted},
        {"Esc, čitanje", true, [](EulaDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const auto& s : slucajevi) {
        // A new dialog for each row, so neither the result nor the visibility of the previous one
        // carries over.
        EulaDialog d(u"Uvjeti korištenja"_s, u"# Naslov\n\nTekst."_s, s.samo_za_citanje);
        EXPECT_EQ(izvrsi(d, s.radnja), s.ocekivano) << s.opis;
        EXPECT_FALSE(d.isVisible()) << s.opis;
    }
}

TEST(EulaDialog, GumbiINaziviObjekata)
{
    EulaDialog prihvacanje(u"Uvjeti korištenja"_s, u"x"_s, false);
    EXPECT_EQ(tekstovi_gumba(prihvacanje), (QStringList{u"Ne prihvaćam"_s, u"Prihvaćam"_s}));
    // Buttons that do not belong to the mode are null, so code using these pointers has to know
    // the mode first.
    EXPECT_EQ(prihvacanje.gumb_zatvori, nullptr);
    EXPECT_EQ(prihvacanje.gumb_prihvati->objectName(), u"AkcentGumb"_s);
    EXPECT_TRUE(prihvacanje.gumb_odbij->objectName().isEmpty());
    EXPECT_EQ(prihvacanje.gumb_prihvati->cursor().shape(), Qt::PointingHandCursor);

    EulaDialog citanje(u"Što je novo"_s, u"x"_s, true);
    EXPECT_EQ(tekstovi_gumba(citanje), QStringList{u"Zatvori"_s});
    EXPECT_EQ(citanje.gumb_prihvati, nullptr);
    EXPECT_EQ(citanje.gumb_odbij, nullptr);
    EXPECT_TRUE(citanje.gumb_zatvori->objectName().isEmpty());

    EXPECT_EQ(citanje.windowTitle(), u"Što je novo"_s);
    auto* naslov = citanje.findChild<QLabel*>(u"DijalogNaslov"_s);
    ASSERT_NE(naslov, nullptr);
    EXPECT_EQ(naslov->text(), u"Što je novo"_s);
    EXPECT_TRUE(naslov->wordWrap());
    ASSERT_NE(citanje.findChild<QTextEdit*>(u"EulaTekst"_s), nullptr);
    EXPECT_TRUE(citanje.podrucje_teksta->isReadOnly());
}

TEST(EulaDialog, NajmanjaVelicinaIDugiNaslov)
{
    const QString dugi = QString(u"Vrlo dugačak naslov dokumenta "_s).repeated(8);
    EulaDialog d(dugi, u"x"_s, true);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Asks for far less than the minimum; the dialog must hold at least 640 by 620.
    d.resize(200, 200);
    // Lets the event loop deliver the resize and the new layout before anything is measured.
    QTest::qWait(10);
    EXPECT_GE(d.width(), 640);
    EXPECT_GE(d.height(), 620);
    auto* naslov = d.findChild<QLabel*>(u"DijalogNaslov"_s);
    // A wrapped title stays inside the dialog instead of widening it.
    EXPECT_LE(naslov->width(), d.width());
    // Taller than two lines of text, which proves that the long title was really wrapped and not
    // cut off.
    EXPECT_GT(naslov->height(), naslov->fontMetrics().height() * 2);
}

TEST(EulaDialog, MarkdownIliObicanTekst)
{
    const QString tekst = u"Licenca komponente\n==================\n\nTekst licence."_s;
    // The last argument switches Markdown off; the nullptr before it is the parent. The row of
    // equals signs must then survive character for character.
    EulaDialog obicni(u"Licence trećih strana"_s, tekst, true, nullptr, false);
    EXPECT_EQ(obicni.podrucje_teksta->toPlainText(), tekst);

    EulaDialog markdown(u"Licence trećih strana"_s, tekst, true);
    EXPECT_FALSE(markdown.podrucje_teksta->toPlainText().contains(u"====="_s));
    // The underlined line became a heading.
    EXPECT_EQ(markdown.podrucje_teksta->document()->firstBlock().blockFormat().headingLevel(), 1);
}

TEST(EulaDialog, NaslovJeObicanTekst)
{
    EulaDialog d(u"<b>Naslov</b>"_s, u"x"_s, true);
    // As plain text the tags show up as typed instead of making the title bold.
    EXPECT_EQ(d.findChild<QLabel*>(u"DijalogNaslov"_s)->textFormat(), Qt::PlainText);
}

TEST(PravniTekstovi, OblikIKontakt)
{
    // Taken from the build settings, so a changed support address that is missing from either text
    // fails here.
    const QString email = QString::fromUtf8(brivo::izgradnja::EMAIL_PODRSKE);
    for (const QString* tekst : {&brivo::core::UVJETI_KORISTENJA, &brivo::core::IZJAVA_O_PRIVATNOSTI}) {
        EXPECT_TRUE(tekst->startsWith(u"# "_s));
        EXPECT_TRUE(tekst->contains(u"Brivo"_s));
        EXPECT_TRUE(tekst->contains(email));
        EXPECT_TRUE(tekst->contains(u"\n## 1. "_s));
    }
    // The closing paragraph of the terms refers to the privacy statement.
    const QString& uvjeti = brivo::core::UVJETI_KORISTENJA;
    const auto zadnje_crte = uvjeti.lastIndexOf(u"\n---\n"_s);
    // Needed before mid() below: lastIndexOf() gives -1 when the rule is missing, and mid(-1)
    // would return the whole text, letting the next check match anywhere.
    ASSERT_GT(zadnje_crte, 0);
    EXPECT_TRUE(uvjeti.mid(zadnje_crte).contains(u"Izjavom o privatnosti"_s));
    EXPECT_TRUE(brivo::core::IZJAVA_O_PRIVATNOSTI.contains(u"\n## 10. "_s));
}

class StilTest : public ::testing::Test {
protected:
    // Writes the sheet to the same path on every call, replacing what was there. The file is
    // closed when f goes out of scope, so the loader that gets the returned path finds the full
    // content.
    QString napisi(const QByteArray& sadrzaj)
    {
        const QString put = _dir.filePath(u"brivo.qss"_s);
        QFile f(put);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sadrzaj);
        return put;
    }
    // Worked out anew at each call, because resursi_dir() may answer differently after a change of
    // folder. Backslashes become forward slashes, as a backslash is an escape character in style
    // sheets.
    QString ikone() const { return QString(brivo::core::resursi_dir() + u"/icons"_s).replace(u'\\', u'/'); }
    QTemporaryDir _dir;
};

TEST_F(StilTest, OznakaIkonaSeZamjenjujeSvuda)
{
    EXPECT_EQ(brivo::ui::ucitaj_qss_iz(napisi("QLabel { color: red; }")), u"QLabel { color: red; }"_s);
    // Two marks in one sheet show that the replacement does not stop at the first; the final
    // letter shows that the file is read as UTF-8.
    EXPECT_EQ(brivo::ui::ucitaj_qss_iz(napisi("a{x:url({IKONE}/a.png)} b{y:url({IKONE}/b.png)} č")),
              u"a{x:url("_s + ikone() + u"/a.png)} b{y:url("_s + ikone() + u"/b.png)} č"_s);
    // The sheet writes its own slash after the mark, so a trailing one here would double it.
    EXPECT_FALSE(ikone().endsWith(u'/'));
    EXPECT_FALSE(ikone().contains(u'\\'));
}

TEST_F(StilTest, PraznaNedostajucaIIzmijenjenaDatoteka)
{
    // A sheet that is empty, absent or not a file gives an empty string and no exception.
    EXPECT_TRUE(brivo::ui::ucitaj_qss_iz(napisi("")).isEmpty());
    EXPECT_TRUE(brivo::ui::ucitaj_qss_iz(_dir.filePath(u"nema.qss"_s)).isEmpty());
    EXPECT_TRUE(brivo::ui::ucitaj_qss_iz(_dir.path()).isEmpty());  // a folder, not a file
    const QString put = napisi("A{}");
    EXPECT_EQ(brivo::ui::ucitaj_qss_iz(put), u"A{}"_s);
    // Rewrites the file under the same path: the next load must return the new rule, so the loader
    // may not keep the earlier content.
    napisi("B{}");
    EXPECT_EQ(brivo::ui::ucitaj_qss_iz(put), u"B{}"_s);
}

TEST_F(StilTest, ProgramskiListNeOvisiORadnojMapi)
{
    const QString prvi = brivo::ui::ucitaj_qss();
    // Stops here on an empty sheet, which would otherwise pass the check that no mark is left.
    ASSERT_FALSE(prvi.isEmpty());
    EXPECT_FALSE(prvi.contains(QString::fromUtf16(brivo::ui::OZNAKA_IKONA)));
    EXPECT_TRUE(prvi.contains(ikone() + u"/"_s));
    const QString stara = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back before the comparisons,
    // which therefore cannot leave it changed by failing.
    ASSERT_TRUE(QDir::setCurrent(_dir.path()));
    const QString drugi = brivo::ui::ucitaj_qss();
    // Taken while the other folder is current, to match the icon path in the second sheet. Both
    // paths are then replaced by the same sign, so only the rest of the sheets is compared.
    const QString ikone_drugdje = ikone();
    QDir::setCurrent(stara);
    // The sheet itself is found from anywhere; the icons folder is whatever
    // resursi_dir() answers at that moment.
    EXPECT_EQ(QString(prvi).replace(ikone(), u"@"_s), QString(drugi).replace(ikone_drugdje, u"@"_s));
    EXPECT_TRUE(QFileInfo(brivo::ui::putanja_qss()).isAbsolute());
}

TEST_F(StilTest, ListImenujeSveNaziveObjekata)
{
    // Every object name of the vocabulary has a rule, so a renamed widget is noticed.
    const QString list = brivo::ui::ucitaj_qss();
    const QStringList nazivi = {
        u"Sidebar"_s, u"SidebarNaslov"_s, u"SidebarPodnaslov"_s, u"NavGumb"_s, u"OdbrojavanjeRoka"_s,
        u"StranicaNaslov"_s, u"StranicaOpis"_s, u"SekcijaNaslov"_s, u"PostavkeSekcija"_s,
        u"PostavkePodrucjePomicanja"_s, u"PostavkeSadrzaj"_s, u"PostavkeInfo"_s, u"PocetnaOdbrojavanje"_s,
        u"PraznoStanje"_s, u"IzvozUpozorenje"_s, u"IzvozBezProblema"_s, u"AkcentGumb"_s, u"OpasnostGumb"_s,
        u"PrekidacGumb"_s, u"DijalogNaslov"_s, u"PoljeGreska"_s, u"EulaTekst"_s, u"NajavaOkvir"_s};
    EXPECT_EQ(nazivi.size(), 23);
    // The space or colon after the name matters: a plain search for "#Sidebar" would be satisfied
    // by "#SidebarNaslov" even if the shorter name had no rule.
    for (const auto& n : nazivi)
        EXPECT_TRUE(list.contains(u"#"_s + n + u" "_s) || list.contains(u"#"_s + n + u":"_s)) << n.toStdString();
}

TEST(EulaDialog, PrihvacamNosiIzgledAkcentGumba)
{
    // The style sheet reads object names when a widget is first polished; a
    // name given after the box laid its buttons out would have no effect.
    qApp->setStyleSheet(brivo::ui::ucitaj_qss());
    EulaDialog d(u"Uvjeti korištenja"_s, u"x"_s, false);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QImage prihvati = d.gumb_prihvati->grab().toImage();
    const QImage odbij = d.gumb_odbij->grab().toImage();
    // The sheet applies to the whole application, so it is removed once both pictures are taken
    // and before the colours are compared.
    qApp->setStyleSheet(QString());
    // Samples the middle column three pixels from the top, so it hits the button's background
    // above the centred label.
    const QColor a = prihvati.pixelColor(prihvati.width() / 2, 3);
    const QColor b = odbij.pixelColor(odbij.width() / 2, 3);
    EXPECT_NE(a, b);
    // Lightness runs from 0 to 255. A mere difference between the buttons would also pass for a
    // pale accent, so the accent must lie in the darker half.
    EXPECT_LT(a.lightness(), 128);
}
