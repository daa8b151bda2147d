/*
 * Looks up a clip's drawing properties by name on the first get() and answers later calls from the
 * stored copy, so later changes to the clip are not seen.
 */
#include "engine/streaming/graph/EkGraphClipProperties.h"

#include "engine/core/kernel/EkVariant.h"
#include "engine/streaming/timeline/EkStreamingClip.h"

const SEkGraphClipProperties& CEkGraphClipPropertyCache::get() const
{
    if (m_read)
        return m_values;
    m_values.originalRender = m_clip->propertyValue("videoclip-original-render").toBool();
    m_values.proxyScale = m_clip->propertyValue("videoclip-proxy-scale").toULongLong();
    m_values.regionOfInterest = m_clip->propertyValue("videoclip-enable-roi").toBool();
    m_values.noAmbiguousCrop = m_clip->propertyValue("videoclip-disable-ambiguous-crop").toBool();
    // The validity test keeps a missing opacity, drawn as 1.0, apart from a stored 0.
    const CEkVariant opacity = m_clip->propertyValue("videoclip-opacity");
    m_values.opacity = opacity.isValid() ? opacity.toFloat() : 1.0f;
    m_read = true;
    return m_values;
}
