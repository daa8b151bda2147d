// Camera controls, capabilities, the device's orientation and buffer capture
// through the real engine's video source.
#include "engine/media/capture/EkCaptureDeviceCaps.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/streaming/capture/EkBufferCaptureDevice.h"
#include "engine/streaming/source/EkVideoSourceCaptureControlEvents.h"
#include "engine/streaming/source/EkVideoSourceCaptureEvents.h"
#include "tests/engine/streaming/source/EkVideoSourceCaptureRig.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The fixture template builds its reports from the engine pointer. These tests need nothing from
// the engine there, so the pointer is dropped and the base class records as usual.
class CCaptureReports : public EkEngineReports {
public:
    explicit CCaptureReports(CEkStreamingEngine*) {}
};

class EkVideoSourceCaptureControls : public TEkVideoSourceCaptureTest<CCaptureReports> {
protected:
    // Returns once the first frame has reached the live window, so events posted afterwards find a
    // running capture. Tests about controls before a capture post those ahead of this call.
    void startEmulatedPreview()
    {
        post(new CEkVideoSourceStartCaptureEvent(0, 0, 0, nullptr));
        ASSERT_TRUE(waitForFrames(1));
    }
};

CEkVideoSourceCaptureControlEvent* control(EkVideoSourceCaptureControlEventType type,
                                           int32_t integer = 0)
{
    return new CEkVideoSourceCaptureControlEvent(type, integer);
}

// The point counts just because hasPoint is set with it; an event straight from control() asks for
// the same operation without a point, which the device notes differently.
CEkVideoSourceCaptureControlEvent* controlAt(EkVideoSourceCaptureControlEventType type, float x,
                                             float y)
{
    auto* event = control(type);
    event->hasPoint = 1;
    event->pointX = x;
    event->pointY = y;
    return event;
}

// Records which variant files are on.
class CVariantSwitches : public IEkCaptureAssetSwitch {
public:
    // The lock lets the test poll the states while the engine is still switching files. A repeated
    // switch of a name overwrites its state, so the map holds the latest one.
    void switchAsset(const CEkString& fileName, bool enabled) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states[fileName.toUtf8().constData()] = enabled;
    }
    std::set<std::string> enabled() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::set<std::string> on;
        for (const auto& state : m_states)
            if (state.second)
                on.insert(state.first);
        return on;
    }
    // Counts the names switched at least once, on or off, unlike enabled().
    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states.size();
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, bool> m_states;
};

} // namespace

// Each control reaches its device operation: the emulated device has no
// camera controls and notes each one it ignores.
TEST_F(EkVideoSourceCaptureControls, EachControlReachesTheDevice)
{
    // A zoom level travels in one of two fields: secondIsFloat selects floatValue (2.5 here),
    // otherwise secondInteger is taken (3 below).
    auto* zoom = control(EkVideoSourceSetZoomLevelEventType);
    zoom->secondIsFloat = 1;
    zoom->floatValue = 2.5f;
    auto* zoomByInteger = control(EkVideoSourceSetZoomLevelEventType);
    zoomByInteger->secondInteger = 3;
    // The torch is given 7 and noted as 1, so a nonzero value is reduced to plain "on" before it
    // reaches the device. The last note ends in a newline on purpose: without it, the text would
    // also match the earlier "ignores exposure point at 0.25,0.75" and the case would prove
    // nothing.
    const struct {
        CEkVideoSourceCaptureControlEvent* event;
        const char* note;
    } cases[] = {
        {control(EkVideoSourceCancelAutoFocusEventType), "ignores cancel auto focus"},
        {zoom, "ignores zoom level 2.5"},
        {zoomByInteger, "ignores zoom level 3"},
        {control(EkVideoSourceSetFlashModeEventType, 2), "ignores flash mode 2"},
        {control(EkVideoSourceSetTorchEventType, 7), "ignores torch 1"},
        {control(EkVideoSourceSetWhiteBalanceModeEventType, 4), "ignores white balance mode 4"},
        {control(EkVideoSourceSetExposureCompensationEventType, -2),
         "ignores exposure compensation -2"},
        {controlAt(EkVideoSourceSetExposurePointEventType, 0.25f, 0.75f),
         "ignores exposure point at 0.25,0.75"},
        {control(EkVideoSourceSetExposurePointEventType), "ignores exposure point\n"},
    };
    startEmulatedPreview();
    EkLogCapture log;
    for (const auto& c : cases) {
        // Each event is awaited before the next is posted, so a missing note is pinned to its own
        // case.
        post(c.event);
        EXPECT_TRUE(EkWaitUntil([&] { return log.contains(c.note); })) << c.note;
    }
    // Auto focus ends at once, without success, in the application's report.
    post(controlAt(EkVideoSourceStartAutoFocusEventType, 0.5f, 0.5f));
    ASSERT_TRUE(EkWaitUntil([&] { return !reports.autoFocusReports().empty(); }));
    // The pair holds the device index first and success second, the reverse of the callback's
    // argument order.
    EXPECT_EQ(reports.autoFocusReports().front(), std::make_pair(0, false));
}

// A control posted while nothing is captured is dropped, not kept for later: neither flash mode 1
// nor the auto focus shows up once the preview runs.
TEST_F(EkVideoSourceCaptureControls, ControlsWaitForACapture)
{
    EkLogCapture log;
    post(control(EkVideoSourceSetFlashModeEventType, 1));
    post(control(EkVideoSourceStartAutoFocusEventType));
    startEmulatedPreview();
    // Flash mode 2 serves as a marker. It is posted last to the same receiver, so its note shows
    // that the earlier events have had their turn; checking for absent notes before that could
    // pass too early.
    post(control(EkVideoSourceSetFlashModeEventType, 2));
    ASSERT_TRUE(EkWaitUntil([&] { return log.contains("ignores flash mode 2"); }));
    EXPECT_FALSE(log.contains("ignores flash mode 1"));
    EXPECT_TRUE(reports.autoFocusReports().empty());
}

// The preview's start tells the application what the device can do.
TEST_F(EkVideoSourceCaptureControls, CapabilitiesReachTheCallback)
{
    startEmulatedPreview();
    ASSERT_TRUE(EkWaitUntil([&] { return !reports.capsReports().empty(); }));
    const auto report = reports.capsReports().front();
    EXPECT_EQ(report.first, 0);
    const SEkCaptureDeviceCaps& caps = report.second;
    // This is the device's own landscape size, although its preview is shown upright at 720x1280.
    EXPECT_EQ(caps.supportedSizes, (std::vector<std::pair<uint32_t, uint32_t>>{{1280, 720}}));
    EXPECT_FALSE(caps.autoFocus || caps.zoom || caps.flash || caps.torch ||
                 caps.exposureCompensation || caps.exposurePoint || caps.videoStabilization ||
                 caps.lowLightBoost || caps.frontFacing);
    EXPECT_EQ(caps.maxZoomLevel, 0);
    EXPECT_TRUE(caps.whiteBalanceModes.empty());
    // Both ends at 0 leave an empty compensation range, in line with the flag checked above.
    EXPECT_EQ(caps.minExposureCompensation, 0);
    EXPECT_EQ(caps.maxExposureCompensation, 0);
    EXPECT_EQ(caps.uniqueId, SEkGuid{});
}

// The assets follow the orientation the device reports, on every frame.
TEST_F(EkVideoSourceCaptureControls, DeviceOrientationPicksTheAssetVariants)
{
    // The record shares ownership of the switch with the test, which keeps its own pointer to read
    // the states.
    auto switches = std::make_shared<CVariantSwitches>();
    SEkCaptureAssetRecord record;
    record.object = switches;
    for (const char* name : {"hat", "hat_90", "hat_180", "hat_270"})
        record.fileNames.emplace_back(name);
    startEmulatedPreview();
    post(new CEkVideoSourceCaptureAssetsEvent({record}));
    // Until told otherwise the device reports 0: the three-quarter variants.
    ASSERT_TRUE(
        EkWaitUntil([&] { return switches->enabled() == std::set<std::string>{"hat_270"}; }));
    // Orientation 3 selects the 180 variant and 1 the upright file. Comparing the whole set also
    // requires the previous variant to go off, and polling tolerates the moments between the two
    // switches.
    post(control(EkVideoSourceSetOrientationEventType, 3));
    ASSERT_TRUE(
        EkWaitUntil([&] { return switches->enabled() == std::set<std::string>{"hat_180"}; }));
    post(control(EkVideoSourceSetOrientationEventType, 1));
    EXPECT_TRUE(EkWaitUntil([&] { return switches->enabled() == std::set<std::string>{"hat"}; }));
    EXPECT_EQ(switches->count(), 4u);
}

// Frames handed to the buffer capture's device go out turned upright by the
// configured rotation, timed from the first one.
TEST_F(EkVideoSourceCaptureControls, BufferCaptureFramesReachTheLiveWindow)
{
    // 1080x1920 is the size of the frames pushed below and of the reported capability. The
    // rotation swaps the sides, hence 1920x1080 in the live window.
    post(new CEkVideoSourceStartBufferCaptureEvent(0, 1080, 1920, {30, 1}, 1, 0, 0));
    IEkVideoCaptureDevice* device = nullptr;
    // The start event is handled asynchronously, so the pointer stays null for a while; the lambda
    // stores it as it tests it. The test gives its reference back with Release() at the end.
    ASSERT_TRUE(EkWaitUntil([&] { return (device = rig.source()->acquireCaptureDevice()); }));
    // The device says it delivers on its own schedule; the source takes that
    // as a started preview.
    ASSERT_TRUE(EkWaitUntil([&] { return !reports.capsReports().empty(); }));
    EXPECT_EQ(reports.capsReports().front().second.supportedSizes,
              (std::vector<std::pair<uint32_t, uint32_t>>{{1080, 1920}}));
    IEkVideoFrameAllocator* allocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(64, &allocator), EkOk);
    // The cast is unchecked and relies on the capture having been started by the buffer capture
    // event above.
    auto* buffer = static_cast<CEkBufferCaptureDevice*>(device);
    for (int64_t k = 0; k < 3; ++k) {
        CEkVideoFrameRef frame;
        ASSERT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {1080, 1920, 0, 0}, {1, 1}, {1, 1},
                                                0, frame.receive()),
                  EkOk);
        // The pushed times are 5000000, 5040000 and 5080000; less the first, they come out as 0,
        // 40000 and 80000. The steps follow these times, not the 30 fps given at the start, which
        // would make them about 33333.
        ASSERT_EQ(buffer->pushVideoFrame(frame.get(), 5000000 + 40000 * k), EkOk);
        // Waiting for each frame before pushing the next keeps one from overtaking or displacing
        // another, so the list below has exactly three entries.
        ASSERT_TRUE(waitForFrames(size_t(k) + 1));
    }
    allocator->Release();
    device->Release();
    rig.engine->stop(0);
    EXPECT_EQ(reports.liveWindow(),
              (std::vector<std::string>{"7 0 1920x1080 gpu", "7 40000 1920x1080 gpu",
                                        "7 80000 1920x1080 gpu"}));
}
