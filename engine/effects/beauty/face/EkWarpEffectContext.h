#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/face/EkWarpDescription.h"
#include "engine/effects/framework/EkBaseEffectContext.h"

#include <map>
#include <mutex>

// {C7E1EE85-9870-45F9-8ADE-CFE656F454CF}
constexpr SEkGuid EkIID_IEkWarpEffectContext = {
    0xC7E1EE85, 0x9870, 0x45F9, {0x8A, 0xDE, 0xCF, 0xE6, 0x56, 0xF4, 0x54, 0xCF}};

// The control-point lists of the face-shape warps, by kind and variant.
struct IEkWarpEffectContext : IUnknown {
    // Drops every list, then loads the file for `kind` as variant 0.
    virtual void resetAndLoadWarpDescription(const CEkString& path, uint32_t kind) = 0;
    // Drops every list, then adds the points for `kind` as variant 0.
    virtual void resetAndAddWarpDescription(const std::vector<SEkWarpControlPoint>& points,
                                            uint32_t kind) = 0;
    // Adds the points of a description file through the process-wide cache:
    // a path read once is never read again. A file that gives the kind no
    // point changes nothing.
    virtual void loadWarpDescription(const CEkString& path, uint32_t kind, int32_t variant) = 0;
    // Stores a copy of the points when (kind, variant) holds no list yet; an
    // existing list stays.
    virtual void addWarpDescription(const std::vector<SEkWarpControlPoint>& points, uint32_t kind,
                                    int32_t variant) = 0;
    virtual void removeWarpDescription(uint32_t kind, int32_t variant) = 0;

protected:
    ~IEkWarpEffectContext() = default;
};

// The effect context that all instances of one face-shape warp descriptor
// share: the control-point lists, the landmark scheme they are made for and
// the face source. The mesh computation holds lock() while it reads them; the
// lock is not recursive, so code under it uses the unlocked readers only.
class CEkWarpEffectContext : public CEkBaseEffectContext, public IEkWarpEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    using CEkBaseEffectContext::CEkBaseEffectContext;

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    void resetAndLoadWarpDescription(const CEkString& path, uint32_t kind) override;
    void resetAndAddWarpDescription(const std::vector<SEkWarpControlPoint>& points,
                                    uint32_t kind) override;
    void loadWarpDescription(const CEkString& path, uint32_t kind, int32_t variant) override;
    void addWarpDescription(const std::vector<SEkWarpControlPoint>& points, uint32_t kind,
                            int32_t variant) override;
    void removeWarpDescription(uint32_t kind, int32_t variant) override;

    // Drops every list and reads the file again for `kind`, bypassing the cache.
    void reloadWarpDescriptionUncached(const CEkString& path, uint32_t kind);
    void addControlPoints(const SEkWarpControlPoint* points, int count, uint32_t kind,
                          int32_t variant);
    void clearWarpDescriptions();

    std::mutex& lock() { return m_lock; }
    // Under lock(): the list of (kind, variant), null when there is none.
    const std::vector<SEkWarpControlPoint>* controlPoints(uint32_t kind, int32_t variant) const;

    // Bit 0: the faces come from the face model set, not the float arrays.
    int32_t warpFlags = 0;
    // EkWarpLandmarks68, EkWarpLandmarks106, anything else: no warp.
    int32_t landmarksType = EkWarpLandmarksNone;
    bool builtInLoaded = false;
    // The description file the general warp loaded last.
    CEkString descriptionPath;

private:
    void applyDescription(const SEkWarpDescription& description, int32_t variant);
    void addLocked(const std::vector<SEkWarpControlPoint>& points, uint32_t kind, int32_t variant);

    std::map<uint32_t, std::map<int32_t, std::vector<SEkWarpControlPoint>>> m_descriptions;
    std::mutex m_lock;
};
