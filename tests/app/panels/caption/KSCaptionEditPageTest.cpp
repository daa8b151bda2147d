// The caption edit page's text tab and font list, on captions of a real
// timeline.
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "tests/app/panels/caption/KSCaptionPanelFixture.h"
#include "tests/app/support/KSCapturedLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

class KSCaptionEditPageTest : public KSCaptionPanelFixture {
protected:
    void SetUp() override
    {
        KSCaptionPanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        page = std::make_unique<CKSCaptionEditPage>();
        changes = std::make_unique<QSignalSpy>(page.get(), &CKSCaptionEditPage::signalCaptionChange);
        steps = std::make_unique<QSignalSpy>(page.get(),
                                             &CKSCaptionEditPage::signalSaveCurrentOperator);
    }
    void TearDown() override
    {
        steps.reset();
        changes.reset();
        page.reset();
        KSCaptionPanelFixture::TearDown();
    }

    void writeFontList(const QByteArray& json)
    {
        QDir(QString::fromStdString(folder)).mkpath("Font");
        QFile file(QString::fromStdString(folder + "/Font/Fontinfo.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
    QStringList comboTexts() const
    {
        auto* combo = control<QComboBox>(page.get(), "comBox_Font");
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    QList<EDITOPERATION> operations() const
    {
        QList<EDITOPERATION> list;
        for (const QList<QVariant>& arguments : *changes)
            list << arguments.at(1).value<EDITOPERATION>();
        return list;
    }
    void clearSpies()
    {
        changes->clear();
        steps->clear();
    }

    std::unique_ptr<CKSCaptionEditPage> page;
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> steps;
};

} // namespace

// The font list holds "System" among the file's names in code-unit order;
// bad files and members keep what was read; choosing a name sets its family.
TEST_F(KSCaptionEditPageTest, FontListOrdersNamesAndSetsFamilies)
{
    CKSTrackCaption* caption = addModular();
    ASSERT_NE(caption, nullptr);
    {
        KSCapturedLog log;
        page->setCaption(caption);
        EXPECT_TRUE(log.contains("font json file failed!"));
    }
    EXPECT_EQ(comboTexts(), QStringList{"System"});

    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               folder + "/Font-DejaVuSans.ttf");
    writeFontList(R"([
        {"packageName": "DejaVu Sans", "packagePath": "/missing.ttf"},
        {"packageName": "DejaVu Sans", "packagePath": "/Font-DejaVuSans.ttf"},
        {"packageName": "alpha", "packagePath": "/nowhere.ttf"},
        {"packageName": "Numeric", "packagePath": 12},
        {"packageName": 7, "packagePath": "/x.ttf"},
        "not an object"
    ])");
    CKSCaptionEditPage second;
    second.setCaption(caption);
    auto* combo = control<QComboBox>(&second, "comBox_Font");
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    // "D" (0x44) < "S" (0x53) < "a" (0x61).
    EXPECT_EQ(texts, (QStringList{"DejaVu Sans", "System", "alpha"}));
    EXPECT_EQ(combo->itemData(texts.indexOf("DejaVu Sans")).toString(), "DejaVu Sans");
    // A file that holds no font stays listed with the empty family.
    EXPECT_EQ(combo->itemData(texts.indexOf("alpha")).toString(), QString());

    QSignalSpy secondSteps(&second, &CKSCaptionEditPage::signalSaveCurrentOperator);
    combo->setCurrentText("DejaVu Sans");
    EXPECT_EQ(caption->getFontFamily(), "DejaVu Sans");
    EXPECT_EQ(names(secondSteps), QStringList{"caption change"});
    combo->setCurrentText("System");
    EXPECT_EQ(caption->getFontFamily(), QString());
    // A caption of a registered family shows its name.
    combo->setCurrentText("alpha");
    caption->setFontFamily("DejaVu Sans");
    second.setCaption(caption);
    EXPECT_EQ(combo->currentText(), "DejaVu Sans");

    // Not JSON: the names read before stay.
    writeFontList("{ nope");
    CKSCaptionEditPage third;
    third.setCaption(caption);
    EXPECT_EQ(control<QComboBox>(&third, "comBox_Font")->count(), 3);
}

// Each typed character is one text change and one undo step; showing the
// caption again writes and records nothing.
TEST_F(KSCaptionEditPageTest, TypingRecordsOneStepPerCharacter)
{
    CKSTrackCaption* caption = addModular("");
    ASSERT_NE(caption, nullptr);
    page->setCaption(caption);
    EXPECT_EQ(changes->count(), 0);
    auto* text = control<QTextEdit>(page.get(), "textEdit");
    QTest::keyClicks(text, "Hi");
    EXPECT_EQ(caption->getText(), "Hi");
    EXPECT_EQ(operations(), (QList<EDITOPERATION>{CaptionText, CaptionText}));
    EXPECT_EQ(names(*steps), (QStringList{"caption change", "caption change"}));

    clearSpies();
    caption->setDrawOutline(!caption->getDrawOutline());
    page->setCaption(caption);
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(steps->count(), 0);
    EXPECT_EQ(caption->getText(), "Hi");
}

// The caption takes the text as typed: a no-break space stays one (the
// caption's wrapping keeps "10 km" together), and the field's paragraph and
// line breaks are line feeds.
TEST_F(KSCaptionEditPageTest, TypedTextKeepsItsNoBreakSpacesAndLineBreaks)
{
    struct Case {
        const char* name;
        std::function<void(QTextEdit*)> type;
        QString expected;
    };
    const QChar noBreak(0x00A0);
    const Case cases[] = {
        {"no-break space",
         [&](QTextEdit* t) { QTest::keyClicks(t, QString("10") + noBreak + "km"); },
         QString("10") + noBreak + "km"},
        {"paragraph",
         [](QTextEdit* t) {
             QTest::keyClicks(t, "a");
             QTest::keyClick(t, Qt::Key_Return);
             QTest::keyClicks(t, "b");
         },
         "a\nb"},
        {"line break",
         [](QTextEdit* t) {
             QTest::keyClicks(t, "a");
             QTest::keyClick(t, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(t, "b");
         },
         "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKSTrackCaption* caption = addModular("");
        ASSERT_NE(caption, nullptr);
        page->setCaption(caption);
        auto* text = control<QTextEdit>(page.get(), "textEdit");
        c.type(text);
        EXPECT_EQ(caption->getText().toStdString(), c.expected.toStdString());
    }
}

// Text pasted from a page comes in plain: the caption cannot show its
// colours and sizes, and its picture would leave a hidden U+FFFC.
TEST_F(KSCaptionEditPageTest, PastedPageTextComesInPlain)
{
    CKSTrackCaption* caption = addModular();
    ASSERT_NE(caption, nullptr);
    page->setCaption(caption);
    auto* text = control<QTextEdit>(page.get(), "textEdit");
    pasteFromPage(text);
    EXPECT_EQ(caption->getText(), kPastedPlainText);
    EXPECT_EQ(text->toPlainText(), kPastedPlainText);
    EXPECT_FALSE(text->toHtml().contains("<img")) << "the field shows no picture";
}

// Rotation, zoom and position follow the controls relative to the caption's
// current placement.
TEST_F(KSCaptionEditPageTest, PlacementControlsMoveTheCaption)
{
    struct Case {
        const char* name;
        std::function<void(CKSTrackCaption*)> prepare;
        const char* control;
        double shownBefore;
        double set;
        std::function<double(CKSTrackCaption*)> result;
        double expected;
        EDITOPERATION operation;
    };
    const Case cases[] = {
        {"rotate keeps the fraction", [](CKSTrackCaption* c) { c->setRotationZ(10.7f); },
         "slider_rotate", 10, 20, [](CKSTrackCaption* c) { return c->getRotationZ(); }, 20.7,
         CaptionRotate},
        {"rotate from below the range", [](CKSTrackCaption* c) { c->setRotationZ(-30.0f); },
         "slider_rotate", 0, 10, [](CKSTrackCaption* c) { return c->getRotationZ(); }, 10,
         CaptionRotate},
        {"zoom relative to the limited scale",
         [](CKSTrackCaption* c) {
             c->setScaleX(8.0f);
             c->setScaleY(8.0f);
         },
         "slider_zoom", 500, 100, [](CKSTrackCaption* c) { return c->getScaleX(); }, 1.6,
         CaptionScale},
        {"opacity", [](CKSTrackCaption* c) { c->setOpacity(0.005f); }, "slider_opacity", 1, 37,
         [](CKSTrackCaption* c) { return c->getOpacity(); }, 0.37, EditOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKSTrackCaption* caption = addModular();
        ASSERT_NE(caption, nullptr);
        c.prepare(caption);
        page->setCaption(caption);
        auto* slider = control<CKSIntSlider>(page.get(), c.control);
        auto* field = slider->findChild<QSpinBox*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->value(), c.shownBefore);
        clearSpies();
        slider->setValue(c.set);
        EXPECT_NEAR(c.result(caption), c.expected, 1e-3);
        EXPECT_EQ(operations(), QList<EDITOPERATION>{c.operation});
        // Steps wait for the mouse release.
        EXPECT_EQ(steps->count(), 0);
    }

    CKSTrackCaption* caption = addModular();
    caption->translateCaption(QPointF(3.2, 0));
    page->setCaption(caption);
    clearSpies();
    control<CKSDoubleSpinBox>(page.get(), "spinbox_X")->setValue(12.75);
    EXPECT_NEAR(caption->getCaptionTranslation().x(), 12.2, 1e-3);
    EXPECT_EQ(operations(), QList<EDITOPERATION>{CaptionTranslate});
}

// A position typed into its field is a step of its own, as a drag is.
TEST_F(KSCaptionEditPageTest, ATypedPositionIsOneStep)
{
    CKSTrackCaption* caption = addModular();
    page->setCaption(caption);
    clearSpies();
    for (const char* name : {"spinbox_X", "spinbox_Y"}) {
        auto* field = control<CKSDoubleSpinBox>(page.get(), name);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "-200");
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_NEAR(caption->getCaptionTranslation().x(), -200, 1e-3);
    EXPECT_NEAR(caption->getCaptionTranslation().y(), -200, 1e-3);
    EXPECT_EQ(names(*steps), (QStringList{"caption change", "caption change"}));
}

// Outline opacity sets the alpha, the background switch keeps the page's
// colour so that switching back restores it, and releases record steps.
TEST_F(KSCaptionEditPageTest, OutlineAndBackgroundKeepTheirColours)
{
    CKSTrackCaption* caption = addModular();
    ASSERT_NE(caption, nullptr);
    caption->setBackgroundColor(SEkColor{0.2f, 0.4f, 0.6f, 0.8f});
    page->setCaption(caption);
    auto* outlineOpacity = control<CKSIntSlider>(page.get(), "slider_borderOpacity");
    outlineOpacity->setValue(50);
    EXPECT_EQ(colorFromEkColor(caption->getOutlineColor()).alpha(), 127);
    QTest::mouseRelease(outlineOpacity->findChild<QSlider*>(), Qt::LeftButton);
    EXPECT_EQ(names(*steps), QStringList{"caption change"});

    const QColor before = colorFromEkColor(caption->getBackgroundColor());
    auto* background = control<QCheckBox>(page.get(), "checkBox_Backgound");
    background->setChecked(false);
    EXPECT_EQ(caption->getBackgroundColor().alpha, 0.0f);
    background->setChecked(true);
    EXPECT_EQ(colorFromEkColor(caption->getBackgroundColor()), before);

    clearSpies();
    control<QCheckBox>(page.get(), "checkBox_Border")->setChecked(true);
    EXPECT_TRUE(caption->getDrawOutline());
    EXPECT_EQ(names(*steps), QStringList{"caption change"});

    // A picked colour gives red, green and blue; alpha stays the slider's.
    clearSpies();
    auto* textColor = control<CKSColorToolButton>(page.get(), "btn_TextColor");
    const float alpha = caption->getTextColor().alpha;
    emit textColor->signalColorChange(QColor(255, 0, 0, 10));
    EXPECT_NEAR(caption->getTextColor().red, 1.0f, 1e-3);
    EXPECT_NEAR(caption->getTextColor().green, 0.0f, 1e-3);
    EXPECT_NEAR(caption->getTextColor().alpha, alpha, 1e-3);
    EXPECT_EQ(operations(), QList<EDITOPERATION>{CaptionColor});
}

// Once the caption is destroyed (undo and redo replace every caption) the
// handlers change nothing; a caption without an engine object skips
// rotation and zoom.
TEST_F(KSCaptionEditPageTest, GoneOrEmptyCaptionsChangeNothing)
{
    CKSTrackCaption* caption = addModular("Kept");
    ASSERT_NE(caption, nullptr);
    auto* doomed = new CKSTrackCaption(QString(), 0, 0);
    doomed->setEngineCaption(caption->engineCaption());
    page->setCaption(doomed);
    delete doomed;
    {
        KSCapturedLog log;
        QTest::keyClicks(control<QTextEdit>(page.get(), "textEdit"), "x");
        control<CKSIntSlider>(page.get(), "slider_opacity")->setValue(20);
        page->rotationChangebyPlayPanel(45);
        EXPECT_TRUE(log.contains("caption is null"));
    }
    EXPECT_EQ(caption->getText(), "Kept");
    EXPECT_FLOAT_EQ(caption->getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(caption->getRotationZ(), 0.0f);
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(steps->count(), 0);

    CKSTrackCaption empty(QString(), 0, 0);
    page->setCaption(&empty);
    control<CKSIntSlider>(page.get(), "slider_rotate")->setValue(90);
    control<CKSIntSlider>(page.get(), "slider_zoom")->setValue(200);
    EXPECT_EQ(changes->count(), 0);
}

// Changes made on the preview move the caption and show in the controls
// without a signal or a step.
TEST_F(KSCaptionEditPageTest, PreviewChangesShowWithoutSignals)
{
    CKSTrackCaption* caption = addModular();
    ASSERT_NE(caption, nullptr);
    page->setCaption(caption);
    page->translationChangebyPlayPanel(CEkPointF(15, -5));
    EXPECT_NEAR(caption->getCaptionTranslation().x(), 15, 1e-3);
    EXPECT_EQ(control<CKSDoubleSpinBox>(page.get(), "spinbox_X")->value(), 15);
    page->rotationChangebyPlayPanel(30.5f);
    page->scaleChangebyPlayPanel(2.0f, 2.0f);
    EXPECT_NEAR(caption->getRotationZ(), 30.5, 1e-3);
    EXPECT_NEAR(caption->getScaleX(), 2.0, 1e-3);
    EXPECT_EQ(control<CKSIntSlider>(page.get(), "slider_rotate")->findChild<QSpinBox*>()->value(),
              30);
    EXPECT_EQ(control<CKSIntSlider>(page.get(), "slider_zoom")->findChild<QSpinBox*>()->value(),
              200);
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(steps->count(), 0);
}
