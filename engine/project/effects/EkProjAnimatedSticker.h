#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/storyboard/EkAnimatedStickerInfo.h"

#include <shared_mutex>
#include <vector>

class CEkAppFxInstance;

// The parameters of the "Storyboard" instance that carry a sticker.
namespace EkStickerParam {
constexpr const char* Scale = "Sticker Scale";
constexpr const char* PanoramicScale = "Panoramic Sticker Scale";
constexpr const char* RotZ = "Sticker RotZ";
constexpr const char* PanoramicRotation = "Panoramic Sticker Rotation";
constexpr const char* TransX = "Sticker TransX";
constexpr const char* TransY = "Sticker TransY";
constexpr const char* FlipHorizontal = "Sticker Flip Hoz";
constexpr const char* FlipVertical = "Sticker Flip Ver";
constexpr const char* Opacity = "Track Opacity";
constexpr const char* AnimPeriod = "Sticker Anim Period";
constexpr const char* InDuration = "Sticker In Duration";
constexpr const char* OutDuration = "Sticker Out Duration";
constexpr const char* FillMode = "Fill Mode";
constexpr const char* DescriptionString = "Description String";
constexpr const char* ResourceDir = "Resource Dir";
constexpr const char* IsAnimatedSticker = "Is Animated Sticker";
constexpr const char* IsPanoramic = "Is Panoramic Animated Sticker";
constexpr const char* ContentWidth = "Sticker Original Content Width";
constexpr const char* ContentHeight = "Sticker Original Content Height";
constexpr const char* ExtImage1 = "Ext Image1";
} // namespace EkStickerParam

// An animated sticker: a storyboard scene laid over the video, its geometry,
// its transform in timeline pixels (stored in scene units), the gains of its
// own sound and its period, in and out animations, which are merged into
// the description it had when it was made. The owner supplies the duration,
// the package root and the animation packages.
class CEkProjAnimatedSticker {
public:
    // Animation package kinds.
    enum AnimationKind : int32_t { PeriodAnimation = 16, InAnimation = 17, OutAnimation = 18 };

    // Keeps the instance's description as the base description; the owner
    // holds the reference on the instance.
    CEkProjAnimatedSticker(CEkAppFxInstance* instance, const SEkAnimatedStickerInfo& info,
                           bool panoramic);
    virtual ~CEkProjAnimatedSticker() = default;
    CEkProjAnimatedSticker(const CEkProjAnimatedSticker&) = delete;
    CEkProjAnimatedSticker& operator=(const CEkProjAnimatedSticker&) = delete;

    // The time range in milliseconds, at least 1.
    virtual int32_t getDurationMs() const = 0;
    // The folder the packages live under; empty when detached.
    virtual CEkString getResourceRootDir() const = 0;
    // The animation fragment of the package for the timeline's aspect ratio,
    // with the package folder and its duration in milliseconds.
    virtual bool loadAnimationPackage(const CEkString& packageId, int32_t kind,
                                      CEkString* description, CEkString* resourceDir,
                                      int32_t* duration) = 0;

    float getScale() const;
    void setScale(float scale);
    float getRotationZ() const;
    void setRotationZ(float degrees);
    // Timeline pixels; panoramic stickers have none.
    CEkPointF getTranslation() const;
    void setTranslation(float x, float y);
    void translateAnimatedSticker(float dx, float dy);
    bool getHorizontalFlip() const;
    void setHorizontalFlip(bool flip);
    bool getVerticalFlip() const;
    void setVerticalFlip(bool flip);
    float getOpacity() const;
    void setOpacity(float opacity);
    // The gains of the sticker's own sound; either output may be null.
    void getVolumeGain(float* left, float* right) const;
    void setVolumeGain(float left, float right);

    // The untransformed box in timeline pixels; all zero when panoramic.
    SEkRect getOriginalBoundingRect() const;
    // Appends the corners (left, top), (left, bottom), (right, bottom),
    // (right, top) after flips, scale, rotation and translation.
    void getBoundingVertices(std::vector<CEkPointF>* vertices) const;

    void setTimelineVideoResolution(const SEkVideoResolution& resolution);
    const SEkVideoResolution& getTimelineVideoResolution() const { return m_resolution; }
    void setStickerInfo(const SEkAnimatedStickerInfo& info) { m_info = info; }
    const SEkAnimatedStickerInfo& getStickerInfo() const { return m_info; }
    float getContentScale() const { return m_contentScale; }
    bool isPanoramic() const { return m_panoramic; }
    const CEkString& getPackageId() const { return m_packageId; }
    void setPackageId(const CEkString& id) { m_packageId = id; }

    int32_t getInAnimationDuration() const;
    int32_t getOutAnimationDuration() const;
    int32_t getAnimationPeriod() const;
    const CEkString& getInAnimationId() const { return m_inAnimationId; }
    const CEkString& getOutAnimationId() const { return m_outAnimationId; }
    const CEkString& getPeriodAnimationId() const { return m_periodAnimationId; }

    // An empty id removes that animation. A period animation hides the in
    // and out animations while it is set.
    bool applyInAnimation(const CEkString& packageId);
    bool applyOutAnimation(const CEkString& packageId);
    bool applyPeriodAnimation(const CEkString& packageId);
    bool setAnimationPeriod(int32_t milliseconds);
    bool setInAnimationDuration(int32_t milliseconds);
    bool setOutAnimationDuration(int32_t milliseconds);
    // Rebuilds the description with the current animations, after the time
    // range changed.
    bool updateAnimation();

    // The description with the animations merged into the base description;
    // false, keeping the current one, when a package or the base cannot be
    // used. The stored ids stay as they are.
    bool rebuildAnimationDescription(const CEkString& periodId, const CEkString& inId,
                                     const CEkString& outId);
    // Wraps the content of the storyboard element in a track group.
    static bool insertTrackGroup(CEkString* text);

protected:
    CEkAppFxInstance* instance() const { return m_instance; }
    // The owner drops its instance: the sticker forgets it.
    void forgetInstance() { m_instance = nullptr; }
    // Fits the content scale to the resolution by the fill mode and records
    // the resolution.
    void fitContentScale(const SEkVideoResolution& resolution);

private:
    // The scene fitted into the resolution by the fill mode: timeline pixels
    // per scene unit, 1 for a scene or a resolution without area.
    float contentScaleFor(const SEkVideoResolution& resolution) const;
    // The lengths of the animations kept inside the duration.
    void clampAnimationLengths(int32_t duration);
    // One animation fragment fitted to the sticker and put behind its
    // package's folder; false when the package cannot be loaded.
    bool buildAnimationFragment(const CEkString& packageId, int32_t kind, int32_t length,
                                int32_t offset, bool alwaysRescale, const CEkString& root,
                                CEkString* fragment);
    bool applyAnimation(CEkString* current, const CEkString& packageId, int kindIndex);

    SEkVideoResolution m_resolution;
    float m_contentScale = 1.0f;
    CEkString m_packageId;
    CEkAppFxInstance* m_instance;
    bool m_panoramic;
    mutable std::shared_mutex m_gainLock;
    float m_leftGain = 1.0f;
    float m_rightGain = 1.0f;
    CEkString m_baseDescription;
    CEkString m_inAnimationId;
    CEkString m_outAnimationId;
    CEkString m_periodAnimationId;
    SEkAnimatedStickerInfo m_info;
};
