// The crop dialog over a real live window: these cases run in a child under
// Xvfb with openbox and the toolkit drawing through EGL, on clips made by the
// ffmpeg tool, in a 1280 x 720 project.
#include "app/panels/crop/KSCropWidget.h"
#include "app/panels/crop/KSCropLabel.h"
#include "app/player/KSPrograssSlider.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/app/support/KSCropDialogAnswer.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkLumaPlanes.h"
#include "tests/support/EkTestTimes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// This suite has a name of its own that the pattern does not match, so the parent case is not
// among the cases it starts. Outside such a child, the cases below skip themselves.
TEST(KSCropWidgetXvfb, DialogCasesRunUnderAnXServer)
{
    KSRunXvfbChildren("KSCropWidgetTest.*", 12, true, "1920x1080x24");
}

// Holds a project timeline and at most one dialog. A case usually places a clip, opens the dialog
// on it, sets a rectangle on the canvas, clicks OK and then reads back what was written to the
// clip's effects.
class KSCropWidgetTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // Skipping in SetUp() keeps the test body from running, but GoogleTest still calls
        // TearDown(), which therefore repeats this check before it touches the manager.
        if (!KSInXvfbChild())
            GTEST_SKIP() << "run under Xvfb by its parent case";
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        project = manager->createDefaultTimeline();
        ASSERT_NE(project, nullptr);
    }
    void TearDown() override
    {
        if (!KSInXvfbChild())
            return;
        // The dialog goes first, while the manager it works with is still running.
        dialog.reset();
        manager->stop(0);
        KSEngineManagerFixture::TearDown();
    }

    // Places the file on a new video track with the raw fx the timeline gives
    // every placed clip.
    CKSVideoClip* placeClip(const QString& path, CKSVideoTrack* track = nullptr)
    {
        // Without a track each clip gets a new one. Passing the same track twice puts the clips
        // one after the other, which the playhead case relies on.
        if (!track)
            track = project->appendVideoTrack();
        auto* clip = dynamic_cast<CKSVideoClip*>(track->appendClip(path));
        EXPECT_NE(clip, nullptr) << path.toStdString();
        if (!clip)
            return nullptr;
        // Two of the effects are called "Transform 2D", so the name alone does not identify them;
        // the attachment "default" or "forMirror" tells them apart, and rawFx() searches by both.
        for (const char* name :
             {"BasicImageAdjust", "Sharpen", "Tint", "Transform 2D", "Mask Generator"})
            clip->appendBuiltinRawFx(name)->setAttachment("default", "true");
        clip->appendBuiltinRawFx("Transform 2D")->setAttachment("forMirror", "true");
        return clip;
    }
    // The dialog shown on the clip once it has placed its rectangles.
    CKSCropWidget* open(CKSVideoClip* clip)
    {
        // The new dialog is constructed before the assignment destroys the previous one, but the
        // old one is gone before the clip is set. Pointers taken from an earlier dialog or its
        // children are invalid from here on.
        dialog = std::make_unique<CKSCropWidget>();
        dialog->setClip(clip);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Being exposed is not enough: the rectangles are placed later, from the event loop, and a
        // case that set its own crop before that could have it overwritten. A non-empty crop
        // rectangle is the sign that this has happened.
        EXPECT_TRUE(waitFor([&] { return !dialog->canvas()->getCropRect().isEmpty(); }));
        return dialog.get();
    }
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 20000)
    {
        return EkProcessEventsUntil(condition, milliseconds);
    }
    template <class Widget>
    Widget* child(const char* name) const
    {
        // Looks the child up by object name and type, and yields null if either does not match, so
        // renaming a widget in the dialog shows up here.
        return dialog->findChild<Widget*>(name);
    }
    QString currentTime() const { return child<QLabel>("label_text_color")->text(); }
    void clickOk() { child<QPushButton>("btn_cropOk")->click(); }

    static CKSVideoClipFilter* rawFx(CKSVideoClip* clip, const char* name, const char* key)
    {
        // Returns null when no effect has both the name and the attachment. Callers use the result
        // unchecked, so they need a clip that came from placeClip().
        for (int i = 0; i < clip->rawFxCount(); ++i) {
            CKSVideoClipFilter* fx = clip->getRawFxByIndex(i);
            if (fx->name().toQString() == name && fx->getAttachment(key) == "true")
                return fx;
        }
        return nullptr;
    }
    static std::vector<float> regionPoints(CKSVideoClip* clip)
    {
        CEkMaskGeneratorRegionInfo* regions = nullptr;
        rawFx(clip, "Mask Generator", "default")->getRegionInfo("Region Info", &regions);
        std::vector<float> points;
        // A clip that was never cropped has no region and gives an empty list, which is how the
        // rejected cases prove that nothing was written. The points are copied before the release,
        // because the region object must not be used after it.
        if (regions && !regions->regions().empty())
            points = regions->regions().front().points;
        if (regions)
            regions->release();
        return points;
    }
    // The clip's positioner and crop as OK writes them: anchor, translation,
    // scale, the mirror's anchor and the crop translation and scale.
    struct SPlacement {
        // placementOf() fills these by position. They are all doubles, so a changed order here
        // would still compile and quietly swap values.
        double anchorX, anchorY, transX, transY, scale, mirrorX, mirrorY, cropX, cropY, cropScale;
    };
    static SPlacement placementOf(CKSVideoClip* clip)
    {
        CKSVideoClipFilter* p = clip->getPositionerFx();
        // OK has to keep the mirror's anchor equal to the positioner's, which expectPlacement()
        // checks.
        CKSVideoClipFilter* mirror = rawFx(clip, "Transform 2D", "forMirror");
        return {p->getFloatVal("Anchor X"),     p->getFloatVal("Anchor Y"),
                p->getFloatVal("Trans X"),      p->getFloatVal("Trans Y"),
                p->getFloatVal("Scale X"),      mirror->getFloatVal("Anchor X"),
                mirror->getFloatVal("Anchor Y"), clip->getCropTranslation().x(),
                clip->getCropTranslation().y(), clip->getCropScale()};
    }
    // The live window maps through the bounds of the frame it shows once one
    // has arrived, and a frame fitted to the window rounds them up to 0.2 %
    // off the canvas: results hold within that (about 2 file pixels).
    static constexpr double kNormalisedTolerance = 0.003;
    static constexpr double kPixelTolerance = 2.5;
    // Only the anchor and the scale are compared with the caller's numbers, within the tolerances.
    // The other values are compared with the anchor and scale really written, at float precision,
    // so a mismatch between them is not hidden by the tolerance. This holds only for a clip with
    // no translation or scale of its own; otherwise those are added in.
    static void expectPlacement(CKSVideoClip* clip, double ax, double ay, double scale)
    {
        const SPlacement p = placementOf(clip);
        EXPECT_NEAR(p.anchorX, ax, kPixelTolerance);
        EXPECT_NEAR(p.anchorY, ay, kPixelTolerance);
        EXPECT_FLOAT_EQ(p.transX, -p.anchorX);
        EXPECT_FLOAT_EQ(p.transY, -p.anchorY);
        EXPECT_NEAR(p.scale, scale, kNormalisedTolerance * scale);
        EXPECT_FLOAT_EQ(p.mirrorX, p.anchorX);
        EXPECT_FLOAT_EQ(p.mirrorY, p.anchorY);
        EXPECT_FLOAT_EQ(p.cropX, -p.anchorX);
        EXPECT_FLOAT_EQ(p.cropY, -p.anchorY);
        EXPECT_FLOAT_EQ(p.cropScale, p.scale);
    }
    static void expectPoints(const std::vector<float>& points, const std::vector<float>& expected)
    {
        // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only
        // this helper, and the calling case goes on.
        ASSERT_EQ(points.size(), expected.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i], expected[i], kNormalisedTolerance) << i;
    }

    // The test media, made once per process: 10 s of testsrc2 with a tone,
    // its colours tagged BT.709 so that every decoder reads them alike.
    static QString media(const std::string& name, const char* size)
    {
        // Runs on the first call only: it clears files left by an earlier run, and later calls in
        // the same process share the folder.
        static const std::string mediaFolder = [] {
            const std::string path = EkTestBinaryDir() + "/work/KSCropWidgetTest.media";
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
            return path;
        }();
        const std::string path = mediaFolder + "/" + name;
        // The name alone decides whether a file is reused, so two sizes need two names.
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(KSRunFfmpeg(std::string("-f lavfi -i testsrc2=s=") + size +
                                    ":r=25:d=10 -f lavfi -i sine=d=10"
                                    " -vf scale=out_color_matrix=bt709 -colorspace bt709"
                                    " -color_primaries bt709 -color_trc bt709 -c:v libx264"
                                    " -preset ultrafast -pix_fmt yuv420p -c:a aac '" + path +
                                    "'"));
        }
        return QString::fromStdString(path);
    }
    static QString makeWide() { return media("wide.mp4", "1920x1080"); }
    // The part of the dialog's video area, given in fractions of it.
    QRectF partOfVideo(const QRectF& part) const
    {
        // Needs an open dialog. On a video area of (0, 0, 880, 495) the part {0.5, 0, 0.5, 1}
        // becomes (440, 0, 440, 495).
        const QRectF v = dialog->canvas()->videoRect();
        return QRectF(v.left() + part.left() * v.width(), v.top() + part.top() * v.height(),
                      part.width() * v.width(), part.height() * v.height());
    }

    CKSTimeline* project = nullptr;
    std::unique_ptr<CKSCropWidget> dialog;
};

TEST_F(KSCropWidgetTest, FilesShowFittedIntoTheCropTimelineWithQuarterTurnsApplied)
{
    const QString wide = makeWide();
    const std::string turned = folder + "/turned.mp4";
    // The streams are copied, so the pictures stay 1920 x 1080 and only the rotation tag changes.
    // The dialog has to swap the sides itself to arrive at the same numbers as for the tall file.
    ASSERT_TRUE(KSRunFfmpeg("-i '" + wide.toStdString() +
                            "' -c copy -metadata:s:v:0 rotate=90 '" + turned + "'"));
    // The tall picture fits 720 high, which makes it 720 * 1080 / 1920 = 405 wide. In the view it
    // is 495 high and 278.4375 wide, starting at (880 - 278.4375) / 2 = 300.78125.
    const struct {
        QString path;
        QSize videoSize;
        QRectF videoRect;
    } cases[] = {
        {wide, {1280, 720}, {0, 0, 880, 495}},  // the view, within a pixel
        {media("tall.mp4", "1080x1920"), {405, 720}, {300.78125, 0, 278.4375, 495}},
        {QString::fromStdString(turned), {405, 720}, {300.78125, 0, 278.4375, 495}},
    };
    for (const auto& c : cases) {
        open(placeClip(c.path));
        EXPECT_EQ(dialog->videoSize(), c.videoSize) << c.path.toStdString();
        const QRectF crop = dialog->canvas()->getCropRect();
        // Until the first frame arrives the live window maps through bounds
        // rounded to 0.2 % of the view, so a side may differ by that much.
        const auto near = [](double side) { return std::max(1.0, 0.0025 * side); };
        EXPECT_NEAR(crop.left(), c.videoRect.left(), near(c.videoRect.width()))
            << c.path.toStdString();
        EXPECT_NEAR(crop.top(), c.videoRect.top(), near(c.videoRect.height()))
            << c.path.toStdString();
        EXPECT_NEAR(crop.width(), c.videoRect.width(), near(c.videoRect.width()))
            << c.path.toStdString();
        EXPECT_NEAR(crop.height(), c.videoRect.height(), near(c.videoRect.height()))
            << c.path.toStdString();
        // The sides may be a little off, but both by the same amount, so the centre is held much
        // tighter and a shifted picture still fails.
        EXPECT_NEAR(crop.center().x(), 440, 0.01) << c.path.toStdString();
        // Before the user touches anything, the crop is the whole video area.
        EXPECT_EQ(dialog->canvas()->videoRect(), crop);
        KSSaveLook(dialog.get(), "crop_dialog_" + QFileInfo(c.path).baseName());
    }
}

TEST_F(KSCropWidgetTest, OkWritesTheCropToTheMaskTheTransformsAndThePositioner)
{
    const QString wide = makeWide();
    // Parts of the video area, as fractions of its width and height.
    const struct {
        // The points run top left, top right, bottom right, bottom left, from -1 to 1 with y
        // pointing up. The anchor is the centre of the part in file pixels from the centre of the
        // 1920 x 1080 picture: the right half gives 480, the top left quarter (-480, 270). The
        // scale makes the part fit the frame again: the right half already has the full height and
        // stays at 1, the quarter needs 2.
        QRectF part;
        std::vector<float> points;
        double anchorX, anchorY, scale;
    } cases[] = {
        {{0, 0, 1, 1}, {-1, 1, 1, 1, 1, -1, -1, -1}, 0, 0, 1},
        {{0.5, 0, 0.5, 1}, {0, 1, 1, 1, 1, -1, 0, -1}, 480, 0, 1},
        {{0, 0, 0.5, 0.5}, {-1, 1, 0, 1, 0, 0, -1, 0}, -480, 270, 2},
    };
    for (const auto& c : cases) {
        CKSVideoClip* clip = placeClip(wide);
        // partOfVideo() reads the dialog that open() creates in the same statement. This relies on
        // C++17, which evaluates the object expression before the arguments.
        open(clip)->canvas()->setCropRect(partOfVideo(c.part));
        clickOk();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        expectPoints(regionPoints(clip), c.points);
        CKSVideoClipFilter* mask = rawFx(clip, "Mask Generator", "default");
        EXPECT_TRUE(mask->fxInstance()->getBooleanVal("Keep RGB"));
        EXPECT_EQ(mask->getStringVal("Coordinate System"), "ndc");
        expectPlacement(clip, c.anchorX, c.anchorY, c.scale);
        if (c.anchorX == -480)
            KSSaveLook(dialog.get(), "crop_dialog_quarter");
    }
}

TEST_F(KSCropWidgetTest, TurningZoomsThePreviewAndOkWritesTheTurnAndResetUndoesIt)
{
    CKSVideoClip* clip = placeClip(makeWide());
    open(clip);
    auto* angle = child<CKSDoubleSlider>("slider_angle");
    // The zoom is the least that leaves no empty corner when a 16:9 picture is turned: cos(a) +
    // 16/9 * sin(a), with a taken without its sign. For 30 degrees that is 0.8660 + 0.8889 =
    // 1.7549, for 90 it is 16/9. The last case goes back to 0, so the ratio part below starts
    // unturned.
    const struct {
        double angle, zoom;
    } cases[] = {{30, 1.7549}, {90, 1.7778}, {-30, 1.7549}, {0, 1}};
    for (const auto& c : cases) {
        angle->setValue(c.angle);
        EXPECT_NEAR(dialog->rotationZoom(), c.zoom, 0.0005) << c.angle;
        EXPECT_NEAR(dialog->previewTransform()->getFloatVal("Rotation"), c.angle, 1e-3);
        EXPECT_NEAR(dialog->previewTransform()->getFloatVal("Scale Y"), c.zoom, 0.0005);
    }

    auto* ratio = child<QComboBox>("comboBox");
    ratio->setCurrentIndex(ratio->findText("1:1"));
    const QRectF video = dialog->canvas()->videoRect();
    // The largest square in a wide picture has the video's height as its side.
    EXPECT_EQ(dialog->canvas()->getCropRect().size(), QSizeF(video.height(), video.height()));
    angle->setValue(30);
    // Reset brings back the whole area and angle 0 but leaves the ratio choice alone, so the box
    // still says 1:1 while the rectangle is no longer square.
    child<QPushButton>("btn_reset")->click();
    EXPECT_EQ(dialog->canvas()->getCropRect(), video);
    EXPECT_EQ(angle->value(), 0);
    EXPECT_FLOAT_EQ(dialog->rotationZoom(), 1);
    EXPECT_EQ(ratio->currentText(), "1:1");

    angle->setValue(30);
    QTest::qWait(1000);  // for a person to see the turned frame
    KSSaveLook(dialog.get(), "crop_dialog_turned");
    clickOk();
    // The turn belongs in the default transform; the mirror's transform has the same name and must
    // not be picked here.
    CKSVideoClipFilter* turn = rawFx(clip, "Transform 2D", "default");
    EXPECT_NEAR(turn->getFloatVal("Rotation"), 30, 1e-3);
    EXPECT_NEAR(turn->getFloatVal("Scale X"), 1.7549, 0.0005);
    EXPECT_NEAR(turn->getFloatVal("Scale Y"), 1.7549, 0.0005);

    // Reopened, the dialog starts from the written turn.
    open(clip);
    EXPECT_NEAR(child<CKSDoubleSlider>("slider_angle")->value(), 30, 1e-3);
    EXPECT_NEAR(dialog->rotationZoom(), 1.7549, 0.0005);
}

TEST_F(KSCropWidgetTest, ReturnAfterTypingAnAngleTakesTheCropAsOkDoes)
{
    CKSVideoClip* clip = placeClip(makeWide());
    const QRectF chosen(220.4, 61.8, 410.3, 300.2);
    open(clip)->canvas()->setCropRect(chosen);
    auto* field = child<CKSDoubleSlider>("slider_angle")->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // A widget gets keyboard focus only in the active window, so this comes before setFocus().
    dialog->activateWindow();
    field->setFocus();
    // Selects the old text so that the typed digits replace it instead of being added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "15");
    QTest::keyClick(field, Qt::Key_Return);
    // No button is clicked: Return alone has to commit the typed angle and then accept the dialog.
    EXPECT_TRUE(waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_NEAR(rawFx(clip, "Transform 2D", "default")->getFloatVal("Rotation"), 15, 1e-3);
    // Four corners with two coordinates each, so the crop was written along with the angle.
    EXPECT_EQ(regionPoints(clip).size(), 8u);
}

TEST_F(KSCropWidgetTest, ReopeningShowsTheSameRectangleAndKeepsTheClipsOwnPlacement)
{
    CKSVideoClip* clip = placeClip(makeWide());
    // The user's own placement, which a crop has to build on and not replace.
    clip->getPositionerFx()->setFloatVal("Trans X", 100);
    clip->getPositionerFx()->setFloatVal("Scale X", 0.5);
    const QRectF chosen(220.4, 61.8, 410.3, 300.2);
    open(clip)->canvas()->setCropRect(chosen);
    clickOk();
    const SPlacement first = placementOf(clip);
    // The crop's share is added to the clip's own translation and multiplied into its own scale.
    EXPECT_FLOAT_EQ(first.transX, 100 - first.anchorX);
    EXPECT_FLOAT_EQ(first.scale, 0.5f * float(first.cropScale));

    open(clip);
    const QRectF shown = dialog->canvas()->getCropRect();
    // The rectangle is rebuilt from the stored points, hence the tolerance of one pixel.
    EXPECT_NEAR(shown.left(), chosen.left(), 1);
    EXPECT_NEAR(shown.top(), chosen.top(), 1);
    EXPECT_NEAR(shown.right(), chosen.right(), 1);
    EXPECT_NEAR(shown.bottom(), chosen.bottom(), 1);
    // Set again so that both rounds write the same rectangle and not the slightly shifted one read
    // back.
    dialog->canvas()->setCropRect(chosen);
    clickOk();
    const SPlacement second = placementOf(clip);
    // The second OK must take out the first crop's share before adding its own. The chosen centre
    // lies about 31.5 file pixels left of the middle, so the translation is near 131.5 both times;
    // adding the share twice would give about 163.
    EXPECT_NEAR(second.transX, first.transX, kPixelTolerance);
    EXPECT_NEAR(second.transY, first.transY, kPixelTolerance);
    EXPECT_NEAR(second.scale, first.scale, kNormalisedTolerance);
    EXPECT_FLOAT_EQ(second.scale, 0.5f * float(second.cropScale));
}

TEST_F(KSCropWidgetTest, ThePreviewStartsAtThePlayheadInsideTheClipElseAtItsStart)
{
    const QString wide = makeWide();
    CKSVideoTrack* track = project->appendVideoTrack();
    CKSVideoClip* first = placeClip(wide, track);
    CKSVideoClip* second = placeClip(wide, track);
    // The clips lie at 0 to 10 s and 10 to 20 s, so 12 s is outside the first one and 2 s into the
    // second.
    ASSERT_TRUE(manager->seekTimeline(project, 12 * kSecond, 0,
                                      CEkStreamingContext::kSeekWithoutLiveWindow));
    ASSERT_EQ(manager->getTimelineCurrentPosition(project), 12 * kSecond);

    open(first);
    EXPECT_EQ(dialog->position(), 0);
    EXPECT_EQ(currentTime(), "00:00:00");
    EXPECT_EQ(child<QLabel>("label_duration")->text(), "00:00:10");
    open(second);
    EXPECT_EQ(dialog->position(), 2 * kSecond);
    EXPECT_EQ(currentTime(), "00:00:02");
    auto* slider = child<CKSPrograssSlider>("slider_prograss");
    // The slider counts milliseconds: 10 s is 10000 and 2 s is 2000.
    EXPECT_EQ(slider->maximum(), 10000);
    EXPECT_EQ(slider->value(), 2000);
}

// The crop timeline plays the whole file; the preview shows the frame the
// clip shows at its position, past its trim and under its speed (a freeze
// clip its one frame), and so does the slider.
TEST_F(KSCropWidgetTest, ThePreviewShowsTheClipsOwnFrames)
{
    // The file position is the trim plus the speed times the position in the clip: 3 + 1 * 2 = 5 s
    // when trimmed, 1 + 2 * 1.5 = 4 s at twice the speed. A frozen clip stays at 7 s for both the
    // playhead and the slider.
    struct SCase {
        const char* what;
        int64_t trimIn;
        double speed;
        int64_t frozenAt; // -1: no freeze
        int64_t playheadInClip, filePosition, sliderInClip, sliderFilePosition;
    } cases[] = {
        {"trimmed", 3 * kSecond, 1.0, -1, 2 * kSecond, 5 * kSecond, kSecond, 4 * kSecond},
        {"trimmed at twice the speed", kSecond, 2.0, -1, 3 * kSecond / 2, 4 * kSecond, kSecond / 2,
         2 * kSecond},
        {"frozen", 3 * kSecond, 1.0, 7 * kSecond, 2 * kSecond, 7 * kSecond, kSecond, 7 * kSecond},
    };
    for (const SCase& c : cases) {
        CKSVideoClip* clip = placeClip(makeWide());
        ASSERT_EQ(clip->changeTrimInPoint(c.trimIn, true), c.trimIn) << c.what;
        clip->changeSpeed(c.speed, true);
        if (c.frozenAt >= 0) {
            clip->setFreezeFramePosition(c.frozenAt);
            clip->setClipFreezeFrameEnabled(true);
        }
        // The in point is read after the trim and the speed change, so the playhead is right
        // wherever they left the clip.
        ASSERT_TRUE(manager->seekTimeline(project, clip->getInPoint() + c.playheadInClip, 0,
                                          CEkStreamingContext::kSeekWithoutLiveWindow));
        open(clip);
        // The dialog's own position stays in clip time, while the crop timeline is at the matching
        // file time.
        EXPECT_EQ(dialog->position(), c.playheadInClip) << c.what;
        EXPECT_EQ(manager->getTimelineCurrentPosition(dialog->cropTimeline()), c.filePosition)
            << c.what;
        dialog->on_prograssValueChanged(c.sliderInClip);
        EXPECT_EQ(manager->getTimelineCurrentPosition(dialog->cropTimeline()), c.sliderFilePosition)
            << c.what;
        dialog.reset();
    }
}

TEST_F(KSCropWidgetTest, ClipsLongerThan36MinutesKeepTheirTimeOnTheSlider)
{
    const std::string path = folder + "/long.mp4";
    // One tiny grey frame per second keeps 41 minutes of video quick to make.
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i color=c=gray:s=64x36:r=1:d=2460 -c:v libx264 -preset "
                            "ultrafast -pix_fmt yuv420p '" + path + "'"));
    open(placeClip(QString::fromStdString(path)));
    auto* slider = child<CKSPrograssSlider>("slider_prograss");
    // 2460 s in milliseconds. In microseconds it would be 2460000000, beyond the 2147483647 that a
    // 32-bit int holds, which is reached after about 35.8 minutes.
    EXPECT_EQ(slider->maximum(), 2460000);
    EXPECT_EQ(child<QLabel>("label_duration")->text(), "00:41:00");
    // The user lets go of the handle at 40 minutes.
    slider->setValue(2400000);
    // Setting the value only moves the handle; the release marks the end of the user's drag. Qt
    // reports it with the button named but no longer among those held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(slider, &release);
    EXPECT_EQ(dialog->position(), 2400 * kSecond);
    EXPECT_EQ(currentTime(), "00:40:00");
}

TEST_F(KSCropWidgetTest, TheOwnerRecordsOneStepForAnAcceptedCropAndReleasesTheCropTimeline)
{
    CKSVideoClip* clip = placeClip(makeWide());
    const CKSUndoHistory& history = manager->undoHistory();
    const auto runWith = [&](const std::function<void(CKSCropWidget*)>& action) {
        // Has to exist before the call below and outlive it, since the action works on the dialog
        // which that call shows.
        const KSCropDialogAnswer answer(action);
        return runClipCropDialog(nullptr, clip);
    };

    const int steps = history.size();
    EXPECT_TRUE(runWith([](CKSCropWidget* shown) {
        const QRectF v = shown->canvas()->videoRect();
        shown->canvas()->setCropRect(QRectF(v.center().x(), v.top(), v.width() / 2, v.height()));
        shown->findChild<QPushButton*>("btn_cropOk")->click();
    }));
    ASSERT_EQ(history.size(), steps + 1);
    EXPECT_EQ(history.nameAt(history.index()), "clip crop operator");
    // The crop timeline must be let go after an accepted dialog and after a rejected one alike;
    // this is checked after each kind of ending.
    EXPECT_EQ(manager->cropTimeline()->engineTimeline(), nullptr);
    expectPoints(regionPoints(clip), {0, 1, 1, 1, 1, -1, 0, -1});

    // The close button and Escape both count as a rejection and must leave the history as it was.
    EXPECT_FALSE(runWith([](CKSCropWidget* shown) {
        shown->findChild<QPushButton*>("btn_cropClose")->click();
    }));
    EXPECT_FALSE(runWith([](CKSCropWidget* shown) {
        QTest::keyClick(shown, Qt::Key_Escape);
    }));
    EXPECT_EQ(history.size(), steps + 1);
    EXPECT_EQ(manager->cropTimeline()->engineTimeline(), nullptr);

    // The clip goes while the dialog is open: rejected, nothing recorded.
    CKSVideoTrack* track = project->getVideoTrackByIndex(1);
    // The clip is the only one on its track, hence index 0. The pointer to it is dangling
    // afterwards and is not used again.
    EXPECT_FALSE(runWith([&](CKSCropWidget*) { track->removeClip(0, false); }));
    EXPECT_EQ(history.size(), steps + 1);
    EXPECT_EQ(manager->cropTimeline()->engineTimeline(), nullptr);
    // A clip that is already gone.
    EXPECT_FALSE(runClipCropDialog(nullptr, nullptr));
    EXPECT_EQ(history.size(), steps + 1);
}

TEST_F(KSCropWidgetTest, BadFilesAndBadPlacementsEndRejectedWithNothingWritten)
{
    const QString wide = makeWide();
    const std::string garbage = folder + "/garbage.mp4";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is used.
    std::ofstream(garbage) << "this is not a video";
    const struct {
        const char* what;
        QString path;
        float cropScale;
        const char* logged;
    } cases[] = {
        {"missing file", QString::fromStdString(folder + "/missing.mp4"), 1,
         "path is not exists"},
        {"file that cannot be probed", QString::fromStdString(garbage), 1, nullptr},
        {"crop scale of 0", wide, 0, nullptr},
    };
    for (const auto& c : cases) {
        KSCapturedLog log;
        // The clip is made from a good file and only then pointed at the bad path, so the failure
        // comes up in the dialog and not while placing the clip.
        CKSVideoClip* clip = placeClip(wide);
        ASSERT_NE(clip, nullptr) << c.what;
        clip->currentPath = CEkString::fromQString(c.path);
        // These odd values, like the 7 below, are markers: any write by the dialog would change
        // them.
        clip->setCropTransform(QPointF(5, 6), c.cropScale);
        CKSVideoClipFilter* positioner = clip->getPositionerFx();
        positioner->setFloatVal("Trans X", 7);
        // open() is not used because it expects a crop rectangle to appear, which need not happen
        // here. For the same reason there is no condition to wait for, only a fixed time.
        dialog = std::make_unique<CKSCropWidget>();
        dialog->setClip(clip);
        dialog->show();
        QTest::qWait(400);
        // Set only for the missing file, the one case that is also expected to end up with no crop
        // timeline and no preview transform.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
            EXPECT_EQ(dialog->cropTimeline(), nullptr) << c.what;
            EXPECT_EQ(dialog->previewTransform(), nullptr) << c.what;
            // Reset without a preview transform does nothing.
            dialog->canvas()->setCropRect(QRectF(10, 10, 100, 100));
            child<QPushButton>("btn_reset")->click();
            EXPECT_EQ(dialog->canvas()->getCropRect(), QRectF(10, 10, 100, 100)) << c.what;
        }
        clickOk();
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.what;
        EXPECT_TRUE(regionPoints(clip).empty()) << c.what;
        EXPECT_EQ(positioner->getFloatVal("Trans X"), 7) << c.what;
        EXPECT_EQ(positioner->getFloatVal("Anchor X"), 0) << c.what;
        EXPECT_EQ(clip->getCropTranslation(), QPointF(5, 6)) << c.what;
        EXPECT_EQ(rawFx(clip, "Transform 2D", "default")->getFloatVal("Scale X"), 1) << c.what;
        const QByteArray document = manager->writeProjectXml(project, 0, {}, {});
        // A crop scale of 0 used as a divisor would give nan or inf. The quote after inf ties the
        // search to the end of an attribute value, so that words such as "info" do not match.
        EXPECT_FALSE(document.contains("nan")) << c.what;
        EXPECT_FALSE(document.contains("inf\"")) << c.what;
        dialog->releaseCropTimeline();
    }
}

TEST_F(KSCropWidgetTest, TheCroppedRightHalfIsPlacedAsFfmpegCropsScalesAndPadsIt)
{
    const QString wide = makeWide();
    CKSVideoClip* clip = placeClip(wide);
    // The crop is made by the clip's raw effects, so they have to be on for the rendered frame to
    // show it.
    clip->setRawVideoFxEnabled(true);
    open(clip)->canvas()->setCropRect(partOfVideo({0.5, 0, 0.5, 1}));
    clickOk();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    dialog.reset();

    const int64_t time = 2 * kSecond;
    const QImage render = manager->grabImageFromTimeline(project, time, 1, 1, 0);
    ASSERT_EQ(render.size(), QSize(1280, 720));
    const std::string reference = folder + "/reference.png";
    // Takes the right 960 x 1080, scales it to 640 x 720 and pads it with (1280 - 640) / 2 = 320
    // black columns on each side. The clip starts at 0, so second 2 of the file is second 2 of the
    // project.
    ASSERT_TRUE(KSRunFfmpeg("-ss 2 -i '" + wide.toStdString() +
                            "' -frames:v 1 -vf 'crop=960:1080:960:0,scale=-2:720,"
                            "pad=1280:720:(ow-iw)/2:0' '" + reference + "'"));
    const QImage expected(QString::fromStdString(reference));
    ASSERT_EQ(expected.size(), QSize(1280, 720));
    render.save(QString(EkBuildPath("EK_TEST_BINARY_DIR")) + "/look_crop_render_right_half.png");
    // The positioner places the right half in the middle of the frame and
    // the mask generator blacks out what lies beside it.
    EXPECT_GE(EkLumaPsnr(EkBt709Luma(render), EkBt709Luma(expected)), 30.0);
}

TEST_F(KSCropWidgetTest, TheTitleBarDragsTheFramelessDialog)
{
    open(placeClip(makeWide()));
    QWidget* title = child<QWidget>("widget_title");
    const QPoint start = dialog->pos();
    // The global position is worked out from where the dialog is when the event is sent, so the
    // same local point means another screen point once the dialog has moved.
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, title->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    send(QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {140, 30}, Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), start + QPoint(40, 20));
    send(QEvent::MouseButtonRelease, {140, 30}, Qt::NoButton);
    // With the button up, a further move must leave the dialog where it was dropped.
    send(QEvent::MouseMove, {200, 30}, Qt::NoButton);
    EXPECT_EQ(dialog->pos(), start + QPoint(40, 20));
    EXPECT_EQ(dialog->windowTitle(), "Frame");
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace
