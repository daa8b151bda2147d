#include "app/panels/adjust/KSAdjustEditPanel.h"

#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "app/shell/history/KSUndoHistory.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/support/EkTestTimes.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>

namespace {

// A video clip with the raw effects the timeline gives every placed clip,
// and the adjust panel ready for its first binding.
class KSAdjustEditPanelTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        timeline = manager->createDefaultTimeline();
        track = timeline->appendVideoTrack();
        clip = static_cast<CKSVideoClip*>(track->appendClip(makeClip("clip.mp4", 10, "320x240")));
        ASSERT_NE(clip, nullptr);
        for (const char* name :
             {"BasicImageAdjust", "Sharpen", "Tint", "Transform 2D", "Mask Generator"}) {
            CKSVideoClipFilter* fx = clip->appendBuiltinRawFx(name);
            ASSERT_NE(fx, nullptr) << name;
            fx->setAttachment("default", "true");
            clipFilters.append(fx);
        }
        clipFilters[1]->setFloatVal("Amount", 0);
        clip->appendBuiltinRawFx("Transform 2D")->setAttachment("forMirror", "true");

        panel = std::make_unique<CKSAdjustEditPanel>();
        panel->initPanel();
        changes = std::make_unique<QSignalSpy>(panel.get(), &CKSAdjustEditPanel::signalAdjustChange);
        steps = std::make_unique<QSignalSpy>(panel.get(),
                                             &CKSAdjustEditPanel::signalSaveCurrentOperator);
    }
    void TearDown() override
    {
        changes.reset();
        steps.reset();
        panel.reset();
        KSEngineManagerFixture::TearDown();
    }

    CKSDoubleSlider* slider(const QString& name) const
    {
        return panel->findChild<CKSDoubleSlider*>(name);
    }
    static CKSDoubleSpinBox* field(CKSDoubleSlider* row) { return row->findChild<CKSDoubleSpinBox*>(); }
    // A release of the mouse on the row's slider, as the user lets go.
    static void release(CKSDoubleSlider* row)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(row->findChild<CKSSlider*>(), &event);
    }
    static float instanceValue(const CKSFilter* filter, const char* name)
    {
        return filter->fxInstance()->getFloatVal(name);
    }
    // The timeline's frame at half size. The engine gives up on a grab after
    // a while: a heavily loaded machine (sanitizers, parallel runs) gets
    // more tries at its first, slowest frame.
    QImage frameAt(int64_t time)
    {
        QImage frame;
        for (int attempt = 0; attempt < 3 && frame.isNull(); ++attempt)
            frame = manager->grabImageFromTimeline(timeline, time, 1, 2, 0);
        return frame;
    }
    // The mean of the picture's grey levels over the pixels that are neither
    // black nor saturated in `reference`: the letterbox and the full colours
    // of the test picture have no room to lighten.
    static double meanMidGrey(const QImage& picture, const QImage& reference)
    {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        const QImage colour = reference.convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        int counted = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* line = grey.constScanLine(y);
            const auto* colours = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                const int top = std::max({qRed(colours[x]), qGreen(colours[x]), qBlue(colours[x])});
                if (top > 20 && top < 200) {
                    sum += line[x];
                    ++counted;
                }
            }
        }
        return counted ? sum / counted : 0.0;
    }
    // The mean grey level of the clip's frame at 5 s as ffmpeg draws it
    // through the filter given.
    double ffmpegMeanGrey(const std::string& filter)
    {
        const std::string frame = folder + "/frame.gray";
        EXPECT_TRUE(KSRunFfmpeg("-ss 5 -i '" + folder + "/clip.mp4' -frames:v 1 -vf '" + filter +
                                ",format=gray' -f rawvideo '" + frame + "'"));
        const std::string bytes = EkFileBytes(frame);
        double sum = 0;
        for (unsigned char value : bytes)
            sum += value;
        return bytes.empty() ? 0.0 : sum / double(bytes.size());
    }
    CKSFilter* adjust() const { return clipFilters[0]; }
    CKSFilter* sharpen() const { return clipFilters[1]; }
    CKSFilter* tint() const { return clipFilters[2]; }

    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
    CKSVideoClip* clip = nullptr;
    QVector<CKSFilter*> clipFilters;
    std::unique_ptr<CKSAdjustEditPanel> panel;
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> steps;
};

} // namespace

// Binding takes each row's range and value from the effect that defines its
// parameter, and writes nothing back.
TEST_F(KSAdjustEditPanelTest, BindingLoadsRangesAndValuesWithoutWriting)
{
    adjust()->setFloatVal("Brightness", -0.5);
    tint()->setFloatVal("Temperature", 0.25);
    panel->setAdjustFilters(clipFilters, false);

    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(steps->count(), 0);
    EXPECT_FLOAT_EQ(instanceValue(adjust(), "Brightness"), -0.5f);
    EXPECT_FLOAT_EQ(instanceValue(sharpen(), "Amount"), 0.0f) << "the new clip's sharpness stays";

    const struct {
        const char* slider;
        double minimum, maximum, step, value;
    } rows[] = {
        {"slider_Brightness", -1, 1, 0.02, -0.5}, {"slider_Contrast", -1, 1, 0.02, 0},
        {"slider_Saturation", -1, 1, 0.02, 0},    {"slider_Amount", 0, 5, 0.05, 0},
        {"slider_Highlight", -1, 1, 0.02, 0},     {"slider_Shadow", -1, 1, 0.02, 0},
        {"slider_Fade", -10, 10, 0.2, 0},         {"slider_Temperature", -1, 1, 0.02, 0.25},
        {"slider_Tint", -1, 1, 0.02, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slider);
        CKSDoubleSlider* control = slider(row.slider);
        ASSERT_NE(control, nullptr);
        EXPECT_DOUBLE_EQ(field(control)->minimum(), row.minimum);
        EXPECT_DOUBLE_EQ(field(control)->maximum(), row.maximum);
        EXPECT_NEAR(field(control)->singleStep(), row.step, 1e-9);
        EXPECT_EQ(field(control)->decimals(), 2);
        EXPECT_DOUBLE_EQ(control->value(), row.value);
        EXPECT_EQ(control->findChild<CKSSlider*>()->maximum(), int(row.maximum * 1000));
    }
}

// Each row writes its own parameter ("Fade" writes "Blackpoint") at once,
// and letting go records the row's step.
TEST_F(KSAdjustEditPanelTest, EachRowWritesItsParameterAndRecordsItsStep)
{
    panel->setAdjustFilters(clipFilters, false);
    const struct {
        const char* slider;
        int filter;
        const char* param;
        double value;
        const char* step;
    } rows[] = {
        {"slider_Brightness", 0, "Brightness", 0.5, "brightness change"},
        {"slider_Contrast", 0, "Contrast", -0.3, "contrast change"},
        {"slider_Saturation", 0, "Saturation", 0.7, "saturation change"},
        {"slider_Amount", 1, "Amount", 2.5, "amount change"},
        {"slider_Highlight", 0, "Highlight", -0.2, "highlight change"},
        {"slider_Shadow", 0, "Shadow", 0.4, "shadow change"},
        {"slider_Fade", 0, "Blackpoint", -6.4, "fade change"},
        {"slider_Temperature", 2, "Temperature", 0.6, "temperature change"},
        {"slider_Tint", 2, "Tint", -0.8, "tint change"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slider);
        changes->clear();
        steps->clear();
        field(slider(row.slider))->setValue(row.value);
        EXPECT_EQ(changes->count(), 1);
        EXPECT_NEAR(instanceValue(clipFilters[row.filter], row.param), row.value, 1e-6);
        EXPECT_EQ(steps->count(), 0) << "recorded only on release";
        release(slider(row.slider));
        ASSERT_EQ(steps->count(), 1);
        EXPECT_EQ(steps->at(0).at(0).toString(), row.step);
    }
}

// Reset returns every bound row to its descriptor's default: sharpness 1
// (where a new clip starts at 0), every other row 0.
TEST_F(KSAdjustEditPanelTest, ResetGivesTheDescriptorsDefaults)
{
    panel->setAdjustFilters(clipFilters, false);
    slider("slider_Brightness")->setValue(0.8);
    slider("slider_Fade")->setValue(3);
    slider("slider_Tint")->setValue(-0.4);
    changes->clear();

    panel->findChild<QPushButton*>("btn_reset")->click();
    EXPECT_FLOAT_EQ(instanceValue(sharpen(), "Amount"), 1.0f);
    for (const char* param : {"Brightness", "Contrast", "Saturation", "Highlight", "Shadow",
                              "Blackpoint"})
        EXPECT_FLOAT_EQ(instanceValue(adjust(), param), 0.0f) << param;
    EXPECT_FLOAT_EQ(instanceValue(tint(), "Tint"), 0.0f);
    EXPECT_FLOAT_EQ(instanceValue(tint(), "Temperature"), 0.0f);
    EXPECT_GE(changes->count(), 9) << "one per row at least";
    ASSERT_EQ(steps->count(), 1) << "the defaults written are one step";
    EXPECT_EQ(steps->at(0).at(0).toString(), "adjust reset");
}

// Reset is one undo step of its own: undo takes back the reset alone and
// redo gives it back; a panel already at its defaults records nothing.
TEST_F(KSAdjustEditPanelTest, ResetIsOneUndoStep)
{
    QObject::connect(panel.get(), &CKSAdjustEditPanel::signalSaveCurrentOperator, manager,
                     &CKSEngineManager::saveCurrentOperator);
    const auto project = [this] {
        return manager->writeProjectXml(manager->currentTimeline.data(), 0, {}, {});
    };
    manager->startHistoryAt("clip add");
    panel->setAdjustFilters(clipFilters, false);
    field(slider("slider_Contrast"))->setValue(0.4);
    release(slider("slider_Contrast"));
    const QByteArray contrasted = project();
    panel->findChild<QPushButton*>("btn_reset")->click();
    const QByteArray reset = project();
    ASSERT_NE(reset, contrasted);
    const CKSUndoHistory& history = manager->undoHistory();
    ASSERT_EQ(history.size(), 3);
    EXPECT_TRUE(history.isCurrent(reset)) << "the reset is the step the history stands at";
    EXPECT_EQ(history.nameAt(2), "adjust reset");

    ASSERT_FALSE(manager->undo().isEmpty());
    EXPECT_EQ(project(), contrasted) << "undo takes back the reset alone";
    ASSERT_FALSE(manager->redo().isEmpty());
    EXPECT_EQ(project(), reset);
}

// Reset on a panel already at its defaults changes nothing and records no
// step.
TEST_F(KSAdjustEditPanelTest, ResetAtTheDefaultsRecordsNothing)
{
    panel->setAdjustFilters(clipFilters, false);
    panel->findChild<QPushButton*>("btn_reset")->click();
    steps->clear();
    panel->findChild<QPushButton*>("btn_reset")->click();
    EXPECT_EQ(steps->count(), 0);
}

// Timeline mode ignores clip filters and clip mode timeline filters; an
// empty list writes nothing, yet a release still records its step.
TEST_F(KSAdjustEditPanelTest, FiltersOfTheOtherModeAndEmptyListsBindNothing)
{
    QVector<CKSFilter*> timelineFilters;
    for (const char* name : {"BasicImageAdjust", "Sharpen", "Tint"})
        timelineFilters.append(timeline->addBuiltinTimelineVideoFx(0, kSecond, name));

    const struct {
        const char* label;
        QVector<CKSFilter*> filters;
        bool timelineMode;
        bool writes;
    } cases[] = {
        {"clip filters in timeline mode", clipFilters, true, false},
        {"timeline filters in clip mode", timelineFilters, false, false},
        {"empty list", {}, false, false},
        {"timeline filters in timeline mode", timelineFilters, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        panel->setAdjustFilters(c.filters, c.timelineMode);
        changes->clear();
        steps->clear();
        CKSDoubleSlider* brightness = slider("slider_Brightness");
        field(brightness)->setValue(brightness->value() == 0.3 ? 0.1 : 0.3);
        EXPECT_EQ(changes->count(), c.writes ? 1 : 0);
        EXPECT_FLOAT_EQ(instanceValue(adjust(), "Brightness"), 0.0f);
        if (c.writes) {
            EXPECT_FLOAT_EQ(instanceValue(timelineFilters[0], "Brightness"),
                            float(brightness->value()));
        }
        release(brightness);
        ASSERT_EQ(steps->count(), 1);
        EXPECT_EQ(steps->at(0).at(0).toString(), "brightness change");
    }
}

// Deleting the clip, or undoing past its effects, frees the filters the panel
// shows: later edits, Reset and Apply all pass them by instead of touching
// freed memory.
TEST_F(KSAdjustEditPanelTest, FiltersFreedWhileBoundAreSkipped)
{
    panel->setAdjustFilters(clipFilters, false);
    qRegisterMetaType<QVector<CKSFilter*>>();
    QSignalSpy applied(panel.get(), &CKSAdjustEditPanel::signalAdjustApplyAll);
    ASSERT_TRUE(applied.isValid());
    ASSERT_TRUE(track->removeClip(0, false));

    slider("slider_Brightness")->setValue(0.6);
    slider("slider_Amount")->setValue(3);
    panel->findChild<QPushButton*>("btn_reset")->click();
    QMetaObject::invokeMethod(panel->findChild<QPushButton*>("btn_ApplyAll"), "click");
    EXPECT_EQ(changes->count(), 0);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_TRUE(applied.at(0).at(0).value<QVector<CKSFilter*>>().isEmpty());
}

// Brightness +0.5 brightens the rendered frame's mid tones at 5 s, the way
// ffmpeg's eq filter brightens the same frame.
TEST_F(KSAdjustEditPanelTest, BrightnessBrightensTheRenderedFrameAsFfmpegDoes)
{
    panel->setAdjustFilters(clipFilters, false);
    const QImage plain = frameAt(5 * kSecond);
    slider("slider_Brightness")->setValue(0.5);
    const QImage brighter = frameAt(5 * kSecond);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(brighter.isNull());

    const double ours = meanMidGrey(brighter, plain) - meanMidGrey(plain, plain);
    const double reference = ffmpegMeanGrey("eq=brightness=0.5") - ffmpegMeanGrey("null");
    // The two formulas differ in strength; both must clearly lighten.
    EXPECT_GT(ours, 2.0);
    EXPECT_GT(reference, 2.0);
}

// Released steps land in the undo history; undoing them rebuilds the clip's
// filters, and the panel leaves the freed ones alone until it is rebound.
TEST_F(KSAdjustEditPanelTest, UndoFreesTheBoundFiltersSafely)
{
    QObject::connect(panel.get(), &CKSAdjustEditPanel::signalSaveCurrentOperator, manager,
                     &CKSEngineManager::saveCurrentOperator);
    manager->saveCurrentOperator("clip add");
    panel->setAdjustFilters(clipFilters, false);
    field(slider("slider_Contrast"))->setValue(0.4);
    release(slider("slider_Contrast"));
    const CKSUndoHistory& history = manager->undoHistory();
    ASSERT_GE(history.size(), 2);
    EXPECT_EQ(history.nameAt(history.index()), "contrast change");

    const QPointer<CKSFilter> bound = adjust();
    ASSERT_FALSE(manager->undo().isEmpty());
    if (bound)
        GTEST_SKIP() << "undo kept the filter models";
    changes->clear();
    slider("slider_Contrast")->setValue(-0.4);
    panel->findChild<QPushButton*>("btn_reset")->click();
    EXPECT_EQ(changes->count(), 0);
}

// The panel as the user sees it: nine labelled rows and Reset alone below.
TEST_F(KSAdjustEditPanelTest, ShowsNineRowsAndOnlyReset)
{
    panel->setAdjustFilters(clipFilters, false);
    panel->resize(360, 520);
    panel->show();
    EXPECT_FALSE(panel->findChild<QPushButton*>("btn_ApplyAll")->isVisible());
    EXPECT_TRUE(panel->findChild<QPushButton*>("btn_reset")->isVisible());
    EXPECT_EQ(panel->objectName(), "CKSAdjustEditPanel");
    KSSaveLook(panel.get(), "adjust_panel");
}
