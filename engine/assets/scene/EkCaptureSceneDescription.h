#pragma once

#include "engine/core/text/EkString.h"

#include <vector>

class CEkAppFxInstance;
class CEkJsonArray;
class CEkJsonObject;
class IEkProjectContext;

// One effect of a scene: a storyboard description drawn in 2D or 3D.
struct SEkSceneFilter {
    bool is3D = false;
    bool noBackground = false;
    CEkString descFile;
    bool isDynamic = false;
    bool isRetriggerable = false;
};

// A media clip of a background or foreground track.
struct SEkSceneClip {
    CEkString file;
    // Empty without an alpha mask (always for background clips).
    CEkString alpha;
    std::vector<SEkSceneFilter> filters;
};

// A face-shape warp: switched on with its strength.
struct SEkSceneWarp {
    bool enabled = false;
    float ratio = 1.0f;
};

struct SEkSceneArSettings {
    enum Warp {
        EyeEnlarge, ShrinkFace, ForeheadWarp, HairlineWarp, MalarWarp, JawWarp, ChinWarp,
        EyebrowWarp, EyeDistanceWarp, NoseLengthWarp, NoseWidthWarp, MouthWidthWarp, WarpCount
    };

    bool hasDistortion = false;
    CEkString distortionDescFile;
    SEkSceneWarp warps[WarpCount];
    CEkString foregroundDescFile;
    bool hasFaceMask = false;
    float leftEyeCenter[3] = {};
    float rightEyeCenter[3] = {};
    float noseBottomCenter[3] = {};
    CEkString faceMaskDescFile;
};

using CEkAppFxInstanceList = std::vector<CEkAppFxInstance*>;

// The scene of one resolved aspect ratio, read from its "scene<suffix>.json".
// Every file it names is made absolute within the package folder; a name
// leading out of the folder drops its clip or filter.
class CEkCaptureSceneDescription {
public:
    explicit CEkCaptureSceneDescription(bool useKeyer) : m_useKeyer(useKeyer) {}

    // False (after a critical line) when the scene file cannot be opened; a
    // file that is no JSON object reads as an empty scene.
    bool parse(const CEkString& folder, uint32_t aspectFlag);

    const CEkString& directory() const { return m_directory; }
    bool useKeyer() const { return m_useKeyer; }
    const std::vector<SEkSceneFilter>& captureTrackFilters() const { return m_captureTrackFilters; }
    const std::vector<SEkSceneClip>& backgroundClips() const { return m_backgroundClips; }
    const std::vector<SEkSceneFilter>& backgroundTrackFilters() const
    {
        return m_backgroundTrackFilters;
    }
    const std::vector<SEkSceneClip>& foregroundClips() const { return m_foregroundClips; }
    const std::vector<SEkSceneFilter>& foregroundTrackFilters() const
    {
        return m_foregroundTrackFilters;
    }
    const std::vector<SEkSceneFilter>& timelineFilters() const { return m_timelineFilters; }
    const SEkSceneArSettings& arSettings() const { return m_arSettings; }

    // New counted instances appended to the list, through the registry.
    static void createFilterEffects(IEkProjectContext* registry,
                                    const std::vector<SEkSceneFilter>& filters,
                                    CEkAppFxInstanceList* instances);
    void createCaptureTrackEffects(IEkProjectContext* registry, CEkAppFxInstanceList* out) const;
    void createBackgroundTrackEffects(IEkProjectContext* registry, CEkAppFxInstanceList* out) const;
    void createForegroundTrackEffects(IEkProjectContext* registry, CEkAppFxInstanceList* out) const;
    void createTimelineFilterEffects(IEkProjectContext* registry, CEkAppFxInstanceList* out) const;
    // Nothing for an index outside the track.
    void createBackgroundClipEffects(IEkProjectContext* registry, int index,
                                     CEkAppFxInstanceList* out) const;
    void createForegroundClipEffects(IEkProjectContext* registry, int index,
                                     CEkAppFxInstanceList* out) const;

private:
    std::vector<SEkSceneFilter> readFilters(const CEkJsonArray& array) const;
    std::vector<SEkSceneClip> readClips(const CEkJsonArray& array, bool withAlpha) const;
    void readArSettings(const CEkJsonObject& ar);
    CEkString absolute(const CEkString& relative) const;
    static void createClipEffects(IEkProjectContext* registry,
                                  const std::vector<SEkSceneClip>& clips, int index,
                                  CEkAppFxInstanceList* out);

    CEkString m_directory;
    bool m_useKeyer = false;
    std::vector<SEkSceneFilter> m_captureTrackFilters;
    std::vector<SEkSceneClip> m_backgroundClips;
    std::vector<SEkSceneFilter> m_backgroundTrackFilters;
    std::vector<SEkSceneClip> m_foregroundClips;
    std::vector<SEkSceneFilter> m_foregroundTrackFilters;
    std::vector<SEkSceneFilter> m_timelineFilters;
    SEkSceneArSettings m_arSettings;
};
