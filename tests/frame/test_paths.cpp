/*
 * Checks that a run from the source tree finds its resources and schema under the tree's root, and
 * that the data folder follows the environment.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "brivo/core/paths.h"
#include "brivo/core/podatkovna_mapa.h"
#include "support/test_podrska.h"

using namespace brivo;

TEST(Paths, SourceTreeRunUsesTreeRoot)
{
    ASSERT_FALSE(core::je_pakirana_izvedba());
    const QString korijen = QFileInfo(test::izvorno_stablo()).canonicalFilePath();
    EXPECT_EQ(core::resursi_dir(), QDir::toNativeSeparators(korijen + QStringLiteral("/resources")));
    EXPECT_EQ(core::schema_putanja(), QDir::toNativeSeparators(korijen + QStringLiteral("/db/schema.sql")));
}

TEST(Paths, DataFolderFollowsXdgDataHome)
{
    test::PrivremeniDom dom;
    EXPECT_EQ(QString::fromStdString(core::podatkovna_mapa().string()), dom.podatkovna_mapa());
    // An empty XDG_DATA_HOME counts as unset, as the XDG standard says, so the path falls back to
    // .local/share under HOME.
    qputenv("XDG_DATA_HOME", "");
    EXPECT_EQ(QString::fromStdString(core::podatkovna_mapa().string()),
              dom.put() + QStringLiteral("/home/.local/share/Dravonest/Brivo"));
}
