// The frame checks of the base video effect. They allocate nothing unless a
// check fails, so that validating a render costs no heap traffic.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>

// The text in `what` has to begin with the ordinal ending, because the index is printed directly
// in front of it: index 2 with "th input frame is null!" logs "The 2th input frame is null! video
// effect=" and then the effect's name.
void CEkBaseVideoEffect::logInputFailure(uint32_t index, const char* what) const
{
    ekCritical("The %u%s video effect=%s", index, what, m_info.name.constData());
}

bool CEkBaseVideoEffect::isInputCountValid(uint32_t count) const
{
    // Compared unsigned, as the counts are.
    if (count >= uint32_t(m_info.minInputCount) && count <= uint32_t(m_info.maxInputCount))
        return true;
    ekCritical("Invalid input frame number!");
    return false;
}

bool CEkBaseVideoEffect::isFormatSupported(uint32_t inputIndex, int32_t format) const
{
    // An input without a format list of its own is unsupported and does not fall back on another
    // input's list. With two lists, input 2 is refused whatever its format.
    if (inputIndex >= m_supportedFormats.size())
        return false;
    const std::vector<int32_t>& formats = m_supportedFormats[inputIndex];
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

bool CEkBaseVideoEffect::isInExpectedMemory(IEkVideoFrame* frame) const
{
    // Two truth values are compared, so the test works both ways: an effect with the GPU flag
    // needs a GPU frame, and one without it needs a frame that is not on the GPU. The frame must
    // not be null.
    return (frame->GetMemoryLocation() == EkMemoryLocationGpu) == hasFlag(EkVideoEffectGpu);
}

bool CEkBaseVideoEffect::settingsMissing(IEkEffectSettings* settings, bool log) const
{
    // Absent settings matter only to an effect that carries the flag. With `log` false a caller
    // can ask the question without leaving a critical message behind.
    if (settings || !hasFlag(EkVideoEffectNeedsSettings))
        return false;
    if (log)
        ekCritical("Effect settings object is missing! video effect=%s", m_info.name.constData());
    return true;
}

// Checks the inputs alone, with no output to compare against. The count is judged before the
// array, so a null array passes with a count of 0 if the effect accepts zero inputs, and gives
// EkErrNullPointer with a larger accepted count.
EkResult CEkBaseVideoEffect::validateInputFrames(IEkVideoFrame** inputs, uint32_t count)
{
    if (!isInputCountValid(count))
        return EkErrInvalidArg;
    if (count == 0)
        return EkOk;
    if (!inputs)
        return EkErrNullPointer;
    // Null entries are legal for such an effect, so the loop below would have nothing to refuse.
    if (hasFlag(EkVideoEffectNullInputs))
        return EkOk;
    for (uint32_t i = 0; i < count; ++i) {
        if (!inputs[i]) {
            logInputFailure(i, "th input frame is null!");
            return EkErrInvalidArg;
        }
    }
    return EkOk;
}

// Compares one input with the output and stops at the first mismatch, which it logs itself. Both
// frames are dereferenced without a test, so the caller has to rule out null first, as
// validateRenderFrames does.
EkResult CEkBaseVideoEffect::checkInputAgainstOutput(uint32_t index, IEkVideoFrame* input,
                                                     IEkVideoFrame* output, bool checkMemory)
{
    if (!isFormatSupported(index, input->GetPixelFormat())) {
        logInputFailure(index, "th input frame's pixel format is not supported!");
        return EkErrInvalidArg;
    }
    if (checkMemory && !isInExpectedMemory(input)) {
        logInputFailure(index, "th input frame's memory location is not matching!");
        return EkErrInvalidArg;
    }
    // An input that the effect stretches over the output may differ from it in rectangle, pixel
    // aspect ratio and proxy scale. For other inputs each of the three is compared only if the
    // effect has the matching flag.
    const bool sameGeometry = !stretchesInputOverOutput(index);
    if (sameGeometry && hasFlag(EkVideoEffectOwnRect)) {
        SEkImagePosition inputRect, outputRect;
        input->GetImagePosition(&inputRect);
        output->GetImagePosition(&outputRect);
        if (!EkIsSameVideoFrameRect(inputRect, outputRect)) {
            logInputFailure(
                index, "th input frame's image position is not equal to that of output frame!");
            return EkErrInvalidArg;
        }
    }
    if (sameGeometry && hasFlag(EkVideoEffectOwnPixelAspectRatio)) {
        SEkRational inputRatio, outputRatio;
        input->GetPixelAspectRatio(&inputRatio);
        output->GetPixelAspectRatio(&outputRatio);
        if (inputRatio != outputRatio) {
            logInputFailure(
                index, "th input frame's pixel apsect ratio is not equal to that of output frame!");
            return EkErrInvalidArg;
        }
    }
    if (sameGeometry && hasFlag(EkVideoEffectFirstProxyScale)) {
        SEkRational inputScale, outputScale;
        input->GetProxyScale(&inputScale);
        output->GetProxyScale(&outputScale);
        if (inputScale != outputScale) {
            logInputFailure(index,
                            "th input frame's proxy scale is not equal to that of output frame!");
            return EkErrInvalidArg;
        }
    }
    // Rotation does not depend on sameGeometry: a stretched input must still match the output's
    // rotation unless the effect ignores rotation altogether.
    if (!ignoresDisplayRotation() && input->GetDisplayRotation() != output->GetDisplayRotation()) {
        logInputFailure(
            index,
            "th input frame's display rotation property is not equal to that of output frame!");
        return EkErrInvalidArg;
    }
    return EkOk;
}

EkResult CEkBaseVideoEffect::validateRenderFrames(IEkVideoFrame** inputs, uint32_t count,
                                                  IEkVideoFrame* output,
                                                  IEkEffectSettings* settings,
                                                  IEkEffectContext* context)
{
    if (!output)
        return EkErrNullPointer;
    // This runs before the count and the array have been checked, so allowsMixedMemoryLocations
    // must cope with a null array, null entries and a count out of range. When it allows mixing,
    // the memory test is dropped for the output and all inputs alike.
    const bool checkMemory = !allowsMixedMemoryLocations(inputs, count, output);
    if (checkMemory && !isInExpectedMemory(output)) {
        // The message's spelling is what log readers search for.
        ekCritical("The onput frame's memory location is not matching! video effect=%s",
                   m_info.name.constData());
        return EkErrInvalidArg;
    }
    if (!isInputCountValid(count))
        return EkErrInvalidArg;
    if (!inputs && count > 0)
        return EkErrNullPointer;
    for (uint32_t i = 0; i < count; ++i) {
        if (!inputs[i]) {
            // A permitted null input is skipped but keeps its place, so later inputs are still
            // matched with the format list of their own index.
            if (hasFlag(EkVideoEffectNullInputs))
                continue;
            logInputFailure(i, "th input frame is null!");
            return EkErrInvalidArg;
        }
        // The helper has already logged the reason, so its result is passed on without a second
        // message.
        const EkResult result = checkInputAgainstOutput(i, inputs[i], output, checkMemory);
        if (EkFailed(result))
            return result;
    }
    // Settings and context are looked at last, so a bad frame is reported ahead of a missing
    // object.
    if (settingsMissing(settings, true))
        return EkErrNullPointer;
    if (!context && hasFlag(EkVideoEffectNeedsContext)) {
        ekCritical("Effect context object is missing! video effect=%s", m_info.name.constData());
        return EkErrNullPointer;
    }
    return EkOk;
}
