#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/storyboard/EkStoryboardTransformPlan.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

class CEkExpressionVarCtx;
class CEkStoryboardParseContext;
struct SEkStoryboardDescription;
struct SEkStoryboardTrackGroup;
struct SEkStoryboardTrackInstance;
struct SEkStoryboardGroupInstance;

// Track groups nest at most this deep; deeper groups are skipped when
// parsing, so every walk over a description stays within the limit.
constexpr int kEkStoryboardMaxGroupDepth = 64;

// The caption's duration and the lengths of its in and out animations, in
// milliseconds: effects with a caption role apply only within their window.
struct SEkStoryboardCaptionWindow {
    double effectDuration = 0.0;
    double inDuration = 0.0;
    double outDuration = 0.0;
};

// A CAF image sequence the description draws, for its reader to be opened
// before rendering.
struct SEkStoryboardCafSourceInfo {
    CEkString source;
    void* reader = nullptr; // filled by the caller
    int32_t cafLoopMode = 0;
};

// The region-of-interest block shared by tracks and their instances.
struct SEkStoryboardROI {
    bool hasROI = false;
    int32_t roiMode = 2;
    SEkRect startROI{-1.0f, 1.0f, 1.0f, -1.0f};
    SEkRect endROI{-1.0f, 1.0f, 1.0f, -1.0f};
    float roiWidth = 0.0f;
    float roiHeight = 0.0f;
    float roiDuration = 0.0f;
};

// How an image track follows the glyphs of a caption.
struct SEkStoryboardGlyphMotion {
    bool hasGlyphMotion = false;
    int32_t vertAlignToGlyph = 5;
    int32_t horAlignToGlyph = 1;
    int32_t glyphMotionMode = 0;
    float offsetToGlyph = 0.0f;
    float heightMapToGlyph = 0.0f;
    int32_t frameIntervalPerGlyphInCaf = -1;
    int32_t captionRole = 0; // 0 none, 1 "in", 2 "out"
};

// One "track" or "textTrack": a source drawn in a rectangle over a clip
// interval of the description's time line, with its effects.
struct SEkStoryboardTrack {
    enum Kind : int32_t { ImageTrack = 0, TextTrack = 1 };
    enum SourceType : int32_t {
        NoSource = -1,
        ImageFile = 0,
        ExternalImage = 1,
        CafSequence = 2,
        InputVideo = 3,
        ExternalInputVideo = 5,
        Text = 6
    };
    enum EffectList : int { AlphaPatterns = 0, Transforms = 1, Filters = 2 };

    SEkStoryboardTrack(SEkStoryboardDescription* owner, int32_t trackKind)
        : description(owner), kind(trackKind)
    {
    }

    // A source, a clip interval, and a rectangle unless the source is the
    // input video or text (rejected only when degenerate both ways).
    bool isValid() const;
    // Files a parsed effect by its type; false (logged) when it cannot be,
    // and the caller deletes it.
    bool addEffect(std::unique_ptr<SEkStoryboardEffectInfo>& effect);
    // The track at description time, or null when it is not visible then.
    SEkStoryboardTrackInstance* instantiate(double time, double stretchFactor,
                                            const CEkExpressionVarCtx* vars,
                                            const SEkStoryboardCaptionWindow* captionWindow) const;

    SEkStoryboardDescription* description;
    int32_t kind;
    CEkString source;
    CEkString sourceGroupName;
    int32_t sourceType = NoSource;
    int32_t externalIndex = -1;
    int32_t cafLoopMode = 0;
    std::unique_ptr<SEkStoryboardTextLayout> textLayout;
    SEkRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    SEkStoryboardROI roi;
    int32_t clipStart = 0;
    int32_t clipEnd = 0;
    bool repeat = false;
    int32_t repeatInterval = 0;
    bool stretch = false;
    int32_t blendingMode = 0;
    bool disableAntiAliasing = false;
    bool captionConstraint = false;
    SEkStoryboardGlyphMotion glyph;
    std::array<std::vector<std::unique_ptr<SEkStoryboardEffectInfo>>, 3> effects;
    // The transform effects as evaluated every frame, in the same order.
    std::vector<CEkStoryboardTransformPlan> transformPlans;
};

// An entry of a description or group: a track or a nested group.
struct SEkStoryboardEntry {
    std::unique_ptr<SEkStoryboardTrack> track;
    std::unique_ptr<SEkStoryboardTrackGroup> group;
    bool isGroup() const { return group != nullptr; }
};

// An entry of an evaluated list: a track instance or a group instance.
struct SEkStoryboardInstanceEntry {
    std::unique_ptr<SEkStoryboardTrackInstance> track;
    std::unique_ptr<SEkStoryboardGroupInstance> group;
    bool isGroup() const { return group != nullptr; }
};
using SEkStoryboardInstanceList = std::vector<SEkStoryboardInstanceEntry>;

// A "trackGroup": tracks and groups drawn together through the group's own
// transforms, alpha pattern and filters.
struct SEkStoryboardTrackGroup {
    explicit SEkStoryboardTrackGroup(SEkStoryboardDescription* owner) : description(owner) {}

    bool addEffect(std::unique_ptr<SEkStoryboardEffectInfo>& effect);
    // Appends the instances of the children at time t; nested groups that
    // end up empty are dropped at once.
    void instantiateChildren(double time, double stretchFactor, const CEkExpressionVarCtx* vars,
                             const SEkStoryboardCaptionWindow* captionWindow,
                             SEkStoryboardInstanceList& out) const;
    SEkStoryboardGroupInstance* instantiate(double time, double stretchFactor,
                                            const CEkExpressionVarCtx* vars,
                                            const SEkStoryboardCaptionWindow* captionWindow) const;

    SEkStoryboardDescription* description;
    int32_t duration = 0; // the animation duration of the group's own effects
    bool stretch = false;
    bool disableAntiAliasing = false;
    std::vector<SEkStoryboardEntry> children;
    std::unique_ptr<SEkStoryboardEffectInfo> alphaPattern;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> transforms;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> filters;
    std::vector<CEkStoryboardTransformPlan> transformPlans;
};

// The alpha pattern chosen for an instance, with its sources read at time 0.
struct SEkStoryboardAlphaSources {
    SEkStoryboardEffectInfo* alphaPattern = nullptr;
    CEkString alphaSource;
    CEkString alphaChannelSource;
    bool alphaSourceIsCaf = false;
    bool alphaChannelSourceIsCaf = false;
};

// A track at one moment. The renderer's working fields start at zero.
struct SEkStoryboardTrackInstance {
    CEkString source;
    CEkString sourceGroupName;
    int32_t sourceType = -1;
    int32_t externalIndex = -1;
    int32_t cafLoopMode = 0;
    SEkRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    SEkStoryboardROI roi;
    CEkTransform transform;
    double opacity = 1.0;
    int32_t blendingMode = 0;
    bool disableAntiAliasing = false;
    SEkStoryboardTextLayout* textLayout = nullptr;
    float rendererScale = 1.0f;
    bool captionConstraint = false;
    SEkStoryboardGlyphMotion glyph;
    double localTime = 0.0;
    SEkStoryboardAlphaSources alpha;
    std::vector<SEkStoryboardEffectInfo*> filters;
    void* rendererState[4] = {};
};

// A group at one moment, with its visible children.
struct SEkStoryboardGroupInstance {
    double time = 0.0;
    bool disableAntiAliasing = false;
    SEkStoryboardInstanceList children;
    CEkTransform transform;
    double opacity = 1.0;
    SEkStoryboardAlphaSources alpha;
    intptr_t rendererWords[2] = {};
    std::vector<SEkStoryboardEffectInfo*> filters;
};

// A parsed storyboard description: the scene, its tracks and groups, and
// what the renderer must load beforehand. Read-only once parsed, except for
// opacityFactor and the effects' built-in variables, which evaluation
// writes: one thread evaluates a description at a time.
struct SEkStoryboardDescription {
    SEkStoryboardDescription() = default;
    SEkStoryboardDescription(const SEkStoryboardDescription&) = delete;
    SEkStoryboardDescription& operator=(const SEkStoryboardDescription&) = delete;

    bool isEmpty() const { return sceneWidth <= 0.0 || sceneHeight <= 0.0 || entries.empty(); }

    // Appends the visible track and group instances at time (milliseconds),
    // groups without their own drawing dissolved into their tracks and
    // invisible instances pruned.
    void instantiate(double time, const SEkStoryboardCaptionWindow* captionWindow, float opacity,
                     double stretchFactor, const CEkExpressionVarCtx* vars,
                     SEkStoryboardInstanceList& out);
    // The wipe track placed by its transform effects at time; null without one.
    SEkStoryboardTrackInstance* instantiateWipeSource(double time,
                                                      const CEkExpressionVarCtx* vars) const;
    SEkStoryboardTrackInstance* instantiateWipeDestination(double time,
                                                           const CEkExpressionVarCtx* vars) const;
    // Every valid track whose source is a CAF sequence, in document order.
    void collectCafSources(std::vector<SEkStoryboardCafSourceInfo>& out) const;

    CEkStoryboardParseContext* context = nullptr;
    double sceneWidth = 0.0;
    double sceneHeight = 0.0;
    SEkRect sceneRect{0.0f, 0.0f, 0.0f, 0.0f};
    double duration = 0.0;
    int32_t posterTime = 0;
    double stickerCenterX = 0.0;
    double stickerCenterY = 0.0;
    int32_t stickerPosterTimeHint = 0;
    std::vector<SEkStoryboardEntry> entries;
    bool hasWipeSource = false;
    bool hasWipeDestination = false;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> wipeSourceTransforms;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> wipeDestinationTransforms;
    std::unordered_set<CEkString, SEkStoryboardNameHash> imageSources;
    std::unordered_set<int32_t> externalImageIndices;
    std::deque<SEkStoryboardTrack*> textTracks;
    bool usesInputVideo = false;
    bool hasGlyphMotion = false;
    double opacityFactor = 1.0;
};

// Whether a parsed effect is of the 2D "transform" type.
bool EkIsStoryboardTransformEffect(const SEkStoryboardEffectInfo& effect);

// Whether a source names a CAF image sequence (".caf" in any ASCII case).
bool EkIsCafSource(const CEkString& source);
