// Renders the program's SVG icons to the PNG and ICO files of the resources folder.
//   brivo_ikone --png <in.svg> <out.png> <size>
//   brivo_ikone --ico <in.svg> <out.ico>
#include <cstdio>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

namespace {

// Draws an SVG at a requested pixel size and writes it either as one PNG or as an ICO holding
// seven sizes. Both routes share the same rendering and PNG encoding; the ICO route then puts a
// directory in front of the encoded images. The output is built fully in memory before the target
// file is opened.
QImage iscrtaj(QSvgRenderer& svg, int velicina)
{
    QImage slika(velicina, velicina, QImage::Format_ARGB32_Premultiplied);
    slika.fill(Qt::transparent);
    QPainter p(&slika);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, velicina, velicina));
    p.end();
    return slika;
}

QByteArray png(const QImage& slika)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    slika.save(&buf, "PNG");
    return b;
}

// Callers name T explicitly, because it fixes how many bytes the field takes; the bytes come out
// little-endian on any host, as ICO requires.
template <typename T> void dodaj(QByteArray& b, T v)
{
    T le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), sizeof le);
}

// An ICO of PNG-compressed entries, which every current Windows reads.
QByteArray ico(QSvgRenderer& svg)
{
    const int velicine[] = {16, 24, 32, 48, 64, 128, 256};
    const int broj = int(std::size(velicine));
    QList<QByteArray> slike;
    for (int v : velicine)
        slike << png(iscrtaj(svg, v));
    QByteArray b;
    dodaj<quint16>(b, 0);
    dodaj<quint16>(b, 1);
    dodaj<quint16>(b, quint16(broj));
    // Image data starts after the 6-byte header and a 16-byte entry per image: 6 + 16 * 7 = 118.
    quint32 pomak = 6 + 16 * broj;
    for (int i = 0; i < broj; ++i) {
        // Width and height are one byte each, so 256 doesn't fit and is stored as 0.
        b.append(char(velicine[i] >= 256 ? 0 : velicine[i]));
        b.append(char(velicine[i] >= 256 ? 0 : velicine[i]));
        b.append(char(0));
        b.append(char(0));
        dodaj<quint16>(b, 1);
        dodaj<quint16>(b, 32);
        dodaj<quint32>(b, quint32(slike[i].size()));
        dodaj<quint32>(b, pomak);
        pomak += quint32(slike[i].size());
    }
    // Must follow the directory's order, since the offsets were summed that way.
    for (const auto& s : slike)
        b += s;
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to precede the QGuiApplication constructor, which picks the platform plugin; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    const bool je_png = a.size() == 5 && a[1] == QStringLiteral("--png");
    const bool je_ico = a.size() == 4 && a[1] == QStringLiteral("--ico");
    if (!je_png && !je_ico) {
        std::fprintf(stderr, "usage: brivo_ikone --png in.svg out.png size | --ico in.svg out.ico\n");
        return 2;
    }
    QSvgRenderer svg(a[2]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "brivo_ikone: cannot read %s\n", qPrintable(a[2]));
        return 1;
    }
    // A size that isn't a number becomes 0, giving a null image and empty PNG bytes, which the
    // isEmpty test below reports as a write error.
    const QByteArray sadrzaj = je_png ? png(iscrtaj(svg, a[4].toInt())) : ico(svg);
    // Data goes to a temporary file until commit(), so a failed write leaves an existing target
    // untouched.
    QSaveFile izlaz(a[3]);
    if (sadrzaj.isEmpty() || !izlaz.open(QIODevice::WriteOnly) || izlaz.write(sadrzaj) != sadrzaj.size()
        || !izlaz.commit()) {
        std::fprintf(stderr, "brivo_ikone: cannot write %s\n", qPrintable(a[3]));
        return 1;
    }
    return 0;
}
