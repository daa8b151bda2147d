#pragma once

#include "engine/project/EkProjClip.h"

class CEkProjTheme;

// A clip of a video track: a video file or a still image. On top of the clip
// it holds the ordinary and raw chains of video effects, the "Positioner"
// effect, freeze frame, blending, image motion for still images, an extra
// rotation and the per-clip switches the engine reads through the callback.
// Its members are read and written under the clip's property lock.
class CEkProjVideoClip : public CEkProjClip {
public:
    enum ThemeRole { Ordinary = 0, ThemeTitle = 1, ThemeTrailer = 2 };
    enum ImageMotionMode { ZoomIn = 0, ZoomOut = 1, RegionOfInterest = 2 };
    enum SourceBackground { ColorFill = 0, BlurredFill = 1 };

    // The raw-filter switch starts as the track's original-render flag.
    CEkProjVideoClip(CEkProjTrack* track, IEkProjectContext* context, bool image);

    // Same image flag, extra rotation and source timeline.
    CEkProjClip* createSibling(CEkProjTrack* track) const override;
    // Lets go of the source timeline, then detaches as a clip.
    void detach(IEkProjectContext* context) override;
    // Stores the path, then reads the file information; an image gets its
    // default motion regions. Answers whether the information was read.
    bool setFilePath(const CEkString& path) override;
    bool setAVFileType(bool image) override;
    // An image clip reads its file again and resets its motion regions.
    void onTimelineAspectRatioChanged();

    // Effects by built-in name or installed package id; the out pointer
    // receives the new effect with a reference. "raw" picks the raw chain,
    // applied to the source frame before everything else.
    bool insertBuiltinFx(const CEkString& name, int index, bool raw, CEkProjVideoFx** fx = nullptr);
    bool appendBuiltinFx(const CEkString& name, CEkProjVideoFx** fx = nullptr);
    bool appendRawBuiltinFx(const CEkString& name, CEkProjVideoFx** fx = nullptr);
    bool insertPackagedFx(const CEkString& packageId, int index, bool raw,
                          CEkProjVideoFx** fx = nullptr);
    bool appendPackagedFx(const CEkString& packageId, CEkProjVideoFx** fx = nullptr);
    bool appendRawPackagedFx(const CEkString& packageId, CEkProjVideoFx** fx = nullptr);
    bool removeRawFx(int index);
    // The "Positioner" effect, created on first use; null when detached.
    CEkProjVideoFx* getPositionerFx();
    void enablePositionerFx(bool enabled);
    bool isPositionerFxEnabled() const;

    // The theme's effects for this clip: the title's or the trailer's by
    // role, else those of position i of n.
    void applyThemeFx(const CEkProjTheme& theme, int count, int position);
    void removeThemeFx() { releaseThemeFx(); }

    bool isImage() const { return readLocked(m_image); }
    // The project timeline the clip plays in place of its file; none (null)
    // by default. The clip holds a reference on it.
    CEkProjTimeline* getSourceTimeline() const { return m_sourceTimeline; }
    // Null plays the file again. A timeline that is, or plays somewhere
    // inside it, the timeline this clip belongs to would nest a timeline in
    // itself: refused with a critical line, nothing changes.
    bool setSourceTimeline(CEkProjTimeline* timeline);
    // A reversed clip plays from its trim out back to its trim in.
    bool isReverse() const { return readLocked(m_reverse); }
    void setReverse(bool reverse);
    // Both flags under one lock, for a description that reads them together.
    struct PictureFlags {
        bool image;
        bool reverse;
    };
    PictureFlags getPictureFlags() const
    {
        std::shared_lock<std::shared_mutex> lock(m_propertyLock);
        return {m_image, m_reverse};
    }
    int32_t getThemeRole() const { return readLocked(m_themeRole); }
    void setThemeRole(int32_t role) { writeLocked(m_themeRole, role); }
    void setExtraVideoRotation(int32_t quarterTurns) { writeLocked(m_extraRotation, quarterTurns); }
    // Both setters drop the engine timeline first.
    void setEnableClipFreezeFrame(bool enabled);
    void setClipFreezeFrameTrimPosition(int64_t position);
    bool isClipFreezeFrameEnabled() const { return readLocked(m_freezeFrame); }
    int64_t getClipFreezeFrameTrimPosition() const { return readLocked(m_freezeFramePosition); }
    void setBlendingMode(int32_t mode) { writeLocked(m_blendingMode, mode); }
    int32_t getBlendingMode() const { return readLocked(m_blendingMode); }
    void setRawFilterEnabled(bool enabled) { writeLocked(m_rawFilterSwitch, enabled); }
    // The raw chain is in effect unless the clip shows a region of interest.
    bool isRawFilterEnabled() const;
    void setImageMotionMode(int32_t mode) { writeLocked(m_imageMotionMode, mode); }
    int32_t getImageMotionMode() override;
    void setImageMotionAnimationEnabled(bool enabled)
    {
        writeLocked(m_imageMotionAnimation, enabled);
    }
    bool getImageMotionAnimationEnabled() const { return readLocked(m_imageMotionAnimation); }
    void setImageMotionROI(const SEkRect& start, const SEkRect& end);
    void getImageMotionROI(SEkRect* start, SEkRect* end) const;

    // SEkClipCallback slots of video clips.
    bool isImageMotionAnimationDisabled() override;
    void getImageMotionRegions(SEkRect* start, SEkRect* end) override;
    void getImageSourceRegion(SEkRect* region) override;
    int32_t getExtraRotation() override;
    bool regionsFollowRotation() override;
    bool getPanAndScan(float* pan, float* scan) override;
    int32_t getSourceBackground(SEkColor* color) override;
    bool getPositionerFxId(int64_t* id) override;

protected:
    ~CEkProjVideoClip() override;
    bool videoPropertyValue(CEkVariant* value, const CEkString& key) override;

private:
    // A member read or written under the property lock.
    template <typename T>
    T readLocked(const T& member) const
    {
        std::shared_lock<std::shared_mutex> lock(m_propertyLock);
        return member;
    }
    template <typename T>
    void writeLocked(T& member, const T& value)
    {
        std::unique_lock<std::shared_mutex> lock(m_propertyLock);
        member = value;
    }

    bool insertFx(CEkProjVideoFx* fx, int index, bool raw, CEkProjVideoFx** out);
    CEkProjVideoFx* createPackagedFx(const CEkString& packageId);
    void resetImageMotionRegions();

    bool m_image;
    CEkProjTimeline* m_sourceTimeline = nullptr;
    bool m_reverse = false;
    int32_t m_themeRole = Ordinary;
    int32_t m_decodeTemporalLayer = -1;
    int32_t m_extraRotation = 0;
    bool m_regionsFollowRotation = true;
    bool m_panAndScan = false;
    float m_pan = 0.0f;
    float m_scan = 0.0f;
    int32_t m_backgroundMode = ColorFill;
    SEkColor m_backgroundColor;
    int32_t m_imageMotionMode = RegionOfInterest;
    SEkRect m_startRegion{-1.0f, 1.0f, 1.0f, -1.0f};
    SEkRect m_endRegion{-1.0f, 1.0f, 1.0f, -1.0f};
    SEkRect m_imageSourceRegion{-1.0f, 1.0f, 1.0f, -1.0f};
    bool m_imageMotionAnimation = true;
    bool m_decodeWithSoftware = false;
    bool m_disableAmbiguousCrop = false;
    bool m_enableRegionOfInterest = false;
    bool m_blendSlowMotion = false;
    int32_t m_blendingMode = 0;
    float m_opacity = 1.0f;
    int64_t m_freezeFramePosition = 0;
    bool m_freezeFrame = false;
    bool m_rawFilterSwitch = false;
    bool m_positionerEnabled = false;
};
