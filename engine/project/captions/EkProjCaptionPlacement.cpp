/*
 * Reads and writes the caption's placement as parameters of the effect instance. Anchor and
 * translation are stored divided by m_scaleFactor and multiplied back on reading; rotation and
 * scale are plain numbers and pass through unchanged. Relative moves start from the stored values,
 * and turning or scaling about a pivot also corrects the translation. Apart from opacity, these
 * operations do nothing on a panoramic caption.
 */
#include "engine/core/geometry/EkTransform.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/captions/EkProjCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <cmath>

// A detached caption shows fully opaque, as a new one does.
float CEkProjCaption::getOpacity() const
{
    return m_instance ? float(m_instance->getFloatVal(EkCaptionParam::TrackOpacity)) : 1.0f;
}

// A panoramic caption keeps its placement in the panoramic parameters, which
// the application sets: the planar placement reads as neutral there.
CEkPointF CEkProjCaption::getAnchorPoint() const
{
    if (!m_instance || m_panoramic)
        return {};
    // A stored anchor of 100 at a scale factor of 1.5 reads as 150.
    return CEkPointF(readTransform(EkCaptionParam::AnchorX) * m_scaleFactor,
                     readTransform(EkCaptionParam::AnchorY) * m_scaleFactor);
}

CEkPointF CEkProjCaption::getCaptionTranslation() const
{
    if (!m_instance || m_panoramic)
        return {};
    return CEkPointF(readTransform(EkCaptionParam::TransX) * m_scaleFactor,
                     readTransform(EkCaptionParam::TransY) * m_scaleFactor);
}

float CEkProjCaption::getRotationZ() const
{
    return !m_instance || m_panoramic ? 0.0f : readTransform(EkCaptionParam::RotZ);
}

float CEkProjCaption::getScaleX() const
{
    // The neutral scale is 1, not 0, so a caller can multiply by it.
    return !m_instance || m_panoramic ? 1.0f : readTransform(EkCaptionParam::ScaleX);
}

float CEkProjCaption::getScaleY() const
{
    return !m_instance || m_panoramic ? 1.0f : readTransform(EkCaptionParam::ScaleY);
}

void CEkProjCaption::setOpacity(float opacity)
{
    // There is no panoramic test here: opacity applies to both kinds of caption.
    if (m_instance)
        m_instance->setFloatVal(EkCaptionParam::TrackOpacity, opacity);
}

void CEkProjCaption::setAnchorPoint(const CEkPointF& point)
{
    if (!m_instance || m_panoramic)
        return;
    writeTransform(EkCaptionParam::AnchorX, point.x / m_scaleFactor);
    writeTransform(EkCaptionParam::AnchorY, point.y / m_scaleFactor);
}

void CEkProjCaption::setCaptionTranslation(const CEkPointF& point)
{
    if (!m_instance || m_panoramic)
        return;
    // Translation is marked as set by the caller, whereas the anchor and rotation setters mark no
    // flag.
    markFlag(PlacementBit);
    writeTransform(EkCaptionParam::TransX, point.x / m_scaleFactor);
    writeTransform(EkCaptionParam::TransY, point.y / m_scaleFactor);
}

void CEkProjCaption::setRotationZ(float degrees)
{
    if (m_instance && !m_panoramic)
        writeTransform(EkCaptionParam::RotZ, degrees);
}

void CEkProjCaption::setScaleX(float scale)
{
    if (!m_instance || m_panoramic)
        return;
    // One flag covers both axes, so setting either marks the scale as a whole.
    markFlag(ScaleBit);
    writeTransform(EkCaptionParam::ScaleX, scale);
}

void CEkProjCaption::setScaleY(float scale)
{
    if (!m_instance || m_panoramic)
        return;
    markFlag(ScaleBit);
    writeTransform(EkCaptionParam::ScaleY, scale);
    // Called after ScaleY is written, so that the update can see the new value.
    updateCaptionScaleFactor();
}

void CEkProjCaption::translateCaption(const CEkPointF& offset)
{
    if (!m_instance || m_panoramic)
        return;
    markFlag(PlacementBit);
    // The offset is converted before it is added, because the sum is in stored units: 100 stored
    // plus 30 at a scale factor of 2 gives 115.
    writeTransform(EkCaptionParam::TransX,
                   readTransform(EkCaptionParam::TransX) + offset.x / m_scaleFactor);
    writeTransform(EkCaptionParam::TransY,
                   readTransform(EkCaptionParam::TransY) + offset.y / m_scaleFactor);
}

void CEkProjCaption::rotateCaption(float degrees, const CEkPointF& pivot)
{
    rotateOrScale(false, degrees, pivot);
}

void CEkProjCaption::scaleCaption(float factor, const CEkPointF& pivot)
{
    rotateOrScale(true, factor, pivot);
}

// The pivot, followed back through the current placement and forward
// through the turned or scaled one, lands at m; the translation takes the
// difference so that the pivot stays where it was.
void CEkProjCaption::rotateOrScale(bool scaling, float amount, const CEkPointF& pivot)
{
    // The quantity that is not changing gets its neutral value, 1 for scale and 0 for rotation, so
    // that one mapping call serves both cases.
    const float factor = scaling ? amount : 1.0f;
    const float degrees = scaling ? 0.0f : amount;
    if (!m_instance || m_panoramic)
        return;
    const CEkPointF scenePivot(pivot.x / m_scaleFactor, pivot.y / m_scaleFactor);
    // Taken before anything is written: the mapping and the new values below all start from the
    // old placement.
    const SEkPlacement p = readPlacement();
    const CEkPointF m =
        EkMapPointBetweenPlacements(p.anchorX, p.anchorY, p.scaleX, p.scaleY, p.translationX,
                                    p.translationY, p.rotation, scenePivot, factor, degrees);
    if (scaling) {
        markFlag(ScaleBit);
        writeTransform(EkCaptionParam::ScaleX, p.scaleX * factor);
        writeTransform(EkCaptionParam::ScaleY, p.scaleY * factor);
    }
    else {
        writeTransform(EkCaptionParam::RotZ, p.rotation + degrees);
    }
    markFlag(PlacementBit);
    // With anchor, translation and rotation at 0 and scale 1, doubling about a pivot at x = 10
    // maps it to 20. The translation becomes 0 + 10 - 20 = -10, and the pivot lands at 2 * 10 - 10
    // = 10 again.
    writeTransform(EkCaptionParam::TransX, p.translationX + scenePivot.x - m.x);
    writeTransform(EkCaptionParam::TransY, p.translationY + scenePivot.y - m.y);
    // Left to the end, when the new scale is in the instance; a turn leaves the scale alone and
    // skips it.
    if (scaling)
        updateCaptionScaleFactor();
}
