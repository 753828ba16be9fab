// Build step: writes the user guide to the path given as the only argument.
#include <cstdio>
#include <exception>

#include <QGuiApplication>

#include "brivo/export/upute_pdf.h"

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList argumenti = app.arguments();
    if (argumenti.size() != 2) {
        std::fprintf(stderr, "uporaba: brivo_upute <izlazna datoteka.pdf>\n");
        return 2;
    }
    try {
        brivo::export_::izradi_upute_pdf(argumenti.at(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Upute nisu izrađene: %s\n", e.what());
        return 1;
    }
    return 0;
}
