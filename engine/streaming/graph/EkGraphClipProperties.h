#pragma once

#include <cstdint>

class CEkStreamingClip;

// The engine properties of a clip that its nodes draw with. A graph lives
// for one stretch of one compiled timeline, and any edit compiles the
// timeline anew, so the nodes read them on their first run and keep them.
struct SEkGraphClipProperties {
    bool originalRender = false;
    // "videoclip-proxy-scale": numerator in the high 32 bits.
    unsigned long long proxyScale = 0;
    bool regionOfInterest = false;
    bool noAmbiguousCrop = false;
    float opacity = 1.0f;
};

// Reads the properties of a clip once and keeps them.
class CEkGraphClipPropertyCache {
public:
    explicit CEkGraphClipPropertyCache(const CEkStreamingClip* clip) : m_clip(clip) {}

    const SEkGraphClipProperties& get() const;

private:
    const CEkStreamingClip* const m_clip;
    mutable SEkGraphClipProperties m_values;
    mutable bool m_read = false;
};
