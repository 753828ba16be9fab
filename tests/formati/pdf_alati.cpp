/*
 * Runs poppler's command-line tools on a written PDF and turns their standard output into values
 * that tests can compare. Each call starts a new process through one helper, which records a test
 * failure and returns an empty string when the tool does not succeed. The other functions parse
 * that text, so after a failure they go on with empty input and give an empty or default result.
 * No state is kept between calls.
 */
#include "pdf_alati.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace brivo::test::formati {

namespace {

QString pokreni(const QString& program, const QStringList& argumenti)
{
    QProcess p;
    p.start(program, argumenti);
    // A tool that cannot be started also ends here, since waitForFinished then returns false.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << argumenti.join(u' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdf_tekst(const QString& put, bool raspored)
{
    QStringList a{u"-enc"_s, u"UTF-8"_s};
    if (raspored)
        a.append(u"-layout"_s);
    a << put << u"-"_s;
    return pokreni(u"pdftotext"_s, a);
}

QStringList pdf_stranice(const QString& put, bool raspored)
{
    QStringList s = pdf_tekst(put, raspored).split(u'\f');
    // The form feed after the last page leaves an empty piece. Just one is removed, so a blank
    // last page still counts.
    if (!s.isEmpty() && s.back().trimmed().isEmpty())
        s.removeLast();
    return s;
}

QString pdf_info(const QString& put)
{
    return pokreni(u"pdfinfo"_s, {u"-enc"_s, u"UTF-8"_s, put});
}

QString pdf_polje(const QString& put, const QString& polje)
{
    const QRegularExpression re(u"^"_s + QRegularExpression::escape(polje) + u":\\s*(.*)$"_s,
                                QRegularExpression::MultilineOption);
    // A field that is not listed gives an empty string.
    return re.match(pdf_info(put)).captured(1).trimmed();
}

QString pdf_fontovi(const QString& put)
{
    return pokreni(u"pdffonts"_s, {put});
}

QString pdf_slika(const QString& put, int stranica)
{
    // For a.pdf and page 2 the result is a.pdf-str2.png; -singlefile keeps pdftoppm from adding
    // its own page number.
    const QString osnova = put + u"-str"_s + QString::number(stranica);
    pokreni(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"70"_s, u"-singlefile"_s, u"-f"_s,
                            QString::number(stranica), u"-l"_s, QString::number(stranica), put, osnova});
    return osnova + u".png"_s;
}

double desni_rub_rijeci_nakon(const QString& put, int stranica, const QString& prethodna)
{
    const QString html = pokreni(u"pdftotext"_s, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, u"-f"_s,
                                                  QString::number(stranica), u"-l"_s,
                                                  QString::number(stranica), put, u"-"_s});
    static const QRegularExpression rijec(u"<word xMin=\"[^\"]+\" yMin=\"[^\"]+\" xMax=\"([^\"]+)\" yMax=\"[^\"]+\">([^<]*)</word>"_s);
    // Set when the word just read equals prethodna, so the next match is the answer. The result is
    // -1 if the word is absent or the last on the page.
    bool sljedeca = false;
    for (auto it = rijec.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (sljedeca)
            return m.captured(1).toDouble();
        sljedeca = m.captured(2) == prethodna;
    }
    return -1;
}

int broj_pojava(const QString& tekst, const QString& dio)
{
    // Overlapping hits count too: "aa" occurs twice in "aaa".
    return static_cast<int>(tekst.count(dio));
}

}  // namespace brivo::test::formati
