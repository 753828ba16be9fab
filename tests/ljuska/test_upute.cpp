// The guide opener: a fresh guide in the user's own folder, and its two messages.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "brivo/export/upute_pdf.h"
#include "brivo/ui/upute.h"
#include "ljuska_podrska.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// While an instance lives, QDesktopServices hands file links to otvori instead of starting a
// program, and adrese keeps them in call order. The slot is found by its name, which is why the
// class needs Q_OBJECT and the moc include at the end of the file.
class HvatacDatoteka : public QObject {
    Q_OBJECT
public:
    HvatacDatoteka() { QDesktopServices::setUrlHandler(u"file"_s, this, "otvori"); }
    // The registration is process-wide, so it ends with the object; NemaProgramaZaPdf needs no
    // handler to be left behind.
    ~HvatacDatoteka() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> adrese;
public slots:
    void otvori(const QUrl& url) { adrese << url; }
};

class UputeTest : public ::testing::Test {
protected:
    brivo::test::PrivremeniDom dom;
};

}  // namespace

TEST_F(UputeTest, SvjezeUputeUKorisnikovojMapi)
{
    HvatacDatoteka hvatac;
    brivo::test::OdgovorNaPoruku nista(QMessageBox::Ok);
    brivo::ui::otvori_upute(nullptr);
    ASSERT_EQ(hvatac.adrese.size(), 1);
    EXPECT_TRUE(nista.naslov().isEmpty());
    const QString put = hvatac.adrese[0].toLocalFile();
    EXPECT_TRUE(put.startsWith(dom.put() + u"/"_s)) << put.toStdString();
    EXPECT_FALSE(put.startsWith(QDir::tempPath() + u"/Brivo"_s));
    EXPECT_TRUE(put.endsWith(u"/Brivo_upute.pdf"_s));
    EXPECT_TRUE(brivo::test::procitaj(put).startsWith("%PDF"));
    // The mask is applied to the folder that holds the file: group read and write and everything
    // for others must be off. Group execute is not part of the mask.
    EXPECT_EQ(QFileInfo(QFileInfo(put).path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther
                                                                 | QFile::ReadGroup | QFile::WriteGroup),
              QFileDevice::Permissions());

    // Every call writes the guide again.
    QFile::remove(put);
    brivo::ui::otvori_upute(nullptr);
    ASSERT_EQ(hvatac.adrese.size(), 2);
    // The same path both times means the file deleted above was written again in its old place.
    EXPECT_EQ(hvatac.adrese[1], hvatac.adrese[0]);
    EXPECT_TRUE(QFileInfo::exists(put));
}

TEST_F(UputeTest, UputeSeNeMoguPripremiti)
{
    HvatacDatoteka hvatac;
    const QString put = brivo::ui::pripremi_upute();
    // A folder where the file should go: the guide cannot be written.
    QFile::remove(put);
    // mkpath makes a folder under the PDF's own name, and the subfolder keeps it from being empty,
    // so it cannot be removed the way an empty folder can.
    ASSERT_TRUE(QDir().mkpath(put + u"/zauzeto"_s));
    brivo::test::OdgovorNaPoruku odgovor(QMessageBox::Ok);
    brivo::ui::otvori_upute(nullptr);
    EXPECT_EQ(odgovor.naslov(), u"Upute"_s);
    EXPECT_TRUE(odgovor.tekst().startsWith(u"Upute nije moguće pripremiti: "_s)) << odgovor.tekst().toStdString();
    // The fixed opening is 30 characters long, so a reason has to follow it.
    EXPECT_GT(odgovor.tekst().size(), 31);
    EXPECT_EQ(odgovor.format(), Qt::PlainText);
    EXPECT_TRUE(hvatac.adrese.isEmpty());
}

TEST_F(UputeTest, NemaProgramaZaPdf)
{
    // Without a handler the offscreen platform opens nothing.
    brivo::test::OdgovorNaPoruku odgovor(QMessageBox::Ok);
    brivo::ui::otvori_upute(nullptr);
    const QString put = brivo::ui::pripremi_upute();
    EXPECT_EQ(odgovor.naslov(), u"Upute"_s);
    EXPECT_EQ(odgovor.tekst(), u"Na računalu nije pronađen program za otvaranje PDF datoteka.\n\nUpute se nalaze "
                               u"ovdje:\n"_s + put);
    EXPECT_TRUE(QFileInfo::exists(put));
}

#include "test_upute.moc"
