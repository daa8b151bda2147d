#include "app/player/controls/KSCustomeComboBox.h"

#include "tests/app/support/KSTestApplication.h"

#include <QSignalSpy>

namespace {

using KSCustomeComboBoxTest = KSWidgetTest;

TEST_F(KSCustomeComboBoxTest, OpeningShowsTheIconsAndClosingWithoutAChoiceRestoresTheItem)
{
    CKSCustomeComboBox combo;
    combo.addItems({"Original", "16:9", "9:16"});
    combo.setIconList({":/res/images/common/startLogo.png", ":/res/images/common/btn_close.png"});
    combo.setCurrentIndex(2);
    combo.setLastIndex(2);
    combo.show();
    QSignalSpy indexChanged(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy activated(&combo, QOverload<int>::of(&QComboBox::activated));

    combo.showPopup();
    EXPECT_EQ(combo.currentIndex(), 0) << "the open list starts at item 0";
    EXPECT_TRUE(combo.itemIcon(0).isNull());
    EXPECT_FALSE(combo.itemIcon(1).isNull());
    EXPECT_FALSE(combo.itemIcon(2).isNull());

    combo.hidePopup();
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_TRUE(combo.itemIcon(2).isNull());
    EXPECT_EQ(indexChanged.count(), 0);
    EXPECT_EQ(activated.count(), 0);
    KSSaveLook(&combo, "combo_closed");
}

TEST_F(KSCustomeComboBoxTest, ALastIndexOutsideTheItemsLeavesTheBoxAsItIs)
{
    CKSCustomeComboBox combo;
    combo.addItems({"a", "b"});
    combo.setCurrentIndex(1);
    combo.setLastIndex(5);
    combo.hidePopup();
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(KSCustomeComboBoxTest, AnEmptyPathLeavesItsItemWithoutIcon)
{
    CKSCustomeComboBox combo;
    combo.addItems({"a", "b", "c"});
    combo.setIconList({"", ":/res/images/common/btn_close.png"});
    combo.show();
    combo.showPopup();
    EXPECT_TRUE(combo.itemIcon(1).isNull());
    EXPECT_FALSE(combo.itemIcon(2).isNull());
    combo.hidePopup();
}

} // namespace
