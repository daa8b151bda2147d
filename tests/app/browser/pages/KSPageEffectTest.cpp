/*
 * Checks a page that shows a row of category tabs with one material list per tab. The categories
 * passed to the constructor decide the tabs and the server queries, while the control width
 * decides how many tabs show and whether there are arrows. Scrolling past a tab destroys its list,
 * and scrolling back builds a new one, so pointers to lists do not survive a scroll. Wheel
 * scrolling is limited by a clock shared by all pages, which the fixture can replace and hands
 * back in TearDown.
 */
#include "app/browser/pages/KSPageEffect.h"

#include "app/browser/online/KSEffectListWidget.h"
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// Eleven categories are too many for the widths tried below, so the arrows exist. With nothing
// scrolled out the first tab is category 3, "Basics"; after one step it is category 4,
// "Atmosphere".
const QList<int> kEffectCategories{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

class KSPageEffectTest : public KSOnlineMaterialTest {
protected:
    void TearDown() override
    {
        // The test clock captures the fixture, so it must be taken out before the fixture is
        // destroyed.
        CKSPageEffect::setWheelClock(previousClock);
        KSOnlineMaterialTest::TearDown();
    }
    // Wheel events against a clock the test moves.
    void useTestClock()
    {
        // The lambda reads now at each call, so a test moves time on just by adding to it.
        previousClock = CKSPageEffect::setWheelClock([this] { return now; });
    }
    // Returns whether the page took the event. A negative delta moves to later tabs and a positive
    // one back.
    static bool wheel(CKSPageEffect& page, int delta)
    {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Qt events start out accepted; clearing the flag first makes a true result mean that the
        // page accepted it.
        event.setAccepted(false);
        QCoreApplication::sendEvent(&page, &event);
        return event.isAccepted();
    }

    int64_t now = 1000;
    CKSPageEffect::Clock previousClock;
};

} // namespace

TEST_F(KSPageEffectTest, CategoriesGiveTabsListsAndQueries)
{
    writeFilters(2);
    startServer();
    CKSPageEffect filters({1, 2}, 300, false);
    ASSERT_EQ(filters.tabCount(), 2);
    EXPECT_EQ(filters.tabButtons()[0]->text(), "LUT");
    EXPECT_EQ(filters.tabButtons()[1]->objectName(), "btn_checkable");
    EXPECT_EQ(filters.listWidgets().size(), 2);
    // The latest request is still for kind 1 once the page is built: the second tab's list waits
    // for a click on its tab before it queries.
    EXPECT_EQ(listRequests().last().item("kind"), "1");
    filters.tabButtons()[1]->click();
    EXPECT_EQ(listRequests().last().item("kind"), "2");

    CKSPageEffect single({16}, 300, false);
    EXPECT_EQ(single.tabButtons()[0]->objectName(), "btn_checkedonly");
    EXPECT_EQ(CKSPageEffect::categoryLabel(99), "");
    const SKSMaterialCategory unknown = CKSPageEffect::materialCategory(99);
    EXPECT_EQ(unknown.type + unknown.category + unknown.kind, 0);
    const SKSMaterialCategory voiced = CKSPageEffect::materialCategory(18);
    // Packs the three fields into one number, so type 4, category 2 and kind 0 give 400 + 20 + 0 =
    // 420.
    EXPECT_EQ(voiced.type * 100 + voiced.category * 10 + voiced.kind, 420);
}

TEST_F(KSPageEffectTest, VisibleTabsFollowTheControlWidth)
{
    // Each pair is a width and the tabs expected to show. The step from one tab to two lies
    // between 160 and 170, 240 does not yet bring a third, and 80 has room for none.
    const std::pair<int, int> cases[] = {{160, 1}, {170, 2}, {80, 0}, {239, 2}, {240, 2}};
    for (const auto& [width, visible] : cases) {
        CKSPageEffect page(kEffectCategories, width, true);
        EXPECT_EQ(page.visibleTabCount(), visible) << width;
        EXPECT_NE(page.nextArrowButton(), nullptr) << "eleven tabs never fit " << width;
    }
    CKSPageEffect wide({14, 15}, 400, true);
    EXPECT_EQ(wide.nextArrowButton(), nullptr);
}

TEST_F(KSPageEffectTest, ArrowsDropAndRebuildListsAndStopAtTheLastCategory)
{
    CKSPageEffect page(kEffectCategories, 400, true);
    // A QPointer becomes null when its object is destroyed. No event loop runs between the click
    // and the check, so the list has to be deleted within the click itself.
    QPointer<CKSEffectListWidget> first = page.listAt(0);
    QPushButton* next = page.nextArrowButton();
    ASSERT_NE(next, nullptr);
    next->click();
    EXPECT_TRUE(first.isNull()) << "the list that left the row is gone";
    EXPECT_EQ(page.scrolledOut(), 1);
    EXPECT_EQ(page.tabCount(), 10);
    EXPECT_EQ(page.tabButtons()[0]->text(), "Atmosphere");
    ASSERT_NE(page.previousButton(), nullptr);
    // One category is already out, so nine more clicks reach 10 = 11 - 1 and the other eleven must
    // change nothing. click() works on a hidden button too, so hiding the arrow is not what stops
    // the count.
    for (int i = 0; i < 20; ++i)
        next->click();
    EXPECT_EQ(page.scrolledOut(), 10) << "the right arrow stops at n - 1";
    EXPECT_EQ(page.tabCount(), 1);
    EXPECT_TRUE(next->isHidden());

    for (int i = 0; i < 20; ++i)
        page.previousButton()->click();
    EXPECT_EQ(page.scrolledOut(), 0);
    EXPECT_EQ(page.tabCount(), 11);
    EXPECT_EQ(page.tabButtons()[0]->text(), "Basics");
    EXPECT_EQ(page.listWidgets().size(), 11);
    EXPECT_TRUE(page.previousButton()->isHidden());
    EXPECT_EQ(page.listAt(0)->materialCount(), 0) << "a fresh list for the category";
}

// The arrows show their whole chevron, not a dot shrunk into the default
// padding.
TEST_F(KSPageEffectTest, TheArrowsShowTheirWholeChevron)
{
    CKSPageEffect page(kEffectCategories, 400, true);
    page.resize(422, 400);
    page.show();
    // One step to the right brings the left arrow into view, so both can be drawn.
    page.nextArrowButton()->click();
    for (QPushButton* arrow : {page.nextArrowButton(), page.previousButton()}) {
        ASSERT_NE(arrow, nullptr);
        const QImage picture = arrow->grab().toImage();
        // Counts pixels with a lightness above 150 of 255, taken as the chevron's strokes; a
        // shrunken dot would not reach the 20 required.
        int light = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                light += picture.pixelColor(x, y).lightness() > 150;
        EXPECT_GE(light, 20) << arrow->objectName().toStdString();
    }
}

TEST_F(KSPageEffectTest, TheWheelScrollsTheTabsAtMostTwiceASecond)
{
    useTestClock();
    CKSPageEffect page(kEffectCategories, 400, true);
    page.resize(422, 300);
    page.show();
    ASSERT_TRUE(page.nextArrowButton()->isVisible());
    // The first event only starts the interval, at 1000. At 1499 just 499 ms have passed and the
    // event is refused; at 1500 the tabs scroll. A refused event must not restart the interval, or
    // the one at 1500 would come 1 ms after it and be refused too.
    EXPECT_FALSE(wheel(page, -120)) << "the first event never scrolls";
    EXPECT_EQ(page.scrolledOut(), 0);
    now += 499;
    EXPECT_FALSE(wheel(page, -120));
    EXPECT_EQ(page.scrolledOut(), 0);
    now += 1;
    EXPECT_TRUE(wheel(page, -120));
    EXPECT_EQ(page.scrolledOut(), 1);
    // The interval now counts from the last scroll, at 1500, and holds for the opposite direction
    // as well.
    now += 500;
    EXPECT_TRUE(wheel(page, 120));
    EXPECT_EQ(page.scrolledOut(), 0);
}
