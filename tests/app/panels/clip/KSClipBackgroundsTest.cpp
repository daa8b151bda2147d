/*
 * Checks the helpers behind the clip's background page on their own, without a panel or an engine:
 * which pictures a folder offers, and how colour names, palette entries and blur levels turn into
 * values.
 */
#include "app/panels/clip/KSClipBackgrounds.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <QFile>

// Only the pictures that are there are offered, by name, whatever they are
// called; other files and a missing folder offer nothing.
TEST(KSClipBackgroundsTest, PicturesAreTheFolderFilesSortedByName)
{
    const QString folder = QString::fromStdString(EkFreshTestFolder());
    for (const char* name : {"c.jpeg", "a.png", "notes.txt", "b.jpg"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(KSClipBackgroundPictures(folder),
              QStringList({folder + "/a.png", folder + "/b.jpg", folder + "/c.jpeg"}));
    EXPECT_TRUE(KSClipBackgroundPictures(folder + "/missing").isEmpty());
}

TEST(KSClipBackgroundsTest, ColourNamesAndPalette)
{
    const QStringList palette = KSClipBackgroundPalette();
    ASSERT_EQ(palette.size(), 65);
    // The palette holds this grey twice, side by side, so a search by colour always lands on row 2
    // and never on row 3.
    EXPECT_EQ(palette.indexOf("#989898"), 2);
    EXPECT_EQ(palette.lastIndexOf("#989898"), 3);

    const SEkColor color = KSClipBackgroundColor("#E46459");
    EXPECT_TRUE(color.fuzzyEquals({228 / 255.0f, 100 / 255.0f, 89 / 255.0f, 1.0f}));
    EXPECT_EQ(KSClipBackgroundColorName(color), "#E46459");
    EXPECT_EQ(KSClipBackgroundColorName(SEkColor{}), "#000000");
    // A name that cannot be parsed gives a fully transparent colour, not opaque black.
    EXPECT_FLOAT_EQ(KSClipBackgroundColor("not a colour").alpha, 0.0f);
    // Levels count from 0 in steps of 12.5, so level 2 gives 3 * 12.5 = 37.5.
    EXPECT_DOUBLE_EQ(KSClipBackgroundBlurRadius(2), 37.5);
}
