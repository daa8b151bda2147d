#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/speed/KSBaseSpeedPanel.h"
#include "app/panels/speed/KSBezierCurveEditor.h"
#include "app/panels/speed/KSCurveSpeedWidget.h"
#include "app/panels/speed/KSSpeedCurveText.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/app/support/KSScrubbing.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/app/support/KSTimelineExport.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestTimes.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResource>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

const char* const kSpeedMontage =
    "(0.0,0.9)(-0.03,0.9)(0.03,0.9)(0.1,0.9)(0.07,0.9)(0.23,0.9)(0.5,7.0)(0.37,7.0)(0.57,7.0)"
    "(0.7,0.4)(0.63,0.4)(0.73,0.4)(0.8,1.0)(0.77,1.0)(0.87,1.0)(1.0,1.0)(0.93,1.0)(1.07,1.0)";

// A speed panel over a 10 s clip on its own track of the current timeline;
// the panel's speed changes are recorded as the edit panel container records
// them.
class KSSpeedEditPanelTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSTestApplication();
        registerEditMetaTypes();
        KSEngineManagerFixture::SetUp();
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        clip = track->appendClip(makeClip("clip.mp4", 10));
        ASSERT_NE(clip, nullptr);
        panel = new CKSSpeedEditPanel;
        QObject::connect(panel, &CKSSpeedEditPanel::signalSpeedChange, manager,
                         [this] { manager->saveCurrentOperator("speed change"); });
        panel->resize(445, 376);
        panel->show();
        panel->init();
        panel->setClip(clip);
        initialSteps = manager->undoHistory().size();
    }
    void TearDown() override
    {
        delete panel;
        KSEngineManagerFixture::TearDown();
    }

    // The x of every group, measured from the first to the last key point:
    // the engine keeps a curve in its own time unit.
    static QVector<double> relativeXs(const QString& curve)
    {
        QVector<double> xs;
        for (const QString& group : curve.split(')', Qt::SkipEmptyParts))
            xs.append(group.mid(1).section(',', 0, 0).toDouble());
        const double first = xs.value(0);
        const double span = xs.value(xs.size() - 3) - first;
        for (double& x : xs)
            x = (x - first) / span;
        return xs;
    }
    // Both strings hold the same key points and interior controls (the
    // engine pulls the outer controls of the end points onto the curve and
    // moves the others by a little).
    static bool sameCurve(const QString& a, const QString& b)
    {
        const QVector<double> left = relativeXs(a);
        const QVector<double> right = relativeXs(b);
        if (left.size() != right.size() ||
            KSSpeedCurveText::readKeyPoints(a, 500).size() !=
                KSSpeedCurveText::readKeyPoints(b, 500).size())
            return false;
        for (int i = 2; i + 3 < left.size(); ++i)
            if (std::abs(left[i] - right[i]) > 0.005)
                return false;
        const QVector<QPointF> keysA = KSSpeedCurveText::readKeyPoints(a, 500);
        const QVector<QPointF> keysB = KSSpeedCurveText::readKeyPoints(b, 500);
        for (int i = 0; i < keysA.size(); ++i)
            if ((keysA[i] - keysB[i]).manhattanLength() > 1e-3)
                return false;
        return true;
    }

    CKSIconItem* tile(const char* id) const
    {
        CKSListWidget* list = panel->presetList();
        for (int row = 0; row < list->count(); ++row) {
            auto* item = qobject_cast<CKSIconItem*>(list->itemWidget(list->item(row)));
            if (item && item->assetInfo().auxText == id)
                return item;
        }
        return nullptr;
    }
    void openCurvePage() const { panel->findChild<QPushButton*>("btn_CurveSpeed")->click(); }
    void choose(const char* id) const { emit tile(id)->itemClicked(); }
    CKSBezierCurveEditor* editor() const { return panel->curvePage()->editor(); }
    int steps() const { return manager->undoHistory().size() - initialSteps; }
    QString stepName(int fromEnd) const
    {
        const CKSUndoHistory& history = manager->undoHistory();
        return history.nameAt(history.size() - 1 - fromEnd);
    }
    QString label(const char* name) const { return panel->findChild<QLabel*>(name)->text(); }

    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
    CKSClip* clip = nullptr;
    CKSSpeedEditPanel* panel = nullptr;
    int initialSteps = 0;
};

} // namespace

TEST_F(KSSpeedEditPanelTest, ListsNoneAndTheSevenPresets)
{
    CKSListWidget* list = panel->presetList();
    ASSERT_EQ(list->count(), 8);
    const char* const ids[] = {"none", "custom", "montage", "heroTime", "bulletTime",
                               "jumperConnect", "FlashInto", "FlashOut"};
    for (int row = 0; row < 8; ++row) {
        auto* item = qobject_cast<CKSIconItem*>(list->itemWidget(list->item(row)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->assetInfo().auxText, ids[row]);
        EXPECT_EQ(CKSSpeedEditPanel::presetEnumFromName(ids[row]), row);
        EXPECT_EQ(list->item(row)->sizeHint(), QSize(60, 80));
    }
    EXPECT_EQ(panel->presetCurve("montage"), kSpeedMontage);
    EXPECT_EQ(panel->presetCurve("custom"), "");
    EXPECT_EQ(panel->presetCurve("unknown"), "");
}

TEST_F(KSSpeedEditPanelTest, OpeningTheCurvePageOfAConstantClipChangesNothing)
{
    openCurvePage();
    EXPECT_FALSE(panel->curvePage()->isVisible());
    EXPECT_EQ(panel->presetList()->selectedTile(), tile("none"));
    EXPECT_FALSE(clip->isVariableSpeed());
    EXPECT_EQ(steps(), 0);
}

TEST_F(KSSpeedEditPanelTest, MontageGivesTheClipSixKeyPointsAndOneStep)
{
    openCurvePage();
    choose("montage");
    ASSERT_TRUE(clip->isVariableSpeed());
    EXPECT_TRUE(panel->curvePage()->isVisible());
    EXPECT_EQ(editor()->keyPoints().size(), 6);
    EXPECT_TRUE(sameCurve(clip->getClipVariableSpeedCurvesString(), editor()->curveString()));
    EXPECT_EQ(clip->getAttachment("curve"), "montage");
    EXPECT_TRUE(clip->getKeepAudioPitch());
    const double meanSpeed = clip->getSpeed();
    EXPECT_GT(meanSpeed, 1.0);
    const int64_t duration = clip->getOutPoint() - clip->getInPoint();
    EXPECT_NEAR(double(duration), 10.0 * kSecond / meanSpeed, 10.0 * kSecond / meanSpeed * 1e-6);
    EXPECT_LE(std::llabs(clip->getInPoint() +
                         clip->getTimelinePosByClipPosCurvesVariableSpeed(clip->getTrimOut()) -
                         clip->getTimelinePosByClipPosCurvesVariableSpeed(clip->getTrimIn()) -
                         clip->getOutPoint()),
              1);
    EXPECT_EQ(label("label_time"), "10.00s");
    EXPECT_EQ(label("label_afterTime"), QString::number(10.0 / meanSpeed, 'f', 2) + "s");
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(stepName(0), "speed change");
}

TEST_F(KSSpeedEditPanelTest, NoneLeavesAFlatCurve)
{
    openCurvePage();
    choose("montage");
    choose("none");
    ASSERT_TRUE(clip->isVariableSpeed());
    EXPECT_FALSE(panel->curvePage()->isVisible());
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.0f);
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 10 * kSecond);
    for (const QPointF& point : editor()->keyPoints())
        EXPECT_EQ(point.y(), KSSpeedCurveText::kCentreY);
    EXPECT_EQ(clip->getAttachment("curve"), "none");
    EXPECT_EQ(steps(), 2);
}

// Opening the page shows the clip's curve in the editor, which is no edit
// of the user's: the clip keeps its curve, pitch and length, no step is
// recorded, and the tile the clip remembers is selected.
TEST_F(KSSpeedEditPanelTest, OpeningACurveClipShowsItsCurveWithoutChangingIt)
{
    // Key point 2's outgoing control sits at 0.52, not a third of the way
    // to the next key point as the editor writes it.
    ASSERT_TRUE(
        clip->changeCurvesVariableSpeed(QString(kSpeedMontage).replace("(0.57,", "(0.52,"), false));
    clip->setAttachment("curve", "bulletTime");
    const QString curve = clip->getClipVariableSpeedCurvesString();
    const int64_t out = clip->getOutPoint();
    ASSERT_NEAR(relativeXs(curve)[8], 0.52, 0.005);
    panel->setClip(clip);
    const int before = steps();
    openCurvePage();
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(clip->getClipVariableSpeedCurvesString(), curve);
    EXPECT_EQ(clip->getOutPoint(), out);
    EXPECT_FALSE(clip->getKeepAudioPitch());
    EXPECT_TRUE(panel->curvePage()->isVisible());
    EXPECT_EQ(KSSpeedCurveText::readKeyPoints(editor()->curveString(), 500).size(), 6);
    EXPECT_EQ(panel->presetList()->selectedTile(), tile("bulletTime"));
}

TEST_F(KSSpeedEditPanelTest, CurveResetAppliesTheLoadedCurveThenThePreset)
{
    openCurvePage();
    choose("heroTime");
    const QString preset = clip->getClipVariableSpeedCurvesString();
    editor()->setLinePosition(0.2);
    editor()->addKeyPoint();
    ASSERT_NE(clip->getClipVariableSpeedCurvesString(), preset);
    const int before = steps();
    panel->curvePage()->findChild<QPushButton*>("m_btnReset")->click();
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(clip->getClipVariableSpeedCurvesString(), preset);
}

TEST_F(KSSpeedEditPanelTest, CurveLineFollowsThePlayheadAndAsksForSeeks)
{
    openCurvePage();
    choose("montage");
    const int64_t inPoint = clip->getInPoint();
    const int64_t time = inPoint + 2 * kSecond;
    panel->updateCurrentTime(time);
    const double offset =
        double(clip->getClipPosByTimelinePosCurvesVariableSpeed(time) - clip->getTrimIn());
    EXPECT_NEAR(editor()->linePosition(), offset / (10.0 * kSecond) * editor()->width(), 1e-6);

    QVector<int64_t> seeks;
    QObject::connect(panel, &CKSSpeedEditPanel::signalTimeLineSeekChange,
                     [&seeks](int64_t time) { seeks.append(time); });
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(editor()->width() / 4, 118), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor(), &press);
    ASSERT_EQ(seeks.count(), 1);
    const double seekOffset = 0.25 * (editor()->width() / 4 * 4) / editor()->width() * 10 * kSecond;
    EXPECT_EQ(seeks[0],
              clip->getTimelinePosByClipPosCurvesVariableSpeed(clip->getTrimIn() +
                                                               int64_t(seekOffset)));
}

// The panel beside a live window that the engine shows the timeline in, so
// that the playhead can be moved.
class KSSpeedEditPanelPlayheadTest : public KSSpeedEditPanelTest {
protected:
    void SetUp() override
    {
        EkStandInContainer::install();
        KSSpeedEditPanelTest::SetUp();
        ASSERT_TRUE(manager->connectTimelineWithLiveWindow(timeline, liveWindow.widget()));
    }
    void TearDown() override
    {
        KSSpeedEditPanelTest::TearDown();
        EkInstallLiveWindowHooks({});
    }
    EkStandInWidget liveWindow;
};

// Each preset retimes the clip: the time line stands where the new curve
// maps the playhead, not where the previous curve did.
TEST_F(KSSpeedEditPanelPlayheadTest, ChoosingAPresetPutsTheCurveLineAtThePlayhead)
{
    openCurvePage();
    const int64_t time = clip->getInPoint() + 2 * kSecond;
    ASSERT_TRUE(manager->seekTimeline(timeline, time, 1, 0));
    ASSERT_EQ(manager->getTimelineCurrentPosition(timeline), time);
    for (const char* preset : {"montage", "custom", "bulletTime"}) {
        choose(preset);
        const double offset =
            double(clip->getClipPosByTimelinePosCurvesVariableSpeed(time) - clip->getTrimIn());
        EXPECT_NEAR(editor()->linePosition(), offset / (10.0 * kSecond) * editor()->width(), 1e-6)
            << preset;
    }
}

TEST_F(KSSpeedEditPanelTest, BasePageSetsAConstantSpeedAndResets)
{
    auto* multiple = panel->basePage()->findChild<CKSDoubleSpinBox*>("spinBox_multiple");
    EXPECT_EQ(multiple->value(), 1.0);
    multiple->setValue(2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(multiple, &release);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 5 * kSecond);
    EXPECT_EQ(steps(), 1);

    QSignalSpy named(panel, &CKSSpeedEditPanel::signalSaveCurrentOperator);
    panel->findChild<QPushButton*>("btn_reset")->click();
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.0f);
    EXPECT_TRUE(clip->getKeepAudioPitch());
    EXPECT_EQ(multiple->value(), 1.0);
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named[0][0].toString(), "speed reset change");
    EXPECT_EQ(steps(), 3);
    EXPECT_EQ(stepName(1), "speed change");
    EXPECT_EQ(stepName(0), "speed reset change");
}

// After a curve the base page holds the speed the curve gave: its next
// edit, the pitch switch, applies that one, not the speed from before.
TEST_F(KSSpeedEditPanelTest, AfterACurveTheBasePageHoldsTheCurvesSpeed)
{
    auto* multiple = panel->basePage()->findChild<CKSDoubleSpinBox*>("spinBox_multiple");
    multiple->setValue(2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(multiple, &release);
    ASSERT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    openCurvePage();
    choose("montage");
    choose("none");
    panel->findChild<QPushButton*>("btn_BaseSpeed")->click();
    EXPECT_EQ(multiple->value(), 1.0);
    panel->basePage()->findChild<QPushButton*>("btn_paraphonia")->click();
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.0f);
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 10 * kSecond);
}

// A multiple typed into its box is applied when the typing ends; leaving
// the box as shown applies nothing, not even where its one decimal rounds a
// curve's mean speed.
TEST_F(KSSpeedEditPanelTest, AMultipleTypedIntoItsBoxIsApplied)
{
    auto* multiple = panel->basePage()->findChild<CKSDoubleSpinBox*>("spinBox_multiple");
    QTest::keyClick(multiple, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(multiple, "2");
    QTest::keyClick(multiple, Qt::Key_Return);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 5 * kSecond);
    EXPECT_EQ(steps(), 1);

    QTest::keyClick(multiple, Qt::Key_Return);
    EXPECT_EQ(steps(), 1) << "the same multiple again";

    openCurvePage();
    choose("montage");
    panel->findChild<QPushButton*>("btn_BaseSpeed")->click();
    ASSERT_NE(multiple->value(), clip->getSpeed()) << "the box rounds the mean speed";
    const int curveSteps = steps();
    QTest::keyClick(multiple, Qt::Key_Return);
    EXPECT_TRUE(clip->isVariableSpeed());
    EXPECT_EQ(steps(), curveSteps);
}

TEST_F(KSSpeedEditPanelTest, ADestroyedClipIsSkipped)
{
    openCurvePage();
    choose("montage");
    const QPointer<CKSClip> watched(clip);
    ASSERT_TRUE(track->removeClip(0, false));
    ASSERT_TRUE(watched.isNull());
    choose("FlashOut");
    panel->updateCurrentTime(kSecond);
    panel->findChild<QPushButton*>("btn_BaseSpeed")->click();
    panel->findChild<QPushButton*>("btn_reset")->click();
    EXPECT_EQ(editor()->keyPoints().size(), 4);
}

// Without the presets file every tile gives the flat curve.
TEST_F(KSSpeedEditPanelTest, MissingPresetsGiveFlatCurves)
{
    CKSSpeedEditPanel fresh;
    fresh.init();
    KSCapturedLog log;
    Q_CLEANUP_RESOURCE(app);
    fresh.setClip(clip);
    Q_INIT_RESOURCE(app);
    EXPECT_TRUE(log.contains("speed json file failed!"));
    EXPECT_EQ(fresh.presetCurve("montage"), "");
    fresh.findChild<QPushButton*>("btn_CurveSpeed")->click();
    QSignalSpy changes(&fresh, &CKSSpeedEditPanel::signalSpeedChange);
    CKSListWidget* list = fresh.presetList();
    emit qobject_cast<CKSIconItem*>(list->itemWidget(list->item(2)))->itemClicked();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fresh.curvePage()->editor()->keyPoints().size(), 5);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.0f);
    // A later clip loads the presets that are there again.
    fresh.setClip(clip);
    EXPECT_EQ(fresh.presetCurve("montage"), kSpeedMontage);
}

// A broken presets file gives flat curves as a missing one does.
TEST_F(KSSpeedEditPanelTest, BrokenPresetsGiveFlatCurves)
{
    const std::string resources = folder + "/broken";
    ASSERT_EQ(std::system(("mkdir -p '" + resources + "/res'").c_str()), 0);
    QFile json(QString::fromStdString(resources + "/res/speed.json"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"json({"BezierCurve": [{"name": "m", "speedOriginal": "(0,2)(0,2)(1,3)")json");
    json.close();
    QFile qrc(QString::fromStdString(resources + "/broken.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
    qrc.write("<RCC><qresource prefix=\"/\"><file>res/speed.json</file></qresource></RCC>");
    qrc.close();
    const std::string packed = resources + "/broken.rcc";
    ASSERT_EQ(std::system(("'" + std::string(EkBuildPath("KS_RCC")) + "' -binary '" + resources +
                           "/broken.qrc' -o '" + packed + "'")
                              .c_str()),
              0);

    CKSSpeedEditPanel fresh;
    fresh.init();
    KSCapturedLog log;
    Q_CLEANUP_RESOURCE(app);
    ASSERT_TRUE(QResource::registerResource(QString::fromStdString(packed)));
    fresh.setClip(clip);
    QResource::unregisterResource(QString::fromStdString(packed));
    Q_INIT_RESOURCE(app);
    EXPECT_FALSE(log.contains("speed json parse success!"));
    for (const char* id : {"custom", "montage", "FlashOut"})
        EXPECT_EQ(fresh.presetCurve(id), "") << id;
}

// What a clip keeps is the tile's list id, whatever the language; a name
// stored in a translation reads back to the same tile.
TEST_F(KSSpeedEditPanelTest, TranslationsNeverChangeWhatIsStored)
{
    struct Translator : QTranslator {
        QString translate(const char* context, const char* text, const char*, int) const override
        {
            return QByteArray(context) == "CKSSpeedEditPanel" ? QString("~") + text : QString();
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    CKSSpeedEditPanel translated;
    translated.init();
    translated.setClip(clip);
    translated.findChild<QPushButton*>("btn_CurveSpeed")->click();
    CKSListWidget* list = translated.presetList();
    auto* montage = qobject_cast<CKSIconItem*>(list->itemWidget(list->item(2)));
    EXPECT_EQ(montage->assetInfo().name, "~montage");
    emit montage->itemClicked();
    EXPECT_EQ(clip->getAttachment("curve"), "montage");
    EXPECT_EQ(CKSSpeedEditPanel::presetEnumFromName("~montage"), 2);
    EXPECT_EQ(translated.presetCurve("~montage"), kSpeedMontage);

    clip->setAttachment("curve", "~FlashInto");
    translated.setClip(clip);
    EXPECT_EQ(list->selectedTile(), list->itemWidget(list->item(6)));
    QCoreApplication::removeTranslator(&translator);
}

// Every preset tile shows whole, its name included, at any width of the panel.
TEST_F(KSSpeedEditPanelTest, EveryPresetTileShowsWhole)
{
    openCurvePage();
    CKSListWidget* list = panel->presetList();
    for (int width : {445, 300, 700}) {
        SCOPED_TRACE(width);
        panel->resize(width, 600);
        QCoreApplication::processEvents();
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
        for (int row = 0; row < list->count(); ++row)
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row))))
                << row;
    }
}

TEST_F(KSSpeedEditPanelTest, LooksLikeTheSpeedTab)
{
    openCurvePage();
    choose("montage");
    panel->updateCurrentTime(clip->getInPoint() + 3 * kSecond);
    KSSaveLook(panel, "speed_panel_curve");
    panel->findChild<QPushButton*>("btn_BaseSpeed")->click();
    KSSaveLook(panel, "speed_panel_base");
    EXPECT_FALSE(KSGrabImage(panel).isNull());
}

// What the panel applied is what the engine exports: the file lasts as long
// as the clip's new duration.
TEST_F(KSSpeedEditPanelTest, ExportAfterBulletTimeLastsTheClipsNewDuration)
{
    openCurvePage();
    choose("bulletTime");
    const int64_t duration = clip->getOutPoint() - clip->getInPoint();
    ASSERT_LT(duration, 5 * kSecond);
    const std::string output = folder + "/bullet.mp4";
    ASSERT_TRUE(KSExportTimeline(manager, timeline, output, 360, clip->getInPoint(),
                                 clip->getOutPoint()));
    auto fields = EkProbeFields(output);
    EXPECT_NEAR(std::stod(fields["format.duration"]) * kSecond, double(duration), kSecond / 25.0);
}

// The parts of a split curve clip carry the halves of its curve, which the
// editor would write otherwise: selecting them on the open curve page
// leaves both parts, and the timeline's length, as the split made them.
TEST_F(KSSpeedEditPanelTest, SelectingThePartsOfASplitCurveClipKeepsTheirTimes)
{
    openCurvePage();
    choose("montage");
    const int64_t end = clip->getOutPoint();
    const int64_t cut = clip->getInPoint() + (end - clip->getInPoint()) * 2 / 5;
    ASSERT_TRUE(track->splitClip(0, cut));
    CKSClip* left = track->getClipByIndex(0);
    CKSClip* right = track->getClipByIndex(1);
    const int64_t seam = left->getTrimOut();
    const int before = steps();
    for (CKSClip* part : {left, right, left})
        panel->setClip(part);
    EXPECT_EQ(left->getOutPoint(), cut);
    EXPECT_EQ(right->getInPoint(), cut);
    EXPECT_EQ(right->getOutPoint(), end);
    EXPECT_EQ(left->getTrimOut(), seam);
    EXPECT_EQ(right->getTrimIn(), seam);
    EXPECT_EQ(steps(), before);
}

// A multiple dragged along its box is applied when let go, as one set with
// the slider is: the box must not show a speed the clip does not have.
TEST_F(KSSpeedEditPanelTest, AMultipleScrubbedAlongItsBoxIsApplied)
{
    auto* multiple = panel->basePage()->findChild<CKSDoubleSpinBox*>("spinBox_multiple");
    KSScrubNumberBox(multiple, 10);
    EXPECT_DOUBLE_EQ(multiple->value(), 2.0);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 5 * kSecond);
    EXPECT_EQ(steps(), 1);
}

// A time dragged along its box is applied once, when let go: one gesture is
// one step, not one per pixel.
TEST_F(KSSpeedEditPanelTest, ATimeScrubbedAlongItsBoxIsOneStep)
{
    auto* time = panel->basePage()->findChild<CKSDoubleSpinBox*>("spinbox_time");
    KSScrubNumberBox(time, 3, 3);
    ASSERT_GT(time->value(), 10.0);
    EXPECT_NEAR(clip->getSpeed(), 10.0 / time->value(), 1e-4);
    EXPECT_EQ(steps(), 1);
}
