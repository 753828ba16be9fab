// Contact data and the dated free-help offer.
#include <gtest/gtest.h>

#include <QUrl>

#include "brivo/core/kontakt.h"
#include "brivo/core/sat.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::core;

// Sets the clock to either side of the midnight that ends the offer and compares the answer for
// today with the answer for a given day, then takes the help link apart to see that it decodes to
// the right address and subject.
TEST(Kontakt, PonudaPomociUkljucujeZadnjiDan)
{
    // One minute apart: 23:59 on the 17th still counts, 00:00 on the 18th no longer does.
    for (const auto& sada : {QDateTime(QDate(2026, 11, 17), QTime(23, 59)), QDateTime(QDate(2026, 11, 18), QTime(0, 0))}) {
        Sat::postavi([sada] { return sada; });
        const bool vrijedi = sada.date() <= QDate(2026, 11, 17);
        EXPECT_EQ(akcija_pomoci_vrijedi(), vrijedi) << sada.toString(Qt::ISODate).toStdString();
        // An explicit day answers the same whatever today is.
        EXPECT_TRUE(akcija_pomoci_vrijedi(QDate(2026, 11, 17)));
        EXPECT_FALSE(akcija_pomoci_vrijedi(QDate(2026, 11, 18)));
        EXPECT_TRUE(akcija_pomoci_vrijedi(QDate(2025, 1, 1)));
    }
    Sat::vrati();
}

TEST(Kontakt, PoveznicaPomoci)
{
    // %20 is a space and %C4%87 the two UTF-8 bytes of "ć"; the decoded query below confirms it.
    EXPECT_EQ(MAILTO_POMOC, u"mailto:"_s + EMAIL + u"?subject=Brivo%20-%20pomo%C4%87"_s);
    const QUrl url(MAILTO_POMOC);
    EXPECT_EQ(url.scheme(), u"mailto"_s);
    EXPECT_EQ(url.path(), EMAIL);
    EXPECT_EQ(url.query(QUrl::FullyDecoded), u"subject=Brivo - pomoć"_s);
    EXPECT_FALSE(AUTOR.isEmpty());
    EXPECT_FALSE(TELEFON.isEmpty());
    EXPECT_TRUE(URL_USLUGA.startsWith(u"https://"_s));
}
