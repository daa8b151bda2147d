/*
 * Exercises the reference counting between render devices and contexts, and what the two factories
 * refuse. A device comes from its factory owned by the caller, and each context made on it takes a
 * further reference, so the device outlives the caller's release until its last context goes. The
 * captured log shows when the device is destroyed and how many contexts were still registered
 * then.
 */
#include "engine/render/api/XraDevice.h"

#include "engine/render/opengl/XraOglDevice.h"
#include "tests/engine/render/api/XraRecordingBackend.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Carries type 1, for which CXraDevice::Create returns null, so deriving a class is how the test
// gets a live device that is not the OpenGL one.
class XraOtherDevice : public CXraDevice {
public:
    XraOtherDevice() : CXraDevice(1) {}
};

} // namespace

TEST(XraDevice, OnlyTheOpenGLTypeMakesADevice)
{
    CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<CXraOglDevice*>(device), nullptr);
    EXPECT_EQ(device->GetDeviceType(), 0);
    EXPECT_EQ(device->refCount(), 1);
    device->release();
    EXPECT_EQ(CXraDevice::Create(1), nullptr);
    EXPECT_EQ(CXraDevice::Create(-1), nullptr);
}

TEST(XraDevice, ContextsHoldTheirDeviceAndADeviceGoneFirstCountsThoseLeft)
{
    EkLogCapture log;
    CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
    auto* context = new XraRecordingContext(device);
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_EQ(context->GetDevice(), device);
    EXPECT_EQ(context->GetDeviceType(), 0);
    EXPECT_EQ(device->refCount(), 2);
    // A context that registered itself and never went.
    int stranger = 0;
    // The pointer is really the address of an int, so the device may count or compare it but must
    // not call through it.
    device->RegisterContext(reinterpret_cast<CXraContext*>(&stranger));
    // Drops the test's own reference. The context still holds one, so the destructor has not run
    // and the log is empty.
    device->release();
    EXPECT_TRUE(log.messages().empty()) << log.text();

    context->DoneCurrent();
    // Deleting the context takes away its registration and the last reference. Two were
    // registered, one is left, hence "Found 1".
    delete context;
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"~CXraDevice(): Found 1 undestroyed XRAA contexts!\n"});
}

TEST(XraDevice, ContextCreationRefusesMissingOrForeignDevices)
{
    EkLogCapture log;
    EXPECT_EQ(CXraContext::Create(nullptr, 0), nullptr);
    CXraContext::InitParams params;
    EXPECT_EQ(CXraContext::Create(&params, 0), nullptr);
    auto* other = new XraOtherDevice;
    params.device = other;
    EXPECT_EQ(CXraContext::Create(&params, 0), nullptr);
    other->release();
    // Refusals are silent, and no refused attempt stayed registered with the foreign device, whose
    // destructor would have reported it.
    EXPECT_TRUE(log.messages().empty()) << log.text();

    // Plain parameters on the OpenGL device: the back end makes its own GL context.
    params.device = CXraDevice::Create(XraDeviceOpenGL);
    CXraContext* context = CXraContext::Create(&params, 0);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetDevice(), params.device);
    delete context;
    params.device->release();
}
