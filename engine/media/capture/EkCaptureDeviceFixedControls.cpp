/*
 * Answers camera settings for a device without such controls: each setter logs what it was given
 * and changes nothing, and those that return a bool return false. The two range and mode queries
 * write empty answers.
 */
#include "engine/media/capture/EkCaptureDeviceFixedControls.h"

#include "engine/core/log/EkMessageLogger.h"

namespace {

// Taking a double lets integers, floats and switches share one message; a torch set to on is
// logged as 1.
void noteIgnored(const char* control, double value)
{
    ekDebug("Capture device ignores %s %g", control, value);
}

// Only the corner is logged: left 0.5 and top 0.25 give "at 0.5,0.25". A null area is logged by
// name alone.
void noteIgnoredArea(const char* control, const SEkRect* area)
{
    if (area)
        ekDebug("Capture device ignores %s at %g,%g", control, double(area->left),
                double(area->top));
    else
        ekDebug("Capture device ignores %s", control);
}

} // namespace

void CEkCaptureDeviceFixedControls::cancelAutoFocus()
{
    noteIgnoredArea("cancel auto focus", nullptr);
}

void CEkCaptureDeviceFixedControls::setZoomLevel(float level)
{
    noteIgnored("zoom level", level);
}

void CEkCaptureDeviceFixedControls::setFlashMode(int32_t mode)
{
    noteIgnored("flash mode", mode);
}

bool CEkCaptureDeviceFixedControls::setTorch(bool on)
{
    noteIgnored("torch", on);
    return false;
}

void CEkCaptureDeviceFixedControls::getSupportedWhiteBalanceModes(std::vector<int32_t>* modes)
{
    // Cleared so that modes already in the caller's vector are not taken for supported ones.
    if (modes)
        modes->clear();
}

bool CEkCaptureDeviceFixedControls::setWhiteBalanceMode(int32_t mode)
{
    noteIgnored("white balance mode", mode);
    return false;
}

bool CEkCaptureDeviceFixedControls::setExposureCompensation(int32_t value)
{
    noteIgnored("exposure compensation", value);
    return false;
}

void CEkCaptureDeviceFixedControls::setExposurePoint(const SEkRect* area)
{
    noteIgnoredArea("exposure point", area);
}

void CEkCaptureDeviceFixedControls::setOrientation(int32_t orientation)
{
    noteIgnored("orientation", orientation);
}

void CEkCaptureDeviceFixedControls::getExposureCompensationRange(int32_t* minimum, int32_t* maximum)
{
    // Either pointer may be null when the caller wants just one end.
    if (minimum)
        *minimum = 0;
    if (maximum)
        *maximum = 0;
}

bool CEkCaptureDeviceFixedControls::setLowLightBoost(bool on)
{
    noteIgnored("low light boost", on);
    return false;
}
