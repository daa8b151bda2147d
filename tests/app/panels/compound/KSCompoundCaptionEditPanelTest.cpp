// The compound caption panel over compound captions of a real timeline: one
// text item's text and colour, the group's rotation, zoom and position, from
// the panel's controls and from the player.
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "tests/app/panels/caption/KSCaptionPanelFixture.h"
#include "tests/app/support/KSCapturedLog.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

class KSCompoundCaptionEditPanelTest : public KSCaptionPanelFixture {
protected:
    void SetUp() override
    {
        KSCaptionPanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        caption = addCompound({"Title", "Subtitle", "Footer"}, 1);
        ASSERT_NE(caption, nullptr);
        ASSERT_EQ(caption->getCaptionCount(), 3);
        panel = std::make_unique<CKSCompoundCaptionEditPanel>();
        QObject::connect(panel.get(), &CKSCompoundCaptionEditPanel::signalCaptionChange,
                         [this](CKSTrackCompoundCaption* changed, EDITOPERATION operation) {
                             EXPECT_EQ(changed, bound);
                             operations << operation;
                         });
        QObject::connect(panel.get(), &CKSCompoundCaptionEditPanel::signalSaveCurrentOperator,
                         [this](const QString& name) { steps << name; });
        bind(caption);
    }
    void TearDown() override
    {
        panel.reset();
        KSCaptionPanelFixture::TearDown();
    }

    // A compound caption of one text item per placeholder on the track.
    CKSTrackCompoundCaption* addCompound(const std::vector<std::string>& placeholders, int serial)
    {
        char id[64];
        std::snprintf(id, sizeof id, "5eed0980-1234-4abc-8def-%012d", serial);
        const QString packageId = manager->installAssetPackage(
            QString::fromStdString(EkMakeCompoundCaptionPackageOf(folder, id, placeholders)), 7);
        return track->addCompoundCaption(0, 4 * kSecond, packageId);
    }
    void bind(CKSTrackCompoundCaption* shown)
    {
        bound = shown;
        panel->setCompoundCaption(shown);
    }
    template <class Widget>
    Widget* widget(const char* name) const
    {
        return control<Widget>(panel.get(), name);
    }
    QString shownText() const { return widget<QTextEdit>("textEdit")->toPlainText(); }
    void type(const QString& text) { QTest::keyClicks(widget<QTextEdit>("textEdit"), text); }
    void clearRecords()
    {
        operations.clear();
        steps.clear();
    }

    CKSTrackCompoundCaption* caption = nullptr;
    CKSTrackCompoundCaption* bound = nullptr;
    std::unique_ptr<CKSCompoundCaptionEditPanel> panel;
    QList<EDITOPERATION> operations;
    QStringList steps;
};

} // namespace

// The panel edits item 0 until another item is selected; -1 selects
// nothing; each typed character is one change and one undo step.
TEST_F(KSCompoundCaptionEditPanelTest, SelectedItemIsShownAndEdited)
{
    EXPECT_EQ(shownText(), "Title");
    panel->selectCaptionItem(1);
    EXPECT_EQ(shownText(), "Subtitle");
    panel->selectCaptionItem(-1);
    EXPECT_EQ(shownText(), "Subtitle");
    EXPECT_TRUE(operations.isEmpty()) << "selecting edits nothing";

    widget<QTextEdit>("textEdit")->moveCursor(QTextCursor::End);
    type("abc");
    EXPECT_EQ(caption->getText(1), "Subtitleabc");
    EXPECT_EQ(caption->getText(0), "Title");
    EXPECT_EQ(caption->getText(2), "Footer");
    EXPECT_EQ(operations, (QList<EDITOPERATION>{CompoundCaptionText, CompoundCaptionText,
                                                CompoundCaptionText}));
    EXPECT_EQ(steps, (QStringList{"compoundCaption change", "compoundCaption change",
                                  "compoundCaption change"}));
}

// A typed no-break space stays one in the item, as in the caption page.
TEST_F(KSCompoundCaptionEditPanelTest, ATypedNoBreakSpaceStaysOne)
{
    widget<QTextEdit>("textEdit")->moveCursor(QTextCursor::End);
    type(QString(QChar(0x00A0)) + "2");
    EXPECT_EQ(caption->getText(0).toStdString(), QString("Title\u00A02").toStdString());
}

// Text pasted from a page comes into the item plain, as in the caption page.
TEST_F(KSCompoundCaptionEditPanelTest, PastedPageTextComesInPlain)
{
    pasteFromPage(widget<QTextEdit>("textEdit"));
    EXPECT_EQ(caption->getText(0), kPastedPlainText);
    EXPECT_EQ(shownText(), kPastedPlainText);
}

// Binding another compound caption starts again at its item 0, so edits
// never go to an item it lacks; an edit the model refuses is neither
// announced nor recorded.
TEST_F(KSCompoundCaptionEditPanelTest, AnotherCaptionStartsAtItemZeroAndRefusedEditsAreSilent)
{
    panel->selectCaptionItem(2);
    CKSTrackCompoundCaption* pair = addCompound({"Left", "Right"}, 2);
    ASSERT_NE(pair, nullptr);
    bind(pair);
    EXPECT_EQ(shownText(), "Left");
    type("!");
    EXPECT_EQ(pair->getText(0), "!Left");
    EXPECT_EQ(operations, QList<EDITOPERATION>{CompoundCaptionText});
    clearRecords();

    bind(pair);
    EXPECT_EQ(shownText(), "!Left") << "the same caption again keeps its item";
    panel->selectCaptionItem(5);
    type("x");
    EXPECT_EQ(pair->getText(0), "!Left");
    EXPECT_EQ(pair->getText(1), "Right");
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}

// A chosen font sets the family the combo item carries on the selected
// item: "System" the empty one.
TEST_F(KSCompoundCaptionEditPanelTest, ChosenFontGoesToTheSelectedItem)
{
    ASSERT_EQ(caption->getFontFamily(2), "DejaVu Sans");
    panel->selectCaptionItem(2);
    auto* combo = widget<QComboBox>("comBox_Font");
    const int system = combo->findText("System");
    ASSERT_GE(system, 0);
    {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(system);
    }
    emit combo->currentTextChanged("System");
    EXPECT_EQ(caption->getFontFamily(2), QString());
    EXPECT_EQ(caption->getFontFamily(0), "DejaVu Sans");
    EXPECT_EQ(operations, QList<EDITOPERATION>{CompoundCaptionFont});
    EXPECT_EQ(steps, QStringList{"compoundCaption change"});
}

// A picked colour keeps the item's transparency.
TEST_F(KSCompoundCaptionEditPanelTest, PickedColourKeepsTheItemsAlpha)
{
    ASSERT_TRUE(caption->setTextColor(1, SEkColor{1.0f, 1.0f, 1.0f, 0.5f}));
    panel->selectCaptionItem(1);
    emit widget<CKSColorToolButton>("btn_TextColor")->signalColorChange(QColor(255, 0, 0));
    EXPECT_EQ(colorFromEkColor(caption->getTextColor(1)), QColor(255, 0, 0, 127));
    emit widget<CKSColorToolButton>("btn_TextColor")->signalColorChange(QColor(0, 0, 255));
    EXPECT_EQ(colorFromEkColor(caption->getTextColor(1)), QColor(0, 0, 255, 127))
        << "repeated picks keep the transparency";
    EXPECT_EQ(colorFromEkColor(caption->getTextColor(0)).alpha(), 255);
    EXPECT_EQ(operations, (QList<EDITOPERATION>{CompoundCaptionColor, CompoundCaptionColor}));
    EXPECT_EQ(steps, (QStringList{"compoundCaption change", "compoundCaption change"}));
}

// The rotate slider sets the angle; the player turns by the difference to
// the whole-degree angle, mirrored without a signal or an undo step.
TEST_F(KSCompoundCaptionEditPanelTest, RotationFromSliderAndPlayer)
{
    caption->setRotationZ(10.4f);
    widget<CKSIntSlider>("slider_rotate")->setValue(20);
    EXPECT_NEAR(caption->getRotationZ(), 20.0f, 1e-3);
    EXPECT_EQ(operations, QList<EDITOPERATION>{CompoundCaptionRotate});
    EXPECT_TRUE(steps.isEmpty()) << "recorded on release only";
    const QPointF moved = caption->getCaptionTranslation();
    EXPECT_NEAR(widget<CKSDoubleSpinBox>("spinbox_X")->value(), moved.x(), 0.01)
        << "turning about the centre moves the origin";

    clearRecords();
    caption->setRotationZ(10.4f);
    panel->rotationChangebyPlayPanel(20);
    EXPECT_NEAR(caption->getRotationZ(), 20.4f, 1e-3);
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(steps.isEmpty());

    emit widget<CKSIntSlider>("slider_rotate")->sliderMouseRelease();
    EXPECT_EQ(steps, QStringList{"compoundCaption change"});
}

// The zoom slider sets the horizontal scale; the player's scale is ignored
// within 0.1 of it and otherwise shows the larger axis.
TEST_F(KSCompoundCaptionEditPanelTest, ZoomFromSliderAndPlayer)
{
    caption->scaleCaption(1.5f, QPointF());
    auto* zoom = widget<CKSIntSlider>("slider_zoom");
    emit zoom->valueChanged(15000);
    EXPECT_NEAR(caption->getScaleX(), 1.5f, 1e-4);
    EXPECT_EQ(operations, QList<EDITOPERATION>{CompoundCaptionScale});

    clearRecords();
    caption->scaleCaption(1 / 1.5f, QPointF());
    ASSERT_NEAR(caption->getScaleX(), 1.0f, 1e-4);
    panel->scaleChangebyPlayPanel(1.05f, 1.05f);
    EXPECT_NEAR(caption->getScaleX(), 1.0f, 1e-4);
    panel->scaleChangebyPlayPanel(2.0f, 3.0f);
    EXPECT_NEAR(caption->getScaleX(), 2.0f, 1e-4);
    EXPECT_EQ(zoom->findChild<QSpinBox*>()->value(), 300);
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}

// The position boxes move the group in whole units; the player's moves are
// mirrored in them.
TEST_F(KSCompoundCaptionEditPanelTest, PositionMovesInWholeUnits)
{
    const QPointF start = caption->getCaptionTranslation();
    caption->translateCaption(QPointF(10 - start.x(), 0));
    bind(caption);
    auto* x = widget<CKSDoubleSpinBox>("spinbox_X");
    x->setValue(10.5);
    EXPECT_NEAR(caption->getCaptionTranslation().x(), 10.0, 1e-3);
    EXPECT_EQ(operations, QList<EDITOPERATION>{CompoundCaptionTranslate});
    x->setValue(13);
    EXPECT_NEAR(caption->getCaptionTranslation().x(), 13.0, 1e-3);
    emit x->endTracking();
    EXPECT_EQ(steps, QStringList{"compoundCaption change"});

    clearRecords();
    panel->translationChangebyPlayPanel(CEkPointF(2.0f, -4.0f));
    EXPECT_NEAR(caption->getCaptionTranslation().x(), 15.0, 1e-3);
    EXPECT_DOUBLE_EQ(x->value(), 15.0);
    EXPECT_TRUE(operations.isEmpty());
}

// A destroyed compound caption is logged and left alone; one without its
// engine object has no box, so rotation and zoom are skipped.
TEST_F(KSCompoundCaptionEditPanelTest, GoneOrEmptyCaptionsChangeNothing)
{
    auto* doomed = new CKSTrackCompoundCaption(0, 0, QString());
    doomed->setEngineCaption(caption->engineCompoundCaption());
    bind(doomed);
    delete doomed;
    {
        KSCapturedLog log;
        type("x");
        widget<CKSIntSlider>("slider_rotate")->setValue(45);
        panel->selectCaptionItem(1);
        panel->rotationChangebyPlayPanel(30);
        panel->scaleChangebyPlayPanel(2, 2);
        panel->translationChangebyPlayPanel(CEkPointF(5, 5));
        EXPECT_EQ(log.count("CompoundCaption is null"), 6);
    }
    EXPECT_EQ(caption->getText(0), "Title");
    EXPECT_FLOAT_EQ(caption->getRotationZ(), 0.0f);
    EXPECT_FLOAT_EQ(caption->getScaleX(), 1.0f);

    CKSTrackCompoundCaption empty(0, 0, QString());
    bind(&empty);
    widget<CKSIntSlider>("slider_rotate")->setValue(90);
    widget<CKSIntSlider>("slider_zoom")->setValue(200);
    panel->rotationChangebyPlayPanel(30);
    panel->scaleChangebyPlayPanel(2, 2);
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}
