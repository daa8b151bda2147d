// The caption edit page's arrangement, style packages and reset.
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "tests/app/panels/caption/KSCaptionPanelFixture.h"
#include "tests/app/support/KSCapturedLog.h"

#include <QPushButton>
#include <QToolButton>

#include <fstream>
#include <memory>

namespace {

// Drives the edit page the way a user would and checks the caption behind it. Each test puts
// values on the caption, hands it over with setCaption, works child widgets found by object name,
// then reads the caption back and counts the page's signals. One signal stands for an undo step,
// the other carries the kind of edit in its second argument. The page is built after the caption
// and destroyed before the base fixture is torn down.
class KSCaptionEditPageArrangeTest : public KSCaptionPanelFixture {
protected:
    void SetUp() override
    {
        KSCaptionPanelFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        caption = addModular();
        ASSERT_NE(caption, nullptr);
        owned = std::make_unique<CKSCaptionEditPage>();
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the page would outlive the base TearDown.
        owned.reset();
        KSCaptionPanelFixture::TearDown();
    }

    CKSTrackCaption* caption = nullptr;
    std::unique_ptr<CKSCaptionEditPage> owned;
    // Valid only once SetUp has run to its end; a fatal failure there keeps the test body from
    // running.
    CKSCaptionEditPage& page() { return *owned; }
};

} // namespace

// Horizontal buttons send 0..2 without, vertical ones 0..2 with the
// vertical layout; the loaded alignment checks its button.
TEST_F(KSCaptionEditPageArrangeTest, AlignmentButtonsFollowTheClickTable)
{
    // 3 lies outside the 0..2 that the buttons send, yet loading it checks btn_sortUp.
    caption->setTextAlignment(3);
    page().setCaption(caption);
    EXPECT_TRUE(control<QToolButton>(&page(), "btn_sortUp")->isChecked());

    struct Case {
        const char* button;
        bool vertical;
        int alignment;
    };
    // Each row differs from the one before in layout or alignment, so every click is a real change
    // and six clicks give six steps.
    const Case cases[] = {{"btn_sortUp", true, 0},      {"btn_sortHCenter", false, 1},
                          {"btn_sortRight", false, 2},  {"btn_sortVCenter", true, 1},
                          {"btn_sortDown", true, 2},    {"btn_sortleft", false, 0}};
    QSignalSpy steps(&page(), &CKSCaptionEditPage::signalSaveCurrentOperator);
    QSignalSpy changes(&page(), &CKSCaptionEditPage::signalCaptionChange);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        control<QToolButton>(&page(), c.button)->click();
        EXPECT_EQ(caption->engineCaption()->getVerticalLayout(), c.vertical);
        EXPECT_EQ(caption->getTextAlignment(), c.alignment);
    }
    EXPECT_EQ(steps.count(), 6);
    EXPECT_EQ(changes.last().at(1).value<EDITOPERATION>(), CaptionAlignment);

    // The click leaves a vertical layout with alignment 0. Loading that checks btn_sortleft, not
    // the button clicked: 0 maps to left whatever the layout, and up is shown for 3.
    control<QToolButton>(&page(), "btn_sortUp")->click();
    page().setCaption(caption);
    EXPECT_TRUE(control<QToolButton>(&page(), "btn_sortleft")->isChecked());
}

// The spacing boxes show the nearest bound without writing; a change
// within the range is written.
TEST_F(KSCaptionEditPageArrangeTest, SpacingBoxesClampWithoutWriting)
{
    caption->setLetterSpacing(0);
    // Read back, so the later comparison holds whatever form the setter stores.
    const float stored = caption->getLetterSpacing();
    page().setCaption(caption);
    auto* letter = control<CKSDoubleSpinBox>(&page(), "spinbox_letterSpacing");
    // The stored spacing lies below the box's range, so the box shows its lower bound, 90, while
    // the caption keeps its value.
    EXPECT_EQ(letter->value(), 90);
    EXPECT_FLOAT_EQ(caption->getLetterSpacing(), stored);
    // 500 is cut to 400, which still differs from the 90 shown, so the bound itself is written.
    letter->setValue(500);
    EXPECT_EQ(letter->value(), 400);
    EXPECT_NEAR(caption->getLetterSpacing(), 400, 1e-3);
    auto* line = control<CKSDoubleSpinBox>(&page(), "spinbox_lineSpacing");
    line->setValue(-50);
    EXPECT_EQ(line->value(), -10);
}

// Reset records one step and brings back the radius read at selection.
TEST_F(KSCaptionEditPageArrangeTest, ResetRecordsOneStepAndRestoresTheRadius)
{
    caption->setBackgroundRadius(7);
    const float radius = caption->getBackgroundRadius();
    caption->setOpacity(0.5f);
    caption->setRotationZ(33);
    page().setCaption(caption);
    auto* radiusSlider = control<CKSIntSlider>(&page(), "slider_bgRadius");
    // Two moves tell the radius read at selection from the previous slider value: reset must give
    // back the first radius, not 20.
    radiusSlider->setValue(20);
    radiusSlider->setValue(30);
    EXPECT_NEAR(caption->getBackgroundRadius(), 30, 1e-3);

    // Created after the slider moves, so the list holds the reset's step alone.
    QSignalSpy steps(&page(), &CKSCaptionEditPage::signalSaveCurrentOperator);
    control<QPushButton>(&page(), "btn_captionEditReset")->click();
    EXPECT_EQ(names(steps), QStringList{"caption reset change"});
    EXPECT_NEAR(caption->getBackgroundRadius(), radius, 1e-3);
    EXPECT_FLOAT_EQ(caption->getOpacity(), 1.0f);
    EXPECT_NEAR(caption->getRotationZ(), 0, 1e-3);
    EXPECT_FALSE(caption->getDrawOutline());
    EXPECT_EQ(caption->getBackgroundColor().alpha, 0.0f);
}

// Wordart and Bubble packages apply; "none" removes only what is there,
// failed installations keep the caption's own package and record nothing.
TEST_F(KSCaptionEditPageArrangeTest, StylePackagesApplyRemoveAndSurviveFailures)
{
    page().setCaption(caption);
    QSignalSpy steps(&page(), &CKSCaptionEditPage::signalSaveCurrentOperator);
    QSignalSpy changes(&page(), &CKSCaptionEditPage::signalCaptionChange);

    // The caption has no renderer package yet, so there is nothing to remove and neither signal
    // fires.
    pick(&page(), "pageEdit_Wordart", noneTile());
    EXPECT_EQ(steps.count(), 0);
    EXPECT_EQ(changes.count(), 0);

    // Package type 9 is a caption renderer, used by the Wordart tab; type 8 is a caption context,
    // used by the Bubble tab.
    pick(&page(), "pageEdit_Wordart", packageTile(makeCaptionPackage(9, 1)));
    const QString renderer = caption->getCaptionRendererPackageId();
    EXPECT_FALSE(renderer.isEmpty());
    pick(&page(), "pageEdit_Bubble", packageTile(makeCaptionPackage(8, 2)));
    const QString context = caption->getCaptionContextPackageId();
    EXPECT_FALSE(context.isEmpty());
    EXPECT_EQ(names(steps), (QStringList{"caption change", "caption change"}));
    EXPECT_EQ(changes.last().at(1).value<EDITOPERATION>(), CaptionStyle);

    steps.clear();
    {
        KSCapturedLog log;
        const std::string broken = folder + "/broken.captionrenderer";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tile is picked.
        std::ofstream(broken) << "not a package";
        pick(&page(), "pageEdit_Wordart", packageTile(broken));
        // The second way to fail: this path does not exist, whereas the broken file exists but
        // holds no package.
        pick(&page(), "pageEdit_Bubble",
             packageTile(folder + "/absent.captioncontext"));
        EXPECT_TRUE(log.contains("applyCaptionRenderer failed srcPath: "));
        EXPECT_TRUE(log.contains("applyCaptionContext failed srcPath: "));
    }
    EXPECT_EQ(caption->getCaptionRendererPackageId(), renderer);
    EXPECT_EQ(caption->getCaptionContextPackageId(), context);
    EXPECT_EQ(steps.count(), 0);

    // Removing the bubble is an edit like any other.
    pick(&page(), "pageEdit_Bubble", noneTile());
    EXPECT_TRUE(caption->getCaptionContextPackageId().isEmpty());
    // The failed picks added nothing after the clear, so this one entry belongs to the removal.
    EXPECT_EQ(names(steps), QStringList{"caption change"});

    // Bubbles belong to modular captions only.
    CKSTrackCaption* styled = addStyleCaption();
    ASSERT_NE(styled, nullptr);
    page().setCaption(styled);
    // Cleared after the caption is switched, so the count covers the pick alone.
    steps.clear();
    pick(&page(), "pageEdit_Bubble", packageTile(makeCaptionPackage(8, 3)));
    EXPECT_TRUE(styled->getCaptionContextPackageId().isEmpty());
    EXPECT_EQ(steps.count(), 0);
}
