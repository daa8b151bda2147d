/*
 * Answers the render API's capability questions from values stored by probing, without calling GL.
 * A feature id is first checked against the test mask, then mapped by featureRule to a bit, a
 * fixed answer or a special case; limits and formats go through plain switches. Unknown ids get a
 * refusal, false or 0, rather than an error.
 */
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

// Feature ids of the render API and the capability each one follows.
enum class EXraCapabilityWord { A, B, Always, Never, Special };

// The bit has meaning only for words A and B; the other kinds carry a 0 that is not read.
struct SXraFeatureRule {
    EXraCapabilityWord word;
    int bit;
};

// Feature 11, for example, maps to A5, which probing sets on ES 3 or desktop 4.3. An id marked
// Special also needs its own case in IsFeatureSupported, or it would get the answer meant for 17.
SXraFeatureRule featureRule(int32_t feature)
{
    using W = EXraCapabilityWord;
    switch (feature) {
    case 1:
    case 2:
        return {W::B, 1};
    case 3:
        return {W::A, 15};
    case 4:
        return {W::A, 16};
    case 5:
        return {W::A, 2};
    case 9:
        return {W::A, 28};
    case 11:
        return {W::A, 5};
    case 12:
    case 13:
    case 18:
    case 21:
        return {W::Always, 0};
    case 14:
        return {W::A, 3};
    case 15:
        return {W::A, 25};
    case 16:
    case 27:
        return {W::A, 30};
    case 19:
        return {W::A, 29};
    case 22:
        return {W::B, 2};
    case 23:
        return {W::B, 3};
    case 24:
        return {W::B, 4};
    case 26:
        return {W::A, 22};
    case 28:
        return {W::B, 11};
    case 29:
        return {W::B, 12};
    case 30:
        return {W::B, 17};
    case 31:
        return {W::B, 19};
    case 6:
    case 7:
    case 8:
    case 17:
        return {W::Special, 0};
    default:
        return {W::Never, 0};
    }
}

// Clip-space corners of a full-screen triangle strip.
const float kScreenQuadCorners[4][2] = {{-1.f, 1.f}, {-1.f, -1.f}, {1.f, 1.f}, {1.f, -1.f}};

} // namespace

void CXraOglContext::SetFeatureMaskedForTesting(int32_t feature, bool masked)
{
    // Ids outside the 64-bit mask are ignored, which keeps the shift below defined. Masking leaves
    // the capability words alone, so code that reads those directly still sees the real device.
    if (feature < 0 || feature >= 64)
        return;
    const uint64_t bit = uint64_t(1) << feature;
    m_maskedFeatures = masked ? (m_maskedFeatures | bit) : (m_maskedFeatures & ~bit);
}

bool CXraOglContext::IsFeatureSupported(int32_t feature) const
{
    // The mask comes before the rule so that even features that are otherwise always on can be
    // hidden.
    if (feature >= 0 && feature < 64 && (m_maskedFeatures >> feature) & 1)
        return false;
    const SXraFeatureRule rule = featureRule(feature);
    switch (rule.word) {
    case EXraCapabilityWord::A:
        return hasA(rule.bit);
    case EXraCapabilityWord::B:
        return hasB(rule.bit);
    case EXraCapabilityWord::Always:
        return true;
    case EXraCapabilityWord::Never:
        return false;
    case EXraCapabilityWord::Special:
        break;
    }
    switch (feature) {
    case 6:
        // Either the core (1) or the EXT (2) path is enough. A context with only flag 4 answers
        // false here and true for feature 7.
        return (m_multisampleFlags & 3) != 0;
    case 7:
        return (m_multisampleFlags & 4) != 0;
    case 8:
        return !hasA(4);
    default: // 17
        return !hasA(21);
    }
}

int32_t CXraOglContext::GetLimit(int32_t limit) const
{
    switch (limit) {
    case 0:
        return m_maxTextureSize;
    case 1:
        return m_maxColorAttachments;
    case 2:
        // Without multisampling the stored maximum can be 0, but one sample per pixel still works,
        // so the answer is never below 1.
        return m_maxSamples > 0 ? m_maxSamples : 1;
    case 3:
        return m_maxComputeGroupCount;
    case 4:
        return m_maxComputeInvocations;
    case 5:
    case 6:
    case 7:
        // Limits 5, 6 and 7 are the x, y and z axes, at indices 0, 1 and 2.
        return m_maxComputeGroupSize[limit - 5];
    default:
        return 0;
    }
}

bool CXraOglContext::GetConventionFlag(int32_t) const
{
    return false;
}

// Depth formats need A17, set from major version 3 on, besides the bits that GetDepthFormatCaps
// asks for. On a 2.x context D16 is therefore refused here but accepted there.
bool CXraOglContext::GetPixelFormatCaps(int32_t format) const
{
    switch (format) {
    case XraFormatRGBA8:
        return true;
    case XraFormatBGRA8:
        return hasA(7);
    case XraFormatR8:
    case XraFormatRG8:
        return hasA(9);
    case XraFormatL8:
    // ES takes these directly; desktop needs B18, which probing sets from 3.3 on.
    case XraFormatLA8:
        return hasA(4) || hasB(18);
    case XraFormatRGBA16:
        return hasA(10);
    case XraFormatR16:
        return hasA(11);
    case XraFormatRG16:
        return hasA(12);
    case XraFormatRGBA16F:
    case XraFormatR16F:
    case XraFormatRG16F:
        return hasA(13);
    case XraFormatRGBA32F:
    case XraFormatR32F:
        return hasA(14);
    case XraFormatD16:
        return hasA(17);
    case XraFormatD24:
        return hasA(17) && hasA(26);
    case XraFormatD24S8:
        return hasA(17) && hasA(19) && hasA(26);
    case XraFormatD32F:
        return hasA(17) && m_majorVersion >= 3;
    case XraFormatS8:
        return hasA(18);
    case XraFormatS16:
        return hasA(18) && hasA(27);
    default:
        return false;
    }
}

// D24S8 needs both the packed depth-stencil bit and the 24-bit depth bit, so either one missing
// refuses it.
bool CXraOglContext::GetDepthFormatCaps(int32_t format) const
{
    switch (format) {
    case XraFormatD16:
    case XraFormatS8:
        return true;
    case XraFormatD24:
        return hasA(26);
    case XraFormatD24S8:
        return hasA(19) && hasA(26);
    case XraFormatD32F:
        return m_majorVersion >= 3;
    case XraFormatS16:
        return hasA(27);
    default:
        return false;
    }
}

const CEkMatrix4x4& CXraOglContext::GetClipSpaceCorrectionMatrix() const
{
    // ClipSpaceCorrection is called on a non-const object, hence the cast in this const query.
    return const_cast<CXraOglContext*>(this)->ClipSpaceCorrection();
}

const float* CXraOglContext::GetScreenQuadCorner(int32_t corner) const
{
    // Returns two floats, x then y, in static storage, so the pointer stays valid after the
    // context is gone. The strip order is top left, bottom left, top right, bottom right; an index
    // out of range yields the top left corner.
    return kScreenQuadCorners[corner >= 0 && corner < 4 ? corner : 0];
}
