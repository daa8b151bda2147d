#pragma once

#include "engine/core/kernel/EkHugePagePool.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkProjObject.h"
#include "engine/project/EkProjVolumeGain.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class CEkProjAudioFx;
class CEkProjClipFilter;
class CEkProjTrack;
class EkBezierCurve;
class CEkProjVideoFx;
struct SEkSpeedCurveData;

// One clip on a track: the stretch [trim in, trim out) of a media file shown
// over [in point, out point) of the timeline at a constant speed or along a
// speed curve. Clips are created by their track, which carries out every
// edit that moves clips. The clip's effects live in lists of their own; the
// engine reads them through the clip's callback under the audio lock (video
// clips only) or the video lock.
class CEkProjClip : public CEkProjObject, public SEkClipCallback {
public:
    enum ClipType { VideoClip = 0, AudioClip = 1 };

    // Clips come from the huge-page pool: describing a long track to the
    // engine walks them all.
    static void* operator new(size_t size) { return EkHugePagePoolAllocate(size); }
    static void operator delete(void* block, size_t size) { EkHugePagePoolFree(block, size); }

    void detach(IEkProjectContext* context) override;
    // Stores the path (the video clip also reads the file information and
    // answers whether it could).
    virtual bool setFilePath(const CEkString& path);
    // Records whether the source is an image (the video clip's business) and
    // answers the stored flag.
    virtual bool setAVFileType(bool) { return false; }
    // A new clip of the same class and kind, for the right part of a split.
    virtual CEkProjClip* createSibling(CEkProjTrack* track) const = 0;

    CEkProjTrack* getTrack() const { return m_track; }
    CEkProjTimeline* getOwningTimeline() const;
    int32_t clipType() const { return m_clipType; }
    int32_t getIndex() const { return m_index; }
    const CEkString& getFilePath() const { return m_filePath; }
    int64_t getInPoint() const { return m_inPoint; }
    int64_t getOutPoint() const { return m_outPoint; }
    int64_t getTrimIn() const { return m_trimIn; }
    int64_t getTrimOut() const { return m_trimOut; }
    double getSpeed() const { return m_speed; }
    bool getKeepPitch() const { return m_keepPitch; }
    double getStartSpeed() const { return m_startSpeed; }
    double getEndSpeed() const { return m_endSpeed; }

    // Mappings at constant speed, rounded half up; plain sums at speed 1.0.
    // Values beyond the int64 range saturate.
    int64_t getTimelineDurationForFileDuration(int64_t fileDuration) const;
    int64_t getTimelinePosByClipPos(int64_t filePosition) const;
    int64_t getClipPosByTimelinePos(int64_t timelinePosition) const;

    // Trim edits through the track; they answer the resulting trim point.
    int64_t changeTrimInPoint(int64_t trimIn, bool ripple);
    int64_t changeTrimOutPoint(int64_t trimOut, bool ripple);
    bool moveTrimPoint(int64_t offset);

    // Speed clamped to [0.01, 100]; the track re-times the clip. NaN changes nothing.
    void changeSpeed(double speed, bool keepPitch);
    bool changeFilePath(const CEkString& path);

    // Speed curves (EkSpeedCurve.h). A "curvesSpeedString" text installs a
    // curve and re-times the clip; an empty text goes back to speed 1.0.
    // False, with nothing changed, for a text that is not a valid curve.
    bool changeCurvesVariableSpeed(const CEkString& text, bool keepPitch);
    // Installs the curve (taken and freed) without re-timing the clip.
    bool setSpeedCurve(EkBezierCurve* curve);
    bool isVariableSpeed() const { return m_variableSpeed; }
    // Empty while no curve is in force.
    CEkString getClipVariableSpeedCurvesString() const;
    // The curve's area over its span; -1 without a curve.
    double getMeanSpeed() const;
    // Mappings at the curve's mean speed, from the clip's start or its end.
    int64_t getTimelineDurationForFileDurationCurve(int64_t fileDuration) const;
    int64_t getTimelinePosByClipPosCurve(bool fromEnd, int64_t filePosition) const;
    int64_t getClipPosByTimelinePosCurve(bool fromEnd, int64_t timelinePosition) const;
    // The file position the engine plays at a timeline position: along the
    // curve inside the clip, at the end speeds beyond it. 0 without a curve.
    int64_t getClipPosByTimelinePosForEngine(int64_t timelinePosition) const;
    // The same within the clip, limited to [trim in, trim out].
    int64_t getClipPosByTimelinePosCurvesVariableSpeed(int64_t timelinePosition) const;
    // Its inverse, limited to [in point, out point].
    int64_t getTimelinePosByClipPosCurvesVariableSpeed(int64_t filePosition) const;
    // The speed of the audio tuning effect over the clip, as keyframes of
    // (speed - 1) * 100; empty without a curve.
    EkFxKeyframeList buildTuningKeyframes() const;
    // The file position the sound has reached at a timeline position when it
    // plays at the tuning keyframes' speeds from the in point: the curve's
    // own mapping where there are none.
    int64_t getClipPosByTimelinePosForTuning(int64_t timelinePosition) const;
    // Ends the clip at a position inside it, the trim out following the
    // curve; the neighbours stay.
    bool changeOutPointKeepingTrimIn(int64_t timelinePosition);

    int64_t getFadeInDuration() const;
    int64_t getFadeOutDuration() const;
    void setFadeInDuration(int64_t duration);
    void setFadeOutDuration(int64_t duration);
    void getVolumeGain(float* left, float* right) const;
    void setVolumeGain(float left, float right);

    // Audio streams of the file; 0 when detached or unreadable.
    int getAudioStreamCount() const;

    // Built-in audio effects by name; the out pointer receives the new effect
    // with a reference. The index is clamped to the list.
    bool insertAudioFx(const CEkString& name, int index, CEkProjAudioFx** fx = nullptr);
    bool appendAudioFx(const CEkString& name, CEkProjAudioFx** fx = nullptr);
    bool removeAudioFx(int index);
    // Detaches and drops the effect at the index of the raw, video or audio list.
    bool removeFx(int index, bool raw, bool video);
    // Borrowed; null out of range.
    CEkProjAudioFx* getAudioFxByIndex(int index) const;
    CEkProjVideoFx* getVideoFxByIndex(int index) const;
    CEkProjVideoFx* getRawVideoFxByIndex(int index) const;
    int getAudioFxCount() const { return int(m_audioFx.size()); }
    int getVideoFxCount() const { return int(m_videoFx.size()); }
    int getRawVideoFxCount() const { return int(m_rawVideoFx.size()); }
    // The "Audio Basic Tuning" instance that keeps pitch or follows a curve.
    CEkAppFxInstance* getAudioTuningFx() const { return m_audioTuningFx; }

    // SEkClipCallback for every clip; the video clip answers slots 7 to 16
    // from its own members.
    bool getAVFileInfo(SEkAVFileInfo* info) override;
    int32_t getKeyframeInterval() override;
    bool getKeyframeInfo(bool collectKeyframeTimes, IEkAVFileExtraInfo** info) override;
    void getFxIds(std::vector<int64_t>* ids, bool video) override;
    bool getFxInfo(int64_t id, SEkClipFxInfo* info, bool video) override;
    bool setupFxSettings(int64_t id, IEkEffectSettings* settings, bool video) override;
    void getAudioGains(float* left, float* right, int64_t time) override;
    int32_t getImageMotionMode() override;
    bool isImageMotionAnimationDisabled() override;
    void getImageMotionRegions(SEkRect* start, SEkRect* end) override;
    void getImageSourceRegion(SEkRect* region) override;
    int32_t getExtraRotation() override { return 0; }
    bool regionsFollowRotation() override { return true; }
    bool getPanAndScan(float* pan, float* scan) override;
    int32_t getSourceBackground(SEkColor* color) override;
    bool getPositionerFxId(int64_t* id) override;
    void getPropertyValue(CEkVariant* value, const CEkString& key) override;
    int64_t getFilePositionForTimelinePosition(int64_t time) override;
    int64_t getAudioFilePositionForTimelinePosition(int64_t time) override;

protected:
    CEkProjClip(CEkProjTrack* track, int32_t clipType, int32_t objectType,
                IEkProjectContext* context);
    ~CEkProjClip() override;

    // Inserts a prepared effect into the raw, video or audio list (taking a
    // reference), stamps it with the next effect id and renumbers the list.
    void insertFxInternal(CEkProjClipFilter* fx, int index, bool raw, bool video);
    // The next engine-side effect id; ids are never reused within a clip.
    int64_t takeEffectId() { return m_effectIdCounter++; }
    // The effect lists' lock of the side: video clips guard both sides,
    // audio clips only the video side (their audio list changes only while
    // the engine is stopped).
    std::unique_lock<std::mutex> lockFxSide(bool video) const;
    // Lists the instances as the clip's theme effects, adopting the
    // references and stamping each with the next effect id.
    void addThemeFx(const std::vector<CEkAppFxInstance*>& instances);
    // Releases the theme effects' engine effects and drops them.
    void releaseThemeFx();
    // The "Positioner" effect, created on first use under the video lock.
    CEkProjVideoFx* positionerFx();
    // Null until first use; callers hold the video lock.
    CEkProjVideoFx* existingPositionerFx() const { return m_positionerFx; }
    // Keyed by property: the video clip's answers of slot 16.
    virtual bool videoPropertyValue(CEkVariant*, const CEkString&) { return false; }

    // Guards fades and gains, and the video clip's properties.
    mutable std::shared_mutex m_propertyLock;

private:
    friend class CEkProjTrack;
    using FxList = std::vector<CEkProjClipFilter*>;

    FxList& fxList(bool raw, bool video);
    // Runs after every change of speed, speed curve or keep pitch.
    void updateAudioTuning();
    // The tuning keyframes follow the clip's duration while a curve is in force.
    void updateTuningAfterTrim()
    {
        if (m_variableSpeed)
            updateAudioTuning();
    }
    void releaseAudioTuningFx();
    // Whether a speed curve is in force.
    bool speedCurveInForce() const { return m_variableSpeed; }
    // An effect of one side found by id, with the side's lock held while the
    // lookup lives: its instance (null when not found), and the project
    // effect when it sits in the raw or video list.
    struct FxLookup {
        std::unique_lock<std::mutex> lock;
        CEkAppFxInstance* instance = nullptr;
        CEkProjVideoFx* fx = nullptr;
        bool raw = false;
    };
    FxLookup lookupFx(int64_t id, bool video) const;
    float fadeFactorAt(int64_t time) const;

    // The mappings of the track's edits: the curve's while one is in force.
    int64_t timelineDurationForEdit(int64_t fileDuration) const;
    int64_t timelinePosForEdit(int64_t filePosition, bool fromEnd) const;
    int64_t clipPosForEdit(int64_t timelinePosition, bool fromEnd) const;
    // Whether a curve's table is there; logs its absence.
    bool hasCurveData() const;
    // The mean-speed mapping from file to timeline time or back.
    int64_t mapAtMeanSpeed(int64_t time, bool fromEnd, bool fileToTimeline) const;
    // The two halves of the curve at a position strictly inside a segment.
    bool splitSpeedCurve(int64_t timelinePosition, std::unique_ptr<SEkSpeedCurveData>* left,
                         std::unique_ptr<SEkSpeedCurveData>* right) const;
    // The text, when given, is what the clip writes for the curve.
    void installSpeedCurve(std::unique_ptr<SEkSpeedCurveData> data,
                           const CEkString& text = CEkString());

    CEkProjTrack* m_track;
    int32_t m_clipType;
    int32_t m_index = 0;
    CEkString m_filePath;
    int64_t m_inPoint = 0;
    int64_t m_outPoint = 0;
    int64_t m_trimIn = 0;
    int64_t m_trimOut = 0;
    double m_speed = 1.0;
    bool m_keepPitch = false;
    double m_startSpeed = 1.0;
    double m_endSpeed = 1.0;
    bool m_variableSpeed = false;
    // Stays after a constant speed replaced it, until a new curve does.
    std::unique_ptr<SEkSpeedCurveData> m_speedCurve;
    // The text the curve was read from, when it was the curve's own writing:
    // empty when the curve is written afresh.
    CEkString m_speedCurveText;

    int64_t m_effectIdCounter = 0;
    CEkAppFxInstance* m_audioTuningFx = nullptr;
    mutable std::mutex m_audioLock;
    mutable std::mutex m_videoLock;
    FxList m_audioFx;
    FxList m_videoFx;
    std::vector<CEkAppFxInstance*> m_themeFx;
    FxList m_rawVideoFx;
    CEkProjVideoFx* m_positionerFx = nullptr;

    // Fades and gains are read live by the engine.
    SEkProjVolumeGain m_gain;
    int64_t m_fadeInDuration = 0;
    int64_t m_fadeOutDuration = 0;
};
