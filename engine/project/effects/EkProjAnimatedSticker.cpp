/*
 * Keeps a sticker's transform and animation lengths as parameters of its effect instance, and its
 * gains and animation ids in the object itself. Translation is stored in scene units and converted
 * to timeline pixels with the content scale, which fitContentScale derives from the resolution. A
 * change of animation id, length or time range ends in rebuildAnimationDescription, which clamps
 * the lengths, loads and retimes the package fragments and merges them into a copy of the base
 * description. Without an instance the getters answer fixed defaults and the parameter setters do
 * nothing.
 */
#include "engine/project/effects/EkProjAnimatedSticker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkStoryboardXmlRewrite.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr float kPanoramicContentSize = 400.0f;

} // namespace

CEkProjAnimatedSticker::CEkProjAnimatedSticker(CEkAppFxInstance* instance,
                                               const SEkAnimatedStickerInfo& info, bool panoramic)
    : m_instance(instance), m_panoramic(panoramic), m_info(info)
{
    if (!m_instance)
        return;
    // Read once, before any rebuild writes the same parameter. Each rebuild starts again from this
    // copy, so fragments merged earlier do not pile up.
    m_baseDescription = m_instance->getStringVal(EkStickerParam::DescriptionString);
    if (m_panoramic) {
        m_instance->setBooleanVal(EkStickerParam::IsPanoramic, true);
        m_instance->setFloatVal(EkStickerParam::ContentWidth, kPanoramicContentSize);
        m_instance->setFloatVal(EkStickerParam::ContentHeight, kPanoramicContentSize);
    }
}

float CEkProjAnimatedSticker::getScale() const
{
    // Panoramic stickers keep scale and rotation in parameters of their own, so the getter and the
    // setter must choose by the same flag.
    return m_instance ? float(m_instance->getFloatVal(m_panoramic ? EkStickerParam::PanoramicScale
                                                                  : EkStickerParam::Scale))
                      : 1.0f;
}

void CEkProjAnimatedSticker::setScale(float scale)
{
    if (m_instance)
        m_instance->setFloatVal(
            m_panoramic ? EkStickerParam::PanoramicScale : EkStickerParam::Scale, scale);
}

float CEkProjAnimatedSticker::getRotationZ() const
{
    return m_instance ? float(m_instance->getFloatVal(
                            m_panoramic ? EkStickerParam::PanoramicRotation : EkStickerParam::RotZ))
                      : 0.0f;
}

void CEkProjAnimatedSticker::setRotationZ(float degrees)
{
    if (m_instance)
        m_instance->setFloatVal(
            m_panoramic ? EkStickerParam::PanoramicRotation : EkStickerParam::RotZ, degrees);
}

CEkPointF CEkProjAnimatedSticker::getTranslation() const
{
    if (m_panoramic || !m_instance)
        return CEkPointF(0.0f, 0.0f);
    // Scene units become pixels here: a stored 30 with a content scale of 2 reads as 60.
    return CEkPointF(float(m_instance->getFloatVal(EkStickerParam::TransX)) * m_contentScale,
                     float(m_instance->getFloatVal(EkStickerParam::TransY)) * m_contentScale);
}

void CEkProjAnimatedSticker::setTranslation(float x, float y)
{
    if (m_panoramic || !m_instance)
        return;
    // The inverse of getTranslation: 60 pixels at a content scale of 2 are stored as 30.
    m_instance->setFloatVal(EkStickerParam::TransX, x / m_contentScale);
    m_instance->setFloatVal(EkStickerParam::TransY, y / m_contentScale);
}

void CEkProjAnimatedSticker::translateAnimatedSticker(float dx, float dy)
{
    if (m_panoramic || !m_instance)
        return;
    // Just the offset is converted; the stored position is already in scene units and is added to
    // directly.
    m_instance->setFloatVal(EkStickerParam::TransX,
                            m_instance->getFloatVal(EkStickerParam::TransX) + dx / m_contentScale);
    m_instance->setFloatVal(EkStickerParam::TransY,
                            m_instance->getFloatVal(EkStickerParam::TransY) + dy / m_contentScale);
}

bool CEkProjAnimatedSticker::getHorizontalFlip() const
{
    return m_instance && m_instance->getBooleanVal(EkStickerParam::FlipHorizontal);
}

void CEkProjAnimatedSticker::setHorizontalFlip(bool flip)
{
    if (m_instance)
        m_instance->setBooleanVal(EkStickerParam::FlipHorizontal, flip);
}

bool CEkProjAnimatedSticker::getVerticalFlip() const
{
    return m_instance && m_instance->getBooleanVal(EkStickerParam::FlipVertical);
}

void CEkProjAnimatedSticker::setVerticalFlip(bool flip)
{
    if (m_instance)
        m_instance->setBooleanVal(EkStickerParam::FlipVertical, flip);
}

float CEkProjAnimatedSticker::getOpacity() const
{
    return m_instance ? float(m_instance->getFloatVal(EkStickerParam::Opacity)) : 0.0f;
}

void CEkProjAnimatedSticker::setOpacity(float opacity)
{
    if (m_instance)
        m_instance->setFloatVal(EkStickerParam::Opacity, opacity);
}

void CEkProjAnimatedSticker::getVolumeGain(float* left, float* right) const
{
    // Readers may share the lock, while setVolumeGain takes it exclusively, so left and right come
    // from the same call.
    std::shared_lock<std::shared_mutex> lock(m_gainLock);
    if (left)
        *left = m_leftGain;
    if (right)
        *right = m_rightGain;
}

void CEkProjAnimatedSticker::setVolumeGain(float left, float right)
{
    std::unique_lock<std::shared_mutex> lock(m_gainLock);
    m_leftGain = left;
    m_rightGain = right;
}

SEkRect CEkProjAnimatedSticker::getOriginalBoundingRect() const
{
    SEkRect box;
    if (m_panoramic)
        return box;
    // The box is built around the sticker's centre and then scaled. With centre 0, width 200 and
    // content scale 2, left is (0 - 100) * 2 = -200 and right is -200 + 400 = 200. Top is bottom
    // plus the height, so y grows upwards here.
    box.left = (m_info.stickerCenterX - m_info.stickerWidth / 2) * m_contentScale;
    box.right = box.left + m_info.stickerWidth * m_contentScale;
    box.bottom = (m_info.stickerCenterY - m_info.stickerHeight / 2) * m_contentScale;
    box.top = box.bottom + m_info.stickerHeight * m_contentScale;
    return box;
}

void CEkProjAnimatedSticker::getBoundingVertices(std::vector<CEkPointF>* vertices) const
{
    if (!vertices)
        return;
    if (m_panoramic) {
        // Four points are appended here too, so a caller can count on four per sticker.
        vertices->insert(vertices->end(), 4, CEkPointF(0.0f, 0.0f));
        return;
    }
    const SEkRect box = getOriginalBoundingRect();
    const float scale = getScale();
    const CEkPointF translation = getTranslation();
    // The calls stand in the reverse of the order in which they act on a corner: scale and flip
    // first, then rotation, then translation. Swapping them would rotate or scale the translation
    // as well.
    CEkTransform transform = CEkTransform::fromTranslate(translation.x, translation.y);
    transform.rotate(getRotationZ());
    // A flip is a negative scale about the origin of the box's coordinates, not about the box's
    // own centre, so a box off that origin also changes sides.
    transform.scale(getHorizontalFlip() ? -scale : scale, getVerticalFlip() ? -scale : scale);
    for (const CEkPointF& corner :
         {CEkPointF(box.left, box.top), CEkPointF(box.left, box.bottom),
          CEkPointF(box.right, box.bottom), CEkPointF(box.right, box.top)})
        vertices->push_back(transform.map(corner));
}

void CEkProjAnimatedSticker::setTimelineVideoResolution(const SEkVideoResolution& r)
{
    const SEkVideoResolution& m = m_resolution;
    // Only the resolution is recorded here; the content scale stays as it was. fitContentScale
    // updates both.
    if (r.imageWidth != m.imageWidth || r.imageHeight != m.imageHeight ||
        r.imagePAR.num != m.imagePAR.num || r.imagePAR.den != m.imagePAR.den ||
        r.proxyScale.num != m.proxyScale.num || r.proxyScale.den != m.proxyScale.den ||
        r.hdrMode != m.hdrMode)
        m_resolution = r;
}

float CEkProjAnimatedSticker::contentScaleFor(const SEkVideoResolution& resolution) const
{
    const int sceneWidth = int(m_info.sceneWidth);
    const int sceneHeight = int(m_info.sceneHeight);
    // The scene size was cut to whole numbers above, so a side below 1 counts as no area. The
    // fallback is 1 rather than 0 because the translation setters divide by the content scale.
    if (!m_instance || sceneWidth <= 0 || sceneHeight <= 0 || resolution.imageWidth == 0 ||
        resolution.imageHeight == 0 || resolution.imagePAR.den == 0)
        return 1.0f;
    const CEkString mode = m_instance->getMenuVal(EkStickerParam::FillMode);
    // Any mode text other than these two, including an empty one, selects 0.
    const int fillMode = mode == CEkString("Letter Box") ? 1 : mode == CEkString("Stretch") ? 2 : 0;
    float sx = 1.0f;
    float sy = 1.0f;
    EkComputeFillModeScale(sceneWidth, sceneHeight, fillMode, int(resolution.imageWidth),
                           int(resolution.imageHeight), resolution.imagePAR, &sx, &sy);
    // The vertical factor alone serves as the content scale for both axes.
    return sy;
}

void CEkProjAnimatedSticker::fitContentScale(const SEkVideoResolution& resolution)
{
    // The stored translation is not rewritten, so its value in pixels follows the new scale: 30
    // scene units go from 60 to 90 pixels when the scale goes from 2 to 3.
    m_contentScale = contentScaleFor(resolution);
    setTimelineVideoResolution(resolution);
}

int32_t CEkProjAnimatedSticker::getInAnimationDuration() const
{
    return m_instance ? m_instance->getIntVal(EkStickerParam::InDuration) : 0;
}

int32_t CEkProjAnimatedSticker::getOutAnimationDuration() const
{
    return m_instance ? m_instance->getIntVal(EkStickerParam::OutDuration) : 0;
}

int32_t CEkProjAnimatedSticker::getAnimationPeriod() const
{
    return m_instance ? m_instance->getIntVal(EkStickerParam::AnimPeriod) : 0;
}

bool CEkProjAnimatedSticker::applyAnimation(CEkString* current, const CEkString& packageId,
                                            int kindIndex)
{
    if (!m_instance)
        return false;
    // Setting the current id again succeeds without a rebuild; updateAnimation is the call that
    // rebuilds with unchanged ids.
    if (packageId == *current)
        return true;
    // The order matches kindIndex: 0 period, 1 in, 2 out. The new id is tried in this copy and
    // stored in the member only after the rebuild succeeds, so a package that fails to load leaves
    // the ids unchanged.
    CEkString ids[] = {m_periodAnimationId, m_inAnimationId, m_outAnimationId};
    ids[kindIndex] = packageId;
    if (!rebuildAnimationDescription(ids[0], ids[1], ids[2]))
        return false;
    *current = packageId;
    return true;
}

bool CEkProjAnimatedSticker::applyPeriodAnimation(const CEkString& packageId)
{
    return applyAnimation(&m_periodAnimationId, packageId, 0);
}

bool CEkProjAnimatedSticker::applyInAnimation(const CEkString& packageId)
{
    return applyAnimation(&m_inAnimationId, packageId, 1);
}

bool CEkProjAnimatedSticker::applyOutAnimation(const CEkString& packageId)
{
    return applyAnimation(&m_outAnimationId, packageId, 2);
}

bool CEkProjAnimatedSticker::setAnimationPeriod(int32_t milliseconds)
{
    if (!m_instance)
        return false;
    // Raised to at least 1 first, then capped by the duration: for a sticker of 3000 ms, 0 becomes
    // 1 and 5000 becomes 3000.
    m_instance->setIntVal(EkStickerParam::AnimPeriod,
                          std::min(getDurationMs(), std::max(milliseconds, 1)));
    return updateAnimation();
}

bool CEkProjAnimatedSticker::setInAnimationDuration(int32_t milliseconds)
{
    if (!m_instance)
        return false;
    // The in animation gets what the out animation leaves free: with a duration of 3000 and an out
    // length of 1000, a request for 2500 gives 2000.
    m_instance->setIntVal(
        EkStickerParam::InDuration,
        std::min(getDurationMs() - getOutAnimationDuration(), std::max(milliseconds, 0)));
    return updateAnimation();
}

bool CEkProjAnimatedSticker::setOutAnimationDuration(int32_t milliseconds)
{
    if (!m_instance)
        return false;
    // The same rule seen from the other end: here the in length is kept and the out length gives
    // way.
    m_instance->setIntVal(
        EkStickerParam::OutDuration,
        std::min(getDurationMs() - getInAnimationDuration(), std::max(milliseconds, 0)));
    return updateAnimation();
}

bool CEkProjAnimatedSticker::updateAnimation()
{
    return rebuildAnimationDescription(m_periodAnimationId, m_inAnimationId, m_outAnimationId);
}

void CEkProjAnimatedSticker::clampAnimationLengths(int32_t duration)
{
    if (getAnimationPeriod() > duration)
        m_instance->setIntVal(EkStickerParam::AnimPeriod, duration);
    // Held in 64 bits so that the sum of two 32-bit lengths cannot overflow.
    const int64_t in = getInAnimationDuration();
    const int64_t out = getOutAnimationDuration();
    // With a duration of at least 1, this also returns when both lengths are 0, so the division
    // below has a divisor above 0.
    if (duration >= in + out)
        return;
    // Both lengths shrink by the same factor: in 1500 and out 500 in a duration of 1000 give 0.5,
    // hence 750 and 250.
    const float f = float(duration) / float(in + out);
    // The caps keep rounding from exceeding the duration. In 3 and out 3 in a duration of 3 both
    // round to 2; in stays 2, the most that leaves 1 ms over, and out is cut to 3 - 2 = 1.
    const int32_t scaledIn = std::min(int32_t(float(in) * f + 0.5f), duration - 1);
    const int32_t scaledOut = std::min(int32_t(float(out) * f + 0.5f), duration - scaledIn);
    m_instance->setIntVal(EkStickerParam::InDuration, scaledIn);
    m_instance->setIntVal(EkStickerParam::OutDuration, scaledOut);
}

bool CEkProjAnimatedSticker::buildAnimationFragment(const CEkString& packageId, int32_t kind,
                                                    int32_t length, int32_t offset,
                                                    bool alwaysRescale, const CEkString& root,
                                                    CEkString* fragment)
{
    CEkString description;
    CEkString resourceDir;
    int32_t packageDuration = 0;
    if (!loadAnimationPackage(packageId, kind, &description, &resourceDir, &packageDuration)) {
        const char* what = kind == PeriodAnimation ? "period" : kind == InAnimation ? "in" : "out";
        ekCritical("Invalid sticker %s animation package id %s", what,
                   packageId.toUtf8().constData());
        return false;
    }
    SEkStickerAnimationRewrite rewrite;
    rewrite.resourcePrefix = EkMakeRelativeResourcePrefix(resourceDir, root);
    // A package without a duration gives no ratio: its key times stay as
    // authored.
    if (packageDuration != 0) {
        // The ratio stretches or squeezes the package to the wanted length: a 2000 ms package
        // played in 500 ms gives 0.25.
        rewrite.timeRatio = double(length) / double(packageDuration);
        // A ratio within 0.00001 of 1 counts as unchanged unless the caller forces the rescale, as
        // it does for the out animation.
        rewrite.rescale = alwaysRescale || std::fabs(rewrite.timeRatio - 1.0) > double(1e-5f);
    }
    rewrite.timeOffset = offset;
    // Only a fragment with constraints changes when fitted to the sticker's
    // box; the rewrite copies every other one just as the fitting would.
    const bool constrained = description.indexOf(CEkLatin1String("stickerConstraint")) >= 0;
    *fragment = EkRewriteStoryboardXml(
        constrained ? EkBuildConstrainedStickerDescription(description, getOriginalBoundingRect())
                    : description,
        false, rewrite);
    return true;
}

bool CEkProjAnimatedSticker::rebuildAnimationDescription(const CEkString& periodId,
                                                         const CEkString& inId,
                                                         const CEkString& outId)
{
    if (!m_instance)
        return false;
    const int32_t duration = getDurationMs();
    // Must come before the lengths are read below, because the fragments are timed with the
    // clamped values.
    clampAnimationLengths(duration);
    const CEkString root = getResourceRootDir();
    CEkString merged;
    CEkString fragment;
    // A set period animation leaves the in and out fragments out of the text. Their ids and
    // lengths are kept, so they come back once the period id is emptied.
    if (!periodId.isEmpty()) {
        if (!buildAnimationFragment(periodId, PeriodAnimation, getAnimationPeriod(), 0, false, root,
                                    &fragment))
            return false;
        merged = fragment;
    }
    else {
        // Used as both length and offset, so the out animation ends with the sticker: a duration
        // of 3000 and an out length of 800 start it at 2200.
        const int32_t out = getOutAnimationDuration();
        if (!inId.isEmpty()) {
            if (!buildAnimationFragment(inId, InAnimation, getInAnimationDuration(), 0, false, root,
                                        &fragment))
                return false;
            merged += fragment;
        }
        if (!outId.isEmpty()) {
            if (!buildAnimationFragment(outId, OutAnimation, out, duration - out, true, root,
                                        &fragment))
                return false;
            merged += fragment;
        }
    }
    // The work is done on a copy and the parameter is written last, so any failure on the way
    // leaves the instance's description as it was. With no animation set, merged is empty and the
    // base text is written with just the track group added.
    CEkString text = m_baseDescription;
    if (!insertTrackGroup(&text))
        return false;
    const int end = text.indexOf(CEkString("</trackGroup>"));
    if (end < 0) {
        ekWarning("Failed to find '</trackGroup>' symbol for insertion point!");
        return false;
    }
    text.insert(end, merged);
    m_instance->setStringVal(EkStickerParam::DescriptionString, text);
    return true;
}

bool CEkProjAnimatedSticker::insertTrackGroup(CEkString* text)
{
    const int open = text->indexOf(CEkString("<storyboard"));
    // Searching for the bracket from the tag's start steps over the element's attributes, so the
    // group opens after the whole start tag.
    const int openEnd = open < 0 ? -1 : text->indexOf(CEkChar(u'>'), open);
    if (openEnd < 0) {
        ekWarning("Failed to find '<storyboard>' symbol for insertion point!");
        return false;
    }
    text->insert(openEnd + 1, CEkString("<trackGroup>"));
    // Looked up only after the first insertion, which moves the text behind it by the 12
    // characters of the opening tag; an earlier position would be out of date.
    const int close = text->indexOf(CEkString("</storyboard>"));
    // The text already holds the opening tag at this point, so on false a caller must discard it;
    // rebuildAnimationDescription passes a local copy for that.
    if (close < 0) {
        ekWarning("Failed to find '</storyboard>' symbol for insertion point!");
        return false;
    }
    text->insert(close, CEkString("</trackGroup>"));
    return true;
}
