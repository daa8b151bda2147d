#pragma once

#include "engine/project/EkFilterDrawingOrder.h"
#include "engine/project/EkProjObject.h"
#include "engine/project/EkProjTrackFilterList.h"
#include "engine/project/EkProjTransitionTable.h"
#include "engine/project/EkProjVolumeGain.h"
#include "engine/project/EkTrackCallback.h"

#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class CEkProjClip;
class CEkProjTrackCompoundCaption;
class CEkProjTransition;
struct SEkAVFileInfo;

// The clips of one track in index and time order, the transitions between
// touching clips, the track's gains and its in-point ordered filter lists.
// Clips never overlap: clip i + 1 starts at or after the out point of clip i.
// Every edit that changes what the engine renders drops the timeline's
// compiled engine timeline once, before it changes anything; refusals log a
// critical line and change nothing. The engine reads the track's filters
// through the second base.
class CEkProjTrack : public CEkProjObject, public SEkTrackCallback {
public:
    enum TrackType { VideoTrack = 0, AudioTrack = 1 };
    // The five filter lists, in the order the track keeps them.
    enum FilterListKind {
        TrackVideoFxList,
        TrackFilterList,
        AnimatedStickerList,
        CaptionList,
        CompoundCaptionList,
        FilterListCount
    };

    void detach(IEkProjectContext* context) override;

    void buildEngineTrack(std::vector<int64_t>* ids) override;
    bool getTrackFilterInfo(int64_t id, SEkTrackFilterInfo* info) override;
    bool setupTrackFilterSettings(int64_t id, IEkEffectSettings* settings) override;
    // Audio tracks have no properties.
    void getPropertyValue(CEkVariant* value, const CEkString& key) override;

    CEkProjTimeline* getTimeline() const { return m_timeline; }
    int32_t getTrackType() const { return m_trackType; }
    int32_t getIndex() const { return m_index; }
    int64_t getDuration() const { return m_duration; }
    int getClipCount() const { return int(m_clips.size()); }

    CEkProjClip* getClipByIndex(int index) const;
    // The clip whose [in point, out point) holds the position; null in a gap.
    CEkProjClip* getClipByTimelinePosition(int64_t position) const;
    CEkProjTransition* getTransitionBySourceClipIndex(int sourceClipIndex) const;
    int getTransitionCount() const { return int(m_transitions.size()); }

    void getVolumeGain(float* left, float* right) const;
    void setVolumeGain(float left, float right);

    // Free placement over [in point, in point + timeline duration), replacing
    // what lies there; answers the new clip's index or -1. The out pointer
    // receives the clip with a reference for the caller.
    int addClip(const CEkString& path, int64_t inPoint, int64_t trimIn, int64_t trimOut,
                CEkProjClip** clip = nullptr);
    int addClipAtInPoint(const CEkString& path, int64_t inPoint, CEkProjClip** clip = nullptr);
    int addClipWithSpeed(const CEkString& path, int64_t inPoint, double speed, bool keepPitch,
                         CEkProjClip** clip = nullptr);

    // Ripple insertion before the clip at the index (appending past the end).
    int insertClip(const CEkString& path, int index, CEkProjClip** clip = nullptr);
    int appendClip(const CEkString& path, CEkProjClip** clip = nullptr);
    int insertClipWithTrim(const CEkString& path, int64_t trimIn, int64_t trimOut, int index,
                           CEkProjClip** clip = nullptr);
    int appendClipWithTrim(const CEkString& path, int64_t trimIn, int64_t trimOut,
                           CEkProjClip** clip = nullptr);
    // The whole file, without the theme checks and without dropping the
    // engine timeline (the theme code does that).
    int insertClipFromFile(const CEkString& path, int index, CEkProjClip** clip = nullptr);

    bool moveClip(int from, int to);
    // Moves one clip to a new position; on false nothing has moved.
    bool changeClipInPoint(int index, int64_t inPoint, bool insert, bool keepGap);
    bool removeClip(int index, bool keepGap);
    bool splitClip(int index, int64_t position);
    // Removes everything on [start, end).
    bool clearTimeRange(int64_t start, int64_t end, bool keepGap);

    int64_t changeClipTrimIn(CEkProjClip* clip, int64_t trimIn, bool ripple);
    int64_t changeClipTrimOut(CEkProjClip* clip, int64_t trimOut, bool ripple);
    bool changeClipTrimPointsByOffset(CEkProjClip* clip, int64_t offset);
    int64_t trimClipStartTo(CEkProjClip* clip, int64_t position);
    int64_t trimClipEndTo(CEkProjClip* clip, int64_t position);
    // Whether the clip and those after it stay in range at the speed.
    bool canRetimeClip(const CEkProjClip* clip, double speed) const;
    void updateClipAfterSpeedChange(CEkProjClip* clip);
    // Puts a re-timed clip's end back at a saved out point that re-timing
    // its trims misses only by rounding (see kRetimingSlack), moving the
    // clips after it along; false, changing nothing, otherwise.
    bool restoreRetimedOutPoint(CEkProjClip* clip, int64_t outPoint);
    // How far, in microseconds, re-timing a clip's trims may land from the
    // span that splits and trims at a speed other than 1 gave it: each of
    // them rounds a time to the microsecond on its own. Below speed 1 it
    // counts microseconds of the file, each longer on the timeline.
    static constexpr int64_t kRetimingSlack = 2;

    // Stores the transition under the source index (taking a reference)
    // unless one is stored there already; answers whether it was stored.
    bool storeTransition(int sourceClipIndex, CEkProjTransition* transition);
    void removeTransitionAfter(int sourceClipIndex);
    // An audio transition around the instance (adopting the caller's
    // reference) stored under the source index; null when one is there.
    CEkProjTransition* addAudioTransitionAt(int sourceClipIndex, CEkAppFxInstance* instance);
    // Whether there is a cut after the clip at the index: a clip follows it.
    bool hasClipAfter(int sourceClipIndex) const
    {
        return sourceClipIndex >= 0 && sourceClipIndex + 1 < getClipCount();
    }
    // Stores the track type's default transition under the source index
    // unless one is stored there already.
    void addDefaultTransition(int sourceClipIndex);
    // Re-keys the transitions in [first, last] by delta; a transition whose
    // new key is taken is dropped. An empty range (last < first) moves none.
    void renumberTransitions(int first, int last, int delta);
    // The last of a range that runs to the end of the sequence.
    static constexpr int kLastTransition = std::numeric_limits<int>::max();

    // Under the filter lock, for the kind of filter the caller holds.
    std::mutex& filterLock() const { return m_filterLock; }
    // The engine-side id of the next effect instance laid over the track.
    int64_t takeFilterId() { return m_filterIdCounter++; }
    CEkProjTrackFilterList* filterList(FilterListKind kind) const
    {
        return m_filterLists[kind].get();
    }

protected:
    CEkProjTrack(CEkProjTimeline* timeline, int32_t trackType, int32_t objectType, int32_t index,
                 IEkProjectContext* context);
    ~CEkProjTrack() override;

    virtual CEkProjClip* createClip(bool image) = 0;
    // The stored transitions by source clip index, in index order.
    const CEkProjTransitionTable& transitionsByIndex() const { return m_transitions; }
    // A new default transition ("Fade" or the context's audio transition),
    // with a reference for the caller; null when the effect is missing.
    virtual CEkProjTransition* createDefaultTransition(int sourceClipIndex) = 0;
    // Whether a file of this type may go on this track; logs the refusal.
    virtual bool acceptsFile(const CEkString& path, int32_t mediaType) const = 0;
    // Run after clip edits: from the first changed clip, and after a move.
    virtual void onClipsChanged(int) {}
    virtual void onClipMoved(int, int) {}

    class EditScope;
    void removeClipInternal(int index, bool keepGap);

    // Under the filter lock: the compound caption and item index of each
    // compound caption item's engine-side id.
    std::map<int64_t, std::pair<CEkProjTrackCompoundCaption*, int>> m_compoundCaptionItems;

private:
    friend class CEkProjTimeline;

    // Under the filter lock: the drawing-order entries of one list, and the
    // list holding a filter of the id (FilterListCount when none does).
    EkFilterOrder drawingEntries(FilterListKind kind) const;
    // The instance is the filter's own, or a compound caption item's.
    FilterListKind findFilterList(int64_t id, std::unique_lock<std::mutex>* lock,
                                  CEkProjTrackFilter** filter, CEkAppFxInstance** instance) const;

    // Placement helpers shared by the editing operations.
    void notify();
    void shiftClipsAfter(int first, int count, int indexDelta, int64_t timeDelta);
    // Sets the clip's out point, the clips and objects after it following.
    void moveClipOutPoint(CEkProjClip* clip, int64_t outPoint);
    int firstClipIndexAtOrAfter(int64_t position) const;
    void insertClipAt(int index, CEkProjClip* clip);
    CEkProjClip* takeClipAt(int index);
    void rekeyInPoint(CEkProjClip* clip, int64_t inPoint);
    CEkProjTransition* takeTransitionAfter(int sourceClipIndex);
    void dropTransition(CEkProjTransition* transition);
    // With automatic transitions on, a default transition on the cut after
    // the clip when it touches the next one.
    void addAutomaticTransitionAfter(int sourceClipIndex);
    int32_t themeRoleAt(int index) const;
    bool checkThemeInsertion(int position) const;
    bool checkThemeMove(int from, int to) const;
    bool checkThemeRemoval(int index) const;
    bool checkThemeClear(int64_t start, int64_t end) const;
    void updateDuration();
    // The sequence grew (delta > 0) or shrank by delta at the position: the
    // timeline's captions and stickers follow when this is its only video
    // track; on one of several, a theme trailer caption follows its clip.
    void shiftTimelineObjects(int64_t position, int64_t delta);

    // The whole file, or the given trim, inserted at the index.
    int insertClipInternal(const CEkString& path, bool wholeFile, int64_t trimIn, int64_t trimOut,
                           int index, bool fromFile, CEkProjClip** clip);
    int addClipInternal(const CEkString& path, int64_t inPoint, int64_t trimIn, int64_t trimOut,
                        double speed, bool keepPitch, CEkProjClip** clip);
    int64_t wholeFileDuration(const SEkAVFileInfo& info) const;
    void moveClipInternal(int from, int to);
    bool placeMovedClip(CEkProjClip* clip, int64_t target, bool insert, bool keepGap,
                        int64_t* inPoint);
    int64_t rippleDelta(const CEkProjClip* clip, int64_t delta) const;
    int64_t curveSpanChange(const CEkProjClip* clip, int64_t trimmedLength) const;
    // Moves the clip's out point and the clips after it by delta; refuses a
    // delta that would leave the time range.
    bool rippleFromClipEnd(CEkProjClip* clip, int64_t delta, const char* operation);

    CEkProjTimeline* m_timeline;
    int32_t m_trackType;
    int32_t m_index;
    int64_t m_duration = 0;
    std::deque<CEkProjClip*> m_clips;
    // The in points of the clips in index order: the index by timeline
    // position, searched without touching the clips themselves.
    std::vector<int64_t> m_inPoints;
    CEkProjTransitionTable m_transitions;

    mutable std::shared_mutex m_gainLock;
    SEkProjVolumeGain m_gain;

    mutable std::mutex m_filterLock;
    std::unique_ptr<CEkProjTrackFilterList> m_filterLists[FilterListCount];
    int64_t m_filterIdCounter = 0;

    // Nested edits (a move that splits, a clear that trims) drop the engine
    // timeline once and update the duration once, at the outermost edit.
    int m_editDepth = 0;
    bool m_notifiedInEdit = false;
};
