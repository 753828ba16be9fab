/*
 * Checks the Croatian collation: how a text becomes a list of ranks, and how two texts compare as
 * keys, as QString, as UTF-8 bytes and inside SQLite. The sort key is the reference: ranks are
 * compared first and the text itself settles ties, and both comparison functions must give the
 * same sign. Tables fix ranks and order by hand, then generated texts look for places where
 * functions and key part ways. The last tests register the collation on an in-memory database,
 * where it must be present before a query can name it.
 */
#include <gtest/gtest.h>

#include <random>

#include <sqlite3.h>

#include <QStringList>

#include "brivo/core/abeceda.h"
#include "brivo/core/greska.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Passes byte lengths explicitly, as an SQLite collation callback receives them, so a pair of
// QStrings can also be compared in its UTF-8 form.
int usporedi_kroz_utf8(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return usporedi_utf8(x.constData(), static_cast<int>(x.size()), y.constData(), static_cast<int>(y.size()));
}

}  // namespace

// The table pins the rank scheme. Blanks give 1, ASCII digits 10 plus their value, other digit
// characters 20, and letters start with a at 100, with dž, lj and nj as single ranks 106, 116 and
// 119. Characters outside the scheme give 1000 plus the code point of their lower-case form: a
// loose acute is 1000 + 769 = 1769.
TEST(Abeceda, KeyRanks)
{
    struct Slucaj {
        QString tekst;
        std::vector<int> rangovi;
    };
    // DZ with a loose caron still counts as dž, 106, while ĺj stays l and j, 115 and 113, because
    // an accented l forms no digraph. The single character ǅ is not treated as the digraph and
    // gives 1000 + 454. The last sigma of a word lowers to its final form, so lowering has to see
    // the whole text.
    const Slucaj slucajevi[] = {
        {u"Čaj"_s, {103, 100, 113}},
        {u"Lj 2"_s, {116, 1, 12}},
        {QString(), {}},
        {u""_s, {}},
        {u"ǅem"_s, {1454, 108, 117}},
        {u"İstanbul"_s, {112, 1775, 124, 126, 100, 118, 101, 127, 115}},
        {u"x\u0301"_s, {130, 1769}},
        {u"DZ\u030Cem"_s, {106, 108, 117}},
        {u"ĺj"_s, {115, 113}},
        {u"lJ nJ Dž"_s, {116, 1, 119, 1, 106}},
        {u"\t\u00A0\u2028\u001F\u200B"_s, {1, 1, 1, 1, 1000 + 0x200B}},
        {u"0²①٣"_s, {10, 20, 20, 20}},
        {u"ΣΑΣ"_s, {1000 + 0x03C3, 1000 + 0x03B1, 1000 + 0x03C2}},
        {u"ǘé ά"_s, {127, 108, 1, 1000 + 0x03B1}},
    };
    for (const auto& s : slucajevi) {
        const auto k = kljuc(s.tekst);
        EXPECT_EQ(k.rangovi, s.rangovi) << s.tekst.toStdString();
        // The key keeps the text as given, neither composed nor lowered; a null string becomes an
        // empty one.
        EXPECT_EQ(k.tekst, s.tekst.isNull() ? u""_s : s.tekst);
    }
}

// ČAJ, Čaj and čaj share their ranks, so code points decide and capitals come first. Digits count
// one by one, which puts 10 kg before 7up, and a hyphen ranks 1045, so a-b follows avokado, whose
// v is 128.
TEST(Abeceda, OrdersLikeACroatianReader)
{
    // each line sorts strictly from left to right
    const QStringList redovi[] = {
        {u"Čaj"_s, u"Sapun"_s},
        {u"Šećer"_s, u"Zob"_s},
        {u"cipela"_s, u"čaj"_s, u"ćup"_s, u"dunja"_s, u"džem"_s, u"đumbir"_s},
        {u"lopta"_s, u"ljuska"_s},
        {u"novo"_s, u"njoki"_s},
        {u"inkasso"_s, u"injekcija"_s},
        {u"p"_s, u"q"_s, u"r"_s},
        {u"v"_s, u"w"_s, u"x"_s, u"y"_s, u"z"_s, u"ž"_s},
        {u"avokado"_s, u"Banana"_s},
        {u"Mlijeko"_s, u"mlijeko"_s},
        {u"ČAJ"_s, u"Čaj"_s, u"čaj"_s},
        {u"kafe"_s, u"kafé"_s, u"kafes"_s},
        {u"c\u030Caj"_s, u"čaj"_s},
        {u"LJUBAV"_s, u"Ljubav"_s, u"ljuska"_s},
        {u""_s, u"10 kg"_s, u"7up"_s, u"9 kg"_s, u"abc"_s},
        {u"Sol"_s, u"Sol 1kg"_s, u"Sola"_s},
        {u"a b"_s, u"a1"_s, u"a9"_s, u"a²"_s, u"aa"_s},
        {u"avokado"_s, u"a-b"_s},
        {u"z"_s, u"ž"_s, u"ß"_s, u"ø"_s, u"ǉ"_s, u"ω"_s},
        {u"Istanbul"_s, u"istanbul"_s, u"İstanbul"_s},
    };
    for (const auto& red : redovi) {
        for (qsizetype i = 0; i + 1 < red.size(); ++i) {
            const QString& a = red[i];
            const QString& b = red[i + 1];
            SCOPED_TRACE((a + u" < "_s + b).toStdString());
            EXPECT_EQ(usporedi(a, b), -1);
            EXPECT_EQ(usporedi(b, a), 1);
            EXPECT_EQ(usporedi_kroz_utf8(a, b), -1);
            EXPECT_EQ(usporedi_kroz_utf8(b, a), 1);
            EXPECT_LT(kljuc(a), kljuc(b));
        }
    }
}

// In the last check the ranks are equal. U+1F600 begins with the surrogate 0xD83D in UTF-16, which
// is smaller than 0xFFFD, so comparing unit by unit would reverse the expected order.
TEST(Abeceda, EqualOnlyWhenIdentical)
{
    EXPECT_EQ(usporedi(QString(), u""_s), 0);
    EXPECT_EQ(usporedi(u"Čaj"_s, u"Čaj"_s), 0);
    EXPECT_EQ(usporedi(u"Mlijeko"_s, u"mlijeko"_s), -1);
    EXPECT_EQ(usporedi(u"mlijeko"_s, u"Mlijeko"_s), 1);
    // A null pointer is accepted as an empty text when its length is 0.
    EXPECT_EQ(usporedi_utf8(nullptr, 0, "", 0), 0);
    EXPECT_NE(usporedi(u"c\u030Caj"_s, u"čaj"_s), 0);
    // equal ranks are decided by code point, not by UTF-16 unit
    EXPECT_LT((KljucSortiranja{{1}, u"\uFFFD"_s}), (KljucSortiranja{{1}, u"\U0001F600"_s}));
}

TEST(Abeceda, FastCompareAgreesWithFullRule)
{
    // The SQLite comparison skips normalisation for plain texts; any text
    // where that shortcut would go wrong (a mark after a letter, a decomposed
    // ž inside a digraph, İ, Greek sigma) must come out as the full rule says.
    const QStringList dijelovi = {
        u"a"_s, u"A"_s, u"c"_s, u"č"_s, u"Ć"_s, u"d"_s, u"D"_s, u"ž"_s, u"Ž"_s, u"z"_s, u"\u030C"_s, u"\u0301"_s,
        u"l"_s, u"L"_s, u"j"_s, u"J"_s, u"n"_s, u"N"_s, u"ĺ"_s, u"é"_s, u"e"_s, u" "_s, u"1"_s, u"9"_s, u"²"_s,
        u"İ"_s, u"ǅ"_s, u"Σ"_s, u"ς"_s, u"-"_s, u"ß"_s, u"\u00A0"_s, u"đ"_s, u"s"_s, u"š"_s, u"\U0001F600"_s,
        u"\u0307"_s, u"Ⱥ"_s,
    };
    // A fixed seed makes a failing pair come back on the next run.
    std::mt19937 gen(20261117);
    std::uniform_int_distribution<qsizetype> koji(0, dijelovi.size() - 1);
    std::uniform_int_distribution<int> duljina(0, 5);
    auto tekst = [&] {
        QString t;
        const int n = duljina(gen);
        for (int i = 0; i < n; ++i)
            t += dijelovi[koji(gen)];
        return t;
    };
    for (int k = 0; k < 40000; ++k) {
        const QString a = tekst();
        // Every fourth pair shares the first half of a, so the difference tends to lie deeper in
        // the text.
        const QString b = (k % 4 == 0) ? a.left(a.size() / 2) + tekst() : tekst();
        const auto r = kljuc(a) <=> kljuc(b);
        const int ocekivano = r < 0 ? -1 : (r > 0 ? 1 : 0);
        ASSERT_EQ(usporedi_kroz_utf8(a, b), ocekivano) << a.toStdString() << " | " << b.toStdString();
        ASSERT_EQ(usporedi(a, b), ocekivano) << a.toStdString() << " | " << b.toStdString();
    }
    // every character below U+0300 once on each side of a few neighbours
    for (char32_t c = 1; c < 0x300; ++c) {
        const QString z = QString::fromUcs4(&c, 1);
        for (const QString& susjed : {u"j"_s, u"ž"_s, u"\u030C"_s, u"a"_s}) {
            // The character stands before the neighbour and after l, n and d, where it can
            // complete or break a digraph; the other side always starts with lj.
            for (const QString& a : {z + susjed, u"l"_s + z, u"n"_s + z + susjed, u"d"_s + z}) {
                const QString b = u"lj"_s + susjed;
                const auto r = kljuc(a) <=> kljuc(b);
                ASSERT_EQ(usporedi_kroz_utf8(a, b), r < 0 ? -1 : (r > 0 ? 1 : 0)) << static_cast<int>(c);
            }
        }
    }
}

TEST(Abeceda, LongTextsAndLoneSurrogatesUseTheFullRule)
{
    const QString dugi = QString(300, u'a');
    EXPECT_EQ(usporedi(dugi + u"č"_s, dugi + u"d"_s), -1);
    EXPECT_EQ(usporedi(dugi + u"d"_s, dugi + u"č"_s), 1);
    // A lone surrogate has no valid UTF-8 form, so this text is compared only as QString.
    const QString usamljeni = u"a"_s + QChar(0xD800);
    EXPECT_EQ(usporedi(usamljeni, usamljeni), 0);
    EXPECT_EQ(usporedi(usamljeni, u"a"_s), 1);
}

TEST(Abeceda, InvalidUtf8StillOrdersTotally)
{
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. Decoding both to the replacement
    // character would make the texts look equal, yet they must stay distinct, and swapping the
    // arguments must flip the sign.
    const char a[] = "ab\xff";
    const char b[] = "ab\xfe";
    EXPECT_EQ(usporedi_utf8(a, 3, a, 3), 0);
    EXPECT_EQ(usporedi_utf8(a, 3, b, 3), -usporedi_utf8(b, 3, a, 3));
    EXPECT_NE(usporedi_utf8(a, 3, b, 3), 0);
}

TEST(Abeceda, RegisteredCollationOrdersQueries)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(naziv TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    // without the collation SQLite refuses the query
    EXPECT_NE(sqlite3_exec(db, "SELECT naziv FROM t ORDER BY naziv COLLATE HR", nullptr, nullptr, nullptr), SQLITE_OK);
    // A collation belongs to one connection, so HR becomes known to this db alone.
    registriraj(db);
    const QStringList nazivi = {u"Zob"_s, u"Šećer"_s, u"ljuska"_s, u"Čaj"_s, u"lopta"_s, u"Sapun"_s,
                                u"džem"_s, u"dunja"_s, u"Mlijeko"_s, u"mlijeko"_s, u"10 kg"_s, u"7up"_s};
    for (const QString& n : nazivi) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1)", -1, &st, nullptr), SQLITE_OK);
        const QByteArray u8 = n.toUtf8();
        sqlite3_bind_text(st, 1, u8.constData(), static_cast<int>(u8.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT naziv FROM t ORDER BY naziv COLLATE HR", -1, &st, nullptr), SQLITE_OK);
    QStringList dobiveno;
    while (sqlite3_step(st) == SQLITE_ROW)
        dobiveno << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    EXPECT_EQ(dobiveno, (QStringList{u"10 kg"_s, u"7up"_s, u"Čaj"_s, u"dunja"_s, u"džem"_s, u"lopta"_s, u"ljuska"_s,
                                     u"Mlijeko"_s, u"mlijeko"_s, u"Sapun"_s, u"Šećer"_s, u"Zob"_s}));
    // equality stays exact: a case variant is not a duplicate
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE naziv = 'MLIJEKO' COLLATE HR", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(Abeceda, RegisteringWithoutConnectionFails)
{
    EXPECT_THROW(registriraj(nullptr), Greska);
}
