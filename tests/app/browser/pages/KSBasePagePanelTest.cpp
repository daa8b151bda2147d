/*
 * Checks the bare page panel, the shared set-up of tile lists and the unpacking of asset archives.
 * The panel and list cases build their widgets directly and read the properties back. The archive
 * cases share a fixture that gives each test a folder, has python write a zip into it and then
 * compares the files found on disk with the expected list, so a refusal is judged by what it left
 * behind as well as by the returned value.
 */
#include "app/browser/pages/KSBasePagePanel.h"

#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>

namespace {

using KSBasePagePanelTest = KSWidgetTest;

TEST_F(KSBasePagePanelTest, APageThatOverridesNothingHasNoTabsAndNoLists)
{
    CKSBasePagePanel page(nullptr, 0);
    // With no list to hand the progress to, the call must still return normally.
    page.updatePreviewProgress(100000, 3000000);
    EXPECT_EQ(page.tabCount(), 0);
    EXPECT_EQ(page.currentListWidget(), nullptr);
    EXPECT_TRUE(page.listWidgets().isEmpty());
    EXPECT_EQ(page.objectName(), "CKSBasePagePanel");
    EXPECT_EQ(page.navigationWidget()->objectName(), "widget_navigation");
    EXPECT_EQ(page.subContainer()->objectName(), "widget_sub_container");
}

TEST_F(KSBasePagePanelTest, TheNavigationRowStaysFortyPixelsAtAnyHeight)
{
    CKSBasePagePanel page(nullptr, 0);
    page.show();
    // The sub container takes what the row leaves: 20, 260 and 1160 pixels at these heights.
    for (int height : {60, 300, 1200}) {
        page.resize(500, height);
        // Applies the new geometry at once, without waiting for the event loop to deliver a layout
        // request.
        page.layout()->activate();
        EXPECT_EQ(page.navigationWidget()->height(), 40) << height;
        EXPECT_EQ(page.subContainer()->height(), height - 40) << height;
    }
}

TEST_F(KSBasePagePanelTest, TileListsScrollVerticallyInSteadySteps)
{
    QListWidget list;
    setupTileListView(&list, QListView::IconMode);
    EXPECT_EQ(list.viewMode(), QListView::IconMode);
    EXPECT_EQ(list.flow(), QListView::LeftToRight);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list.resizeMode(), QListView::Adjust);
    EXPECT_EQ(list.spacing(), 20);
    EXPECT_EQ(list.movement(), QListView::Static);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list.verticalScrollBar()->singleStep(), 30);
}

// Archives written by python's zipfile, which stores any entry name given.
class KSExtractAssetBagTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        folder = QString::fromStdString(EkFreshTestFolder());
        // Neither of these two levels is made here: unpacking has to create both, and a refusal
        // must not even leave "unpacked" behind.
        destination = folder + "/unpacked/bag";
    }

    // entries: python list of (name, text, is_symlink).
    QString makeArchive(const std::string& entries)
    {
        const QString archive = folder + "/bag.zip";
        // The entries are pasted in as python source. For a link, the upper 16 bits of
        // external_attr hold the Unix mode of a symbolic link, and the entry's text is its target.
        const std::string script =
            "import sys, zipfile\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "    for name, text, link in " + entries + ":\n"
            "        info = zipfile.ZipInfo(name)\n"
            "        if link: info.external_attr = 0o120777 << 16\n"
            "        z.writestr(info, text)\n";
        int status = -1;
        EkReadCommandOutput(EkPythonCommand(script, "'" + archive.toStdString() + "'"), &status);
        EXPECT_EQ(status, 0);
        return archive;
    }

    QStringList filesUnder(const QString& root) const
    {
        QStringList found;
        // System and Hidden bring in links with a broken target and dot files, which would
        // otherwise be left out of the comparison.
        QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(root).relativeFilePath(it.next());
        // The iterator promises no order, and the tests compare with fixed lists.
        found.sort();
        return found;
    }

    QString folder;
    QString destination;
};

TEST_F(KSExtractAssetBagTest, AGoodArchiveIsUnpackedWhole)
{
    const QString archive =
        makeArchive("[('info.json', '{}', False), ('res/cover.png', 'x', False)]");
    ASSERT_TRUE(ExtractAssetBag(archive, destination));
    EXPECT_EQ(filesUnder(destination), QStringList({"info.json", "res/cover.png"}));
}

TEST_F(KSExtractAssetBagTest, AMissingOrDamagedArchiveFailsAndCreatesNothing)
{
    EXPECT_FALSE(ExtractAssetBag(folder + "/absent.zip", destination));
    EXPECT_FALSE(QDir(folder + "/unpacked").exists());
    QFile damaged(folder + "/damaged.zip");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first four bytes are the signature of a zip entry, so a look at the start of the file is
    // not enough to refuse it.
    damaged.write("PK\x03\x04 not really an archive");
    damaged.close();
    EXPECT_FALSE(ExtractAssetBag(damaged.fileName(), destination));
    EXPECT_FALSE(QDir(folder + "/unpacked").exists());
}

// QuaZip skips names that climb out of the folder without saying so; the
// whole archive is refused instead, before anything is written.
TEST_F(KSExtractAssetBagTest, EntriesLeavingTheFolderRefuseTheWholeArchive)
{
    // Each archive begins with a harmless entry. Unpacking entry by entry would write info.json
    // before it met the bad one, and the listing below would show it.
    const struct {
        const char* entries;
    } cases[] = {
        {"[('info.json', '{}', False), ('../escaped.txt', 'x', False)]"},
        {"[('info.json', '{}', False), ('res/../../escaped.txt', 'x', False)]"},
        {"[('info.json', '{}', False), ('/tmp/ks_absolute_escape.txt', 'x', False)]"},
        {"[('info.json', '{}', False), ('link', '/etc/passwd', True)]"},
    };
    for (const auto& c : cases) {
        // What one failing case leaves on disk must not fail the next one too.
        QDir(folder + "/unpacked").removeRecursively();
        const QString archive = makeArchive(c.entries);
        EXPECT_FALSE(ExtractAssetBag(archive, destination)) << c.entries;
        // Searched from the test folder, because "../escaped.txt" would land in "unpacked", beside
        // the destination and not in it.
        EXPECT_EQ(filesUnder(folder), QStringList({"bag.zip"})) << c.entries;
    }
    EXPECT_FALSE(QFile::exists("/tmp/ks_absolute_escape.txt"));
}

} // namespace
