#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkStoryboardBaseFilter;
class CEkStoryboardInstanceContextCache;
class CXraTexture;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;
struct SEkStoryboardEffectDesc;
struct SEkStoryboardEffectDescRegistry;
struct SEkStoryboardEffectInfo;
struct SEkStoryboardImageMotion;

// The filters of one storyboard-driven effect: exactly one filter object per
// filter type its effect-type registry knows (the built-in filters and one
// per loaded filter plug-in), shared by every track, keyed by type name.
// Besides filtering lists of parsed effects it draws a track's source with
// its image motion, makes rotated frames upright and composites frames with
// storyboard blending modes. Used only on its owner's render thread.
class CEkStoryboardFilterChain {
public:
    // Makes the filter of a type, owned by the caller; null when there is no
    // filter class for it.
    using FilterFactory = std::function<CEkStoryboardBaseFilter*(
        const CEkString& typeName, const SEkStoryboardEffectDesc* type,
        IEkVideoEffectResourceManager* manager)>;

    // Takes a reference to the manager and to its GPU frame allocator.
    explicit CEkStoryboardFilterChain(IEkVideoEffectResourceManager* manager);
    CEkStoryboardFilterChain(const CEkStoryboardFilterChain&) = delete;
    CEkStoryboardFilterChain& operator=(const CEkStoryboardFilterChain&) = delete;
    // Releases the filters when releaseFilters has not.
    ~CEkStoryboardFilterChain();

    // The filter class of a type: the plug-in filter for "plugin:" types,
    // the hue colour correction, or the built-in filter of that name.
    static CEkStoryboardBaseFilter* createFilterByName(const CEkString& typeName,
                                                       const SEkStoryboardEffectDesc* type,
                                                       IEkVideoEffectResourceManager* manager);

    // Creates, hosts and initialises a filter of each type in order; a type
    // without a filter or whose filter fails to initialise is logged and
    // left out.
    void initFilters(IEkVideoEffect* hostEffect,
                     const std::vector<const SEkStoryboardEffectDesc*>& types,
                     const FilterFactory& factory = createFilterByName);
    void buildPipelines();
    // Lets every filter drop what it caches.
    void trimCaches();
    // Releases every filter's renderer and the filters, the blending table,
    // the allocator and the manager.
    void releaseFilters();

    // The filter of a type name, or null.
    CEkStoryboardBaseFilter* findFilter(const CEkString& typeName) const;
    size_t filterCount() const { return filters.size(); }
    IEkVideoFrameAllocator* getFrameAllocator() const { return frameAllocator; }

    // Wraps the source texture as a frame, moves it by the motion (when
    // given and enabled) and filters it; *output receives a frame with one
    // reference, or null when the texture cannot be wrapped.
    void render(const std::vector<SEkStoryboardEffectInfo*>& effects,
                CEkStoryboardInstanceContextCache* cache, double time, float rgbGain,
                const CEkString& resourceFolder, CXraTexture* source, const SEkRect& sceneBounding,
                const SEkStoryboardImageMotion* motion, IEkVideoFrame** output);
    // Stacks the inputs (bottom first) into the output with "gpu_compositor",
    // one storyboard blending mode per input, at full opacity.
    EkResult composite(IEkVideoFrame** inputs, uint32_t count, double time,
                       const std::vector<int32_t>& blendingModes, IEkVideoFrame* output);
    // *output: an upright copy of a frame that carries a display rotation,
    // else the frame itself with a reference added; null when the copy
    // cannot be made.
    void applyDisplayRotation(IEkVideoFrame* frame, IEkVideoFrame** output);
    // The compositor's mode of a storyboard blending mode (0 to 18 map to
    // themselves); anything else is logged and composites as normal (0).
    int32_t mapBlendingMode(int32_t mode);

private:
    // The frame drawn by the motion from `frame`, with one reference; null
    // when a piece is missing.
    IEkVideoFrame* applyMotion(IEkVideoFrame* frame, const SEkStoryboardImageMotion& motion,
                               double time);

    IEkVideoEffectResourceManager* resourceManager;
    IEkVideoFrameAllocator* frameAllocator = nullptr;
    std::unordered_map<CEkString, std::unique_ptr<CEkStoryboardBaseFilter>, SEkStoryboardNameHash>
        filters;
    bool blendTableBuilt = false;
    std::map<int32_t, int32_t> blendModes;
};

// A new chain, owned by the caller, with one filter for every filter type
// of the filter-name table and every loaded filter plug-in that `registry`
// knows. Never fails as a whole: unknown, non-filter, uncreatable and
// failing types are logged once and left out.
CEkStoryboardFilterChain*
EkCreateStoryboardFilterChain(IEkVideoEffect* hostEffect,
                              const SEkStoryboardEffectDescRegistry& registry,
                              IEkVideoEffectResourceManager* manager,
                              const CEkStoryboardFilterChain::FilterFactory& factory =
                                  CEkStoryboardFilterChain::createFilterByName);

// Runs the filters of `effects` one after the other on `input`, each on the
// previous one's output, tagging every frame with the scene-bounding
// rectangle. An effect without an instance context or filter is logged and
// skipped; a failed allocation or render stops the list. *output receives
// the last good frame (the input itself when nothing was rendered) with one
// reference for the caller.
void EkApplyStoryboardFilterChain(CEkStoryboardFilterChain* chain,
                                  const std::vector<SEkStoryboardEffectInfo*>& effects,
                                  CEkStoryboardInstanceContextCache* cache, double time,
                                  float rgbGain, const CEkString& resourceFolder,
                                  IEkVideoFrame* input, const SEkRect& sceneBounding,
                                  IEkVideoFrame** output);
