// The icons the build renders from the SVG sources into the resources folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include "brivo/core/paths.h"
#include "brivo/ui/stil.h"

using namespace Qt::Literals::StringLiterals;

// Loads the rendered pictures from the resources folder and looks at their size, transparency and
// the widths packed into the .ico file. The second test starts from the style sheet instead and
// loads each picture it refers to, so a wrong path is caught as well as a missing file.
TEST(Ikone, IscrtaneDatoteke)
{
    const QString mapa = brivo::core::resursi_dir() + u"/icons/"_s;
    const QImage ikona(mapa + u"brivo_icon.png"_s);
    ASSERT_FALSE(ikona.isNull());
    EXPECT_EQ(ikona.size(), QSize(256, 256));
    // Transparent corners: the rounded square is drawn, not a full tile.
    EXPECT_EQ(qAlpha(ikona.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(ikona.pixel(128, 128)), 255);

    QImageReader ico(mapa + u"brivo.ico"_s, "ico");
    ASSERT_TRUE(ico.canRead()) << ico.errorString().toStdString();
    EXPECT_GE(ico.imageCount(), 5);
    QList<int> sirine;
    // An .ico holds several pictures, and the reader has to be moved to each before reading it.
    for (int i = 0; i < ico.imageCount(); ++i) {
        ASSERT_TRUE(ico.jumpToImage(i));
        const QImage s = ico.read();
        ASSERT_FALSE(s.isNull()) << i;
        sirine << s.width();
    }
    EXPECT_TRUE(sirine.contains(16));
    EXPECT_TRUE(sirine.contains(32));
    EXPECT_TRUE(sirine.contains(256));

    for (const char16_t* ime : {u"nav_pocetna", u"nav_artikli", u"nav_povijest", u"nav_izvoz", u"nav_postavke",
                                u"nav_upute", u"strelica_dolje", u"kvacica"})
        EXPECT_FALSE(QImage(mapa + QString::fromUtf16(ime) + u".png"_s).isNull()) << QString::fromUtf16(ime).toStdString();
}

TEST(Ikone, ListUpucujeNaPostojeceSlike)
{
    const QString list = brivo::ui::ucitaj_qss();
    qsizetype od = 0;
    int broj = 0;
    while ((od = list.indexOf(u"url("_s, od)) >= 0) {
        const qsizetype kraj = list.indexOf(u')', od);
        // "url(" has 4 characters. For "url(a.png)" found at 0 the bracket is at 9, so 9 - 0 - 4 =
        // 5 characters are taken: "a.png".
        const QString put = list.mid(od + 4, kraj - od - 4);
        EXPECT_FALSE(QImage(put).isNull()) << put.toStdString();
        // Going on from the closing bracket keeps the search from finding the same place again.
        od = kraj;
        ++broj;
    }
    // A sheet without a single picture would otherwise pass with nothing checked.
    EXPECT_GT(broj, 0);
}
