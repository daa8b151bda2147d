// The player with a real live window: these cases run in a child under Xvfb
// with openbox, the toolkit drawing through EGL, and the engine's sound on
// its paced null device.
#include "app/browser/KSAssetDrag.h"
#include "app/panels/KSTimeText.h"
#include "app/player/KSPrograssSlider.h"
#include "engine/media/audio_output/EkAudioOutputTarget.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"
#include "tests/app/player/KSPlayerTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

class KSPlayerPanelLive : public KSPlayerPanelFixture {
protected:
    void SetUp() override
    {
        if (!KSInXvfbChild())
            GTEST_SKIP() << "run under Xvfb by its parent case";
        SEkAudioOutputTarget target;
        target.backend = EkAudioOutputPacedNull;
        target.recorder = played;
        EkSetAudioOutputTarget(target);
        KSPlayerPanelFixture::SetUp();
        reports = std::make_unique<KSPanelReports>(panel.get());
        ASSERT_EQ(manager->setStreamingContextCallback(reports.get()), 0);
        panel->resize(640, 450);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        if (!KSInXvfbChild())
            return;
        KSPlayerPanelFixture::TearDown();
        EkSetAudioOutputTarget({});
    }

    // Plays until the panel rests again, with the end reached.
    bool playsToTheEnd(int milliseconds)
    {
        const int ends = reports->ends;
        return waitFor([&] { return !panel->isPlaying() && reports->ends > ends; }, milliseconds);
    }
    // Polls, outside the event loop, until the engine has presented a frame
    // later than the time.
    bool engineMovesPast(CKSTimeline* timeline, int64_t time) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (manager->getTimelineCurrentPosition(timeline) <= time) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    QString labelText(QWidget* container) const
    {
        return container->findChild<QLabel*>("label_text_color")->text();
    }
    QWidget* buttonBar() const { return panel->findChild<QWidget*>("widget_btns"); }
    QString titleText() const
    {
        return panel->findChild<QWidget*>("widgetTitlePlayer")->findChild<QLabel*>()->text();
    }

    // Luma of ffmpeg's frame of the clip at the time, scaled to the size.
    std::vector<double> referenceLuma(const QString& clip, int64_t time, const QSize& size)
    {
        const std::string raw = folder + "/reference.rgb";
        EXPECT_TRUE(KSRunFfmpeg("-i '" + clip.toStdString() + "' -ss " +
                                std::to_string(double(time) / kSecond) + " -frames:v 1 -vf scale=" +
                                std::to_string(size.width()) + ":" +
                                std::to_string(size.height()) +
                                " -pix_fmt rgb24 -f rawvideo '" + raw + "'"));
        std::ifstream file(raw, std::ios::binary);
        const std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(file)), {});
        std::vector<double> luma;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            luma.push_back(0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2]);
        return luma;
    }
    static std::vector<double> lumaOf(const QImage& picture)
    {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        std::vector<double> luma;
        for (int y = 0; y < rgb.height(); ++y) {
            const uchar* row = rgb.constScanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                luma.push_back(0.299 * row[3 * x] + 0.587 * row[3 * x + 1] +
                               0.114 * row[3 * x + 2]);
        }
        return luma;
    }
    // The median over the rows of the largest step between neighbours.
    static double medianSharpestStep(const std::vector<double>& luma, int width)
    {
        std::vector<double> steps;
        for (size_t start = 0; start + width <= luma.size(); start += size_t(width)) {
            double sharpest = 0;
            for (size_t x = start + 1; x < start + width; ++x)
                sharpest = std::max(sharpest, std::fabs(luma[x] - luma[x - 1]));
            steps.push_back(sharpest);
        }
        if (steps.empty())
            return 0;
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        return steps[steps.size() / 2];
    }

    static double meanLumaDifference(const QImage& picture, const std::vector<double>& reference)
    {
        const std::vector<double> luma = lumaOf(picture);
        if (luma.size() != reference.size())
            return 255;
        double sum = 0;
        for (size_t i = 0; i < luma.size(); ++i)
            sum += std::fabs(luma[i] - reference[i]);
        return sum / double(reference.size());
    }

    // The live window comes to show the clip's frame drawn for its own size:
    // its luma is close to ffmpeg's frame at that size and its edges are as
    // sharp, where a picture drawn for a smaller window and enlarged is
    // blurred.
    bool showsTheClipSharply(const QString& clip)
    {
        CEkLiveWindowWidget* live = panel->liveWindow();
        const std::vector<double> reference =
            referenceLuma(clip, live->videoFrameStreamTime(), live->size());
        const double sharpest = medianSharpestStep(reference, live->width());
        return waitFor(
            [&] {
                const QImage picture = live->grabFramebuffer();
                return meanLumaDifference(picture, reference) < 6.0 &&
                       medianSharpestStep(lumaOf(picture), live->width()) > 0.85 * sharpest;
            },
            10000);
    }

    // The left channel of what the null device played, from 16-bit frames.
    std::vector<double> playedSamples(int* rate) const
    {
        std::vector<double> samples;
        for (const SEkPlayedAudioBuffer& buffer : played->buffers()) {
            if (buffer.format.sampleSize != 16 || buffer.format.channelCount < 1)
                continue;
            *rate = buffer.format.sampleRate;
            const auto* values = reinterpret_cast<const int16_t*>(buffer.bytes.data());
            const size_t channels = size_t(buffer.format.channelCount);
            for (size_t i = 0; i + channels <= buffer.bytes.size() / 2; i += channels)
                samples.push_back(values[i] / 32768.0);
        }
        return samples;
    }

    std::shared_ptr<CEkPlayedAudioRecorder> played = std::make_shared<CEkPlayedAudioRecorder>();
    std::unique_ptr<KSPanelReports> reports;
};

} // namespace

TEST(KSPlayerPanelLiveTest, UnderXvfbWithAWindowManager)
{
    if (KSInXvfbChild())
        GTEST_SKIP() << "the child runs the cases";
    KSRunXvfbChildren("KSPlayerPanelLive.*", 10, true);
}

// The timeline plays in the live window with its sound; positions move both
// time labels and the slider; the picture is the clip's frame; at the end
// the panel rests at the start with the duration on show.
TEST_F(KSPlayerPanelLive, PlaysWithSoundAndRestsAtTheStartAtTheEnd)
{
    const QString clip = makeToneClip("tone.mp4", "1920x1080", 10);
    panel->setCurrentTimeline(timelineWith(clip), 0);
    panel->syncRatioWithTimeline();
    ASSERT_EQ(panel->liveWindow()->size(), QSize(640, 360));
    EXPECT_EQ(labelText(buttonBar()), "00:00:00");

    QSignalSpy previewLine(panel.get(), &CKSPlayerPanel::hidePreviewLineAndSeekOldTime);
    panel->playButton()->click();
    ASSERT_TRUE(panel->isPlaying());
    EXPECT_TRUE(showsPause());
    EXPECT_EQ(previewLine.count(), 1);
    ASSERT_TRUE(waitFor([&] { return panel->currentTime() >= 2 * kSecond; }));
    const int64_t now = panel->currentTime();
    EXPECT_EQ(labelText(buttonBar()), formatTimeHMS(now));
    EXPECT_EQ(labelText(panel->controlBar()), formatTimeHMS(now));
    EXPECT_EQ(panel->findChild<CKSPrograssSlider*>()->value(), now / 1000);
    EXPECT_TRUE(std::is_sorted(reports->positions.begin(), reports->positions.end()));

    panel->playButton()->click();
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_TRUE(showsPlay());
    QTest::qWait(300);
    const int64_t shown = panel->liveWindow()->videoFrameStreamTime();
    ASSERT_GT(shown, 0);
    const QImage picture = panel->liveWindow()->grabFramebuffer();
    picture.save(QString(EkBuildPath("EK_TEST_BINARY_DIR")) + "/look_player_playing.png");
    EXPECT_LT(meanLumaDifference(picture, referenceLuma(clip, shown, {640, 360})), 6.0);

    // The tone reached the null device: its waves rise through zero every
    // millisecond.
    int rate = 0;
    const std::vector<double> samples = playedSamples(&rate);
    ASSERT_GT(rate, 0);
    ASSERT_GT(samples.size(), size_t(rate));
    std::vector<size_t> periods;
    size_t lastRise = 0;
    double energy = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        energy += samples[i] * samples[i];
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (lastRise)
                periods.push_back(i - lastRise);
            lastRise = i;
        }
    }
    ASSERT_GT(periods.size(), size_t(1000));
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    EXPECT_NEAR(double(rate) / double(periods[periods.size() / 2]), 1000.0, 25.0);
    EXPECT_GT(std::sqrt(energy / samples.size()), 0.03);

    // From 8 s on to the end.
    panel->onTimelineSeekChange(8 * kSecond);
    panel->playButton()->click();
    ASSERT_TRUE(playsToTheEnd(15000));
    EXPECT_TRUE(showsPlay());
    EXPECT_EQ(panel->currentTime(), 0);
    EXPECT_EQ(labelText(buttonBar()), "00:00:10");
    EXPECT_EQ(labelText(panel->controlBar()), "00:00:10");

    // The next play starts at the beginning.
    reports->positions.clear();
    panel->playButton()->click();
    ASSERT_TRUE(waitFor([&] { return !reports->positions.empty(); }));
    EXPECT_LT(reports->positions.front(), kSecond);
    panel->playButton()->click();
}

// A pause shows the frame of the time on show, which the needle, the edits
// and the export go by, also when a frame reached the screen before its
// position reached the panel.
TEST_F(KSPlayerPanelLive, APauseShowsTheFrameOfTheTimeOnShow)
{
    CKSTimeline* timeline = timelineWith(makeClip("clip.mp4", 4, "640x360"));
    panel->setCurrentTimeline(timeline, 0);
    panel->playButton()->click();
    ASSERT_TRUE(waitFor([&] { return panel->currentTime() >= kSecond / 2; }));
    // Away from the event loop the engine presents the next frame, whose
    // position waits in the queue.
    const int64_t onShow = panel->currentTime();
    ASSERT_TRUE(engineMovesPast(timeline, onShow));
    panel->playButton()->click();
    EXPECT_EQ(panel->currentTime(), onShow);
    CEkLiveWindowWidget* live = panel->liveWindow();
    EXPECT_TRUE(waitFor([&] { return live->videoFrameStreamTime() == onShow; }, 5000))
        << live->videoFrameStreamTime() << " shown at " << onShow;
}

// A time at or past the end, left when the timeline grew shorter under the
// needle, plays from the start as after the end; so does the end itself.
TEST_F(KSPlayerPanelLive, PlayFromTheEndOrBeyondStartsAtTheBeginning)
{
    CKSTimeline* timeline = timelineWith(makeClip("clip.mp4", 2, "640x360"));
    for (const int64_t time : {2 * kSecond, 3 * kSecond}) {
        SCOPED_TRACE(time);
        panel->setCurrentTimeline(timeline, time);
        reports->positions.clear();
        panel->playButton()->click();
        ASSERT_TRUE(panel->isPlaying());
        ASSERT_TRUE(waitFor([&] { return !reports->positions.empty(); }));
        EXPECT_LT(reports->positions.front(), kSecond);
        panel->playButton()->click();
    }
}

// Back from a portrait ratio the picture is drawn for the widened window:
// it is the clip's frame at the window's size, not the narrow window's
// picture enlarged.
TEST_F(KSPlayerPanelLive, BackFromAPortraitRatioThePictureIsSharp)
{
    const QString clip = makeToneClip("tone.mp4", "1920x1080", 3);
    panel->setCurrentTimeline(timelineWith(clip), kSecond);
    panel->syncRatioWithTimeline();
    auto* ratio = panel->findChild<QComboBox*>("comboBoxRatio");
    ASSERT_EQ(ratio->currentIndex(), 1) << "16:9";
    for (const int choice : {5, 1}) { // 9:16, then 16:9 again
        const int shown = reports->seekFrames;
        ratio->setCurrentIndex(choice);
        ASSERT_TRUE(waitFor([&] { return reports->seekFrames > shown; })) << choice;
    }
    ASSERT_EQ(panel->liveWindow()->size(), QSize(640, 360));
    EXPECT_TRUE(showsTheClipSharply(clip));
}

// A paused picture is drawn again for a larger window: enlarged it would
// blur.
TEST_F(KSPlayerPanelLive, AWindowMadeLargerRedrawsThePausedPicture)
{
    const QString clip = makeToneClip("tone.mp4", "1920x1080", 3);
    panel->setCurrentTimeline(timelineWith(clip), kSecond);
    panel->syncRatioWithTimeline();
    ASSERT_TRUE(waitFor([&] { return reports->seekFrames > 0; }));
    const int shown = reports->seekFrames;
    panel->resize(960, 630);
    ASSERT_TRUE(waitFor([&] { return reports->seekFrames > shown; })) << "drawn again";
    ASSERT_EQ(panel->liveWindow()->size(), QSize(960, 540));
    EXPECT_TRUE(showsTheClipSharply(clip));
}

// The view over the picture takes the mouse but tints nothing: the screen
// shows a grey frame as grey as the live window drew it.
TEST_F(KSPlayerPanelLive, TheScreenShowsThePictureUntinted)
{
    const std::string grey = folder + "/grey.mp4";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i color=0x606060:s=640x360:r=25:d=2 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p '" +
                            grey + "'"));
    panel->setCurrentTimeline(timelineWith(QString::fromStdString(grey)), 0);
    panel->syncRatioWithTimeline();
    CEkLiveWindowWidget* live = panel->liveWindow();
    const auto drawnCentre = [live] {
        return live->grabFramebuffer().pixelColor(live->width() / 2, live->height() / 2);
    };
    ASSERT_TRUE(waitFor([&] { return drawnCentre().red() > 50; }));
    QTest::qWait(300);
    const QColor drawn = drawnCentre();
    ASSERT_NEAR(drawn.red(), 96, 2);
    ASSERT_EQ(drawn.red(), drawn.green());
    ASSERT_EQ(drawn.red(), drawn.blue());
    const QPoint centre = live->mapToGlobal(live->rect().center());
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, centre.x() - 4, centre.y() - 4, 8, 8)
                             .toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            EXPECT_NEAR(pixel.red(), drawn.red(), 1) << x << "," << y;
            EXPECT_NEAR(pixel.green(), drawn.green(), 1) << x << "," << y;
            EXPECT_NEAR(pixel.blue(), drawn.blue(), 1) << x << "," << y;
        }
}

// An effect preview plays its three seconds: from its start when play is
// pressed outside them, else from the current time to their end.
TEST_F(KSPlayerPanelLive, PreviewModePlaysItsThreeSeconds)
{
    CKSTimeline* timeline = timelineWith(makeClip("clip.mp4", 10, "640x360"));
    timeline->previewStartPosition = 4 * kSecond;
    timeline->setPreviewMode(true);
    panel->setCurrentTimeline(timeline, 0);

    panel->playButton()->click();
    ASSERT_TRUE(playsToTheEnd(10000));
    ASSERT_FALSE(reports->positions.empty());
    EXPECT_GE(reports->positions.front(), 4 * kSecond);
    EXPECT_LT(reports->positions.front(), 4 * kSecond + 200000);
    EXPECT_GE(reports->positions.back(), 6 * kSecond + 500000);
    EXPECT_LT(reports->positions.back(), 7 * kSecond);
    EXPECT_EQ(panel->currentTime(), 4 * kSecond) << "rests at the preview's start";

    reports->positions.clear();
    panel->onTimelineSeekChange(5500000);
    panel->playButton()->click();
    ASSERT_TRUE(playsToTheEnd(10000));
    ASSERT_FALSE(reports->positions.empty());
    EXPECT_GE(reports->positions.front(), 5500000);
    EXPECT_LT(reports->positions.front(), 5700000);
    EXPECT_LT(reports->positions.back(), 7 * kSecond);
}

// The full-screen player covers the screen with its picture, its control
// bar centred 50 pixels above the bottom; Escape asks to return.
TEST_F(KSPlayerPanelLive, FullScreenCoversTheScreen)
{
    CKSPlayerPanel fullscreen;
    fullscreen.setupAsFullscreenWindow();
    EXPECT_TRUE(fullscreen.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(fullscreen.findChild<QWidget*>("widgetTitlePlayer")->isHidden());
    EXPECT_TRUE(fullscreen.findChild<QWidget*>("widget_btns")->isHidden());
    fullscreen.setCurrentTimeline(timelineWith(makeClip("clip.mp4", 2, "640x360")), 0);
    fullscreen.showFullscreenPlayer();
    fullscreen.setFullscreenMode(true);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(waitFor([&] { return fullscreen.geometry() == screen; }, 10000))
        << fullscreen.geometry().width() << "x" << fullscreen.geometry().height();
    QTest::qWait(200);
    EXPECT_EQ(fullscreen.liveWindow()->geometry(), QRect(QPoint(0, 0), screen.size()));
    EXPECT_TRUE(fullscreen.controlBar()->isVisible());
    EXPECT_EQ(fullscreen.controlBar()->pos(),
              QPoint((screen.width() - 520) / 2, screen.height() - 1 - 32 - 50));
    fullscreen.grab().save(QString(EkBuildPath("EK_TEST_BINARY_DIR")) + "/look_player_fullscreen.png");

    QSignalSpy normal(&fullscreen, &CKSPlayerPanel::signalPlayNormal);
    QTest::keyClick(&fullscreen, Qt::Key_Space);
    EXPECT_EQ(normal.count(), 0);
    QTest::keyClick(&fullscreen, Qt::Key_Escape);
    EXPECT_EQ(normal.count(), 1);
    EXPECT_FALSE(fullscreen.close());
    EXPECT_TRUE(fullscreen.isVisible());
    fullscreen.releaseLiveWindow();
}

// A browser item plays on the preview timeline under the preview title;
// releasing the live window clears it and detaches it.
TEST_F(KSPlayerPanelLive, PreviewsPlayVideoImageAndSound)
{
    const std::string sound = folder + "/tone.mp3";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=f=1000:d=2 '" + sound + "'"));
    const struct {
        KSItemType type;
        QString path;
        const char* title;
    } items[] = {
        {KSItemVideo, makeClip("clip.mp4", 2, "640x360"), "Previewing:Video"},
        {KSItemImage, makeImage("still.png", "640x360"), "Previewing:Image"},
        {KSItemAudio, QString::fromStdString(sound), "Previewing:Audio"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.title);
        SKSAssetItemInfo info;
        info.itemType = item.type;
        info.filePath = item.path;
        info.duration = 2 * kSecond;
        reports->positions.clear();
        panel->loadPreviewAsset(info);
        EXPECT_EQ(panel->currentTimeline(), manager->previewTimeline.data());
        EXPECT_EQ(titleText(), item.title);
        EXPECT_EQ(panel->duration(), 2 * kSecond);
        EXPECT_TRUE(panel->isPlaying());
        ASSERT_TRUE(playsToTheEnd(10000));
        EXPECT_FALSE(reports->positions.empty());
    }
    int rate = 0;
    EXPECT_FALSE(playedSamples(&rate).empty());

    panel->releaseLiveWindow();
    EXPECT_EQ(panel->liveWindow()->ownerContext(), nullptr);
    EXPECT_FALSE(manager->seekTimeline(panel->currentTimeline(), 0, 1, 0))
        << "no live window shows the timeline";
    const QImage cleared = panel->liveWindow()->grabFramebuffer();
    EXPECT_EQ(cleared.pixelColor(cleared.width() / 2, cleared.height() / 2).lightness(), 0);
}

// A drag of a browser item dropped on the panel hands the live record on.
TEST_F(KSPlayerPanelLive, ADropOfALiveDragRecordAddsIt)
{
    QWidget source;
    source.setGeometry(700, 100, 100, 100);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    const QPoint from = source.mapToGlobal(QPoint(50, 50));
    const QPoint to = buttonBar()->mapToGlobal(QPoint(buttonBar()->width() / 2 - 120, 22));
    std::vector<const SKSAssetItemInfo*> added;
    QObject::connect(panel.get(), &CKSPlayerPanel::signalAddItem,
                     [&](const SKSAssetItemInfo* info) { added.push_back(info); });

    SKSAssetItemInfo record;
    record.itemType = KSItemVideo;
    record.filePath = "clip.mp4";
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(from.x()),
                                            QString::number(from.y()), "mousedown", "1"}),
              0);
    QTest::qWait(200);
    // The pointer travels and lets go while the drag runs.
    QProcess::startDetached(
        "sh", {"-c", QString("sleep 0.5; xdotool mousemove --sync %1 %2; sleep 0.3; "
                             "xdotool mousemove --sync %3 %4; sleep 0.3; xdotool mouseup 1")
                         .arg(to.x() - 5)
                         .arg(to.y())
                         .arg(to.x())
                         .arg(to.y())});
    CKSAssetDrag drag(&source, CKSAssetDrag::ClipTargets::TrackRows);
    const Qt::DropAction action = drag.exec(record, nullptr, record.itemType);
    EXPECT_EQ(action, Qt::MoveAction);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], &record);
}
