/*
 * Uses a small tile class through a CKSBaseItem pointer: selection and record lookup go down
 * through virtual calls, and the click signal comes back up from the base.
 */
#include "app/browser/KSBaseItem.h"

#include "tests/app/support/KSTestApplication.h"

#include <QSignalSpy>

namespace {

// A tile as the browser pages make them.
class KSMusicTile : public CKSBaseItem {
public:
    KSMusicTile()
    {
        record.itemType = KSItemAudio;
        record.name = "theme.mp3";
        // Copied by hand from the record, so the tile's kind and its record agree.
        itemType = record.itemType;
    }
    void setSelected(bool on) override { selected = on; }
    SKSAssetItemInfo assetInfo() override { return record; }
    void click() { emit itemClicked(); }

    SKSAssetItemInfo record;
    bool selected = false;
};

using KSBaseItemTest = KSWidgetTest;

TEST_F(KSBaseItemTest, TheBrowserReachesAnyTileThroughTheBase)
{
    KSMusicTile music;
    CKSBaseItem* tile = &music;
    QSignalSpy clicked(tile, &CKSBaseItem::itemClicked);
    tile->setSelected(true);
    EXPECT_TRUE(music.selected);
    EXPECT_EQ(tile->assetInfo().name, "theme.mp3");
    music.click();
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
