#include "brivo/main.h"

#include <QApplication>

namespace brivo {

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivo"));
    QApplication::setOrganizationName(QStringLiteral("Dravonest"));
    return 0;
}

}  // namespace brivo

extern "C" int brivo_ulaz(int argc, char** argv)
{
    return brivo::main(argc, argv);
}
