#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/timeline/KSTimelineWidgetTypes.h"
#include "app/timeline/KSTrack.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <algorithm>

#include <cstdint>

class CEkMediaFileConvertor;
class CKSClip;
class CKSClipWidget;
class CKSEngineManager;
class CKSHoverWidget;
class CKSReverseDialog;
class CKSTimeline;
class CKSTimelineFilter;
class CKSVideoClip;
class CKSVideoClipWidget;
class CKSVideoTrack;

// One row of the track list: the clips of one timeline track as clip widgets
// placed by time, with the transition markers of the main row. It rebuilds
// its widgets from the model after every change, keeps the one current clip
// widget of the whole timeline, moves and trims clips with the mouse and runs
// the clip commands (split, freeze, mirror, rotate, delete). Rows share the
// scale and scroll state through class-wide values that the track list sets.
// GUI thread only; times in milliseconds, the model in microseconds.
class CKSTrackWidget : public QFrame {
    Q_OBJECT
public:
    CKSTrackWidget(TrackWidgetType type, QWidget* parent = nullptr);
    ~CKSTrackWidget() override;

    // The model track shown; null for the null rows and the effect rows.
    void setTrack(CKSTrack* track) { m_track = track; }
    CKSTrack* track() const { return m_track; }
    CKSVideoTrack* videoTrack() const;
    TrackWidgetType getTrackType() const { return m_trackType; }
    bool isNullRow() const { return m_trackType == TopNull || m_trackType == BottomNull; }
    QWidget* tipWidget() const { return m_tipWidget; }
    // The row's position in the track list (or its parent's layout); -1
    // outside one.
    int trackIndex() const;

    // The class-wide layout state.
    static void setTimelineEmpty(bool empty) { s_timelineEmpty = empty; }
    static void setTickSpacingPx(int value) { s_tickSpacingPx = value; }
    static void setTickFrames(int value) { s_tickFrames = value; }
    static void setPixPerMsec(double value) { s_pixPerMsec = value; }
    static void setScrollValue(int value) { s_scrollValue = std::max(value, 0); }
    static void setTimeZeroX(int value) { s_timeZeroX = value; }
    static void setCurClipWidget(QWidget* widget);
    static CKSClipWidget* curClipWidget() { return s_curClipWidget; }
    static bool timelineEmpty() { return s_timelineEmpty; }
    // Reads and clears the flag set when the current clip widget changed.
    static bool takeCurClipChanged();
    static double pixPerMsec() { return s_pixPerMsec; }
    static int timeZeroX() { return s_timeZeroX; }

    void setHoverWidget(QWidget* widget);
    CKSTrackWidget* getInsertLineTrack() const { return insertLineTrack; }
    InsertPosLineRegion getInsertLineRegion() const { return insertLineRegion; }
    QList<CKSClipWidget*> clipWidgets() const { return m_clipWidgets; }
    QList<CKSClipWidget*> transitionWidgets() const { return m_transitionWidgets; }
    CKSClipWidget* clipWidgetAt(int index) const;

    int64_t xToTime(int x) const;
    int timeToX(int64_t msec) const;
    CKSClipWidget* clipWidgetAtX(int x) const;
    CKSClipWidget* clipWidgetAtTime(int64_t msec) const;
    int indexOfClipWidget(CKSClipWidget* widget) const;
    // Where a clip widget or transition marker sits in the row, to find the
    // one built in its place by a rebuild: a clip by its index, a marker by
    // the index of the clip before it.
    struct SPlace {
        int index = -1;
        bool transition = false;
    };
    SPlace placeOf(CKSClipWidget* widget) const;
    CKSClipWidget* widgetAt(const SPlace& place) const;

    void attachClipWidget(QWidget* widget);
    void attachTransitionWidget(QWidget* widget);
    void detachClipWidget(CKSClipWidget* widget);
    void removeClipWidgetFromList(CKSClipWidget* widget);

    // Layout from the model.
    void rebuildClipWidgets();
    // The same, leaving current the current clip widget of another row (a
    // clip moved from this row), or the one this row remembered: the row's
    // own clips do not take its place as they are built.
    void rebuildBesideCurrentClip();
    void rebuildTransitionWidgets();
    void relayoutTransitionWidgets();
    void sortClipWidgets();
    void repositionClipWidgets();
    void updateClipVisibility();
    void setEffectTrackIndex(int index);
    // Deletes the clip widgets, remembering where the current one was.
    void clearClipWidgets();
    // Deletes every child widget (what a null row shows while a clip is added).
    void deleteChildWidgets();
    // Marks the video clip widgets with the mute badge, or clears the mark
    // of those whose clip has its own sound.
    void setClipsMuted(bool muted);

    // Moving (mouse) and placement rules.
    bool canPlaceClip(int64_t startMsec, CKSClipWidget* clip) const;
    bool canPasteAt(int64_t startMsec, int64_t duration, int subtype) const;
    bool acceptsClipWidget(CKSClipWidget* clip) const;
    static bool isVideoTrackClip(CKSClipWidget* clip);
    void updateInsertPosLine(QPoint pos, CKSTrackWidget* target, bool second);
    void moveFreeClipWidget(CKSTrackWidget* dest, int x, int y);
    void insertIntoMainTrack(CKSTrackWidget* dest, int x);
    CKSClipWidget* neighbourClipWidget(int index, int64_t timeMsec, bool forward) const;
    void moveTimelineFilter(CKSClipWidget* clip);
    void moveAdjustFilters(CKSClipWidget* clip);
    void syncCarriedObjects(int64_t shiftMsec);

    // Clip commands of the toolbar and the context menu.
    bool splitClipAt(int64_t msec);
    bool freezeCurrentClip(int64_t msec);
    bool mirrorCurrentClip();
    bool rotateCurrentClip();
    // Reverses the current video clip: the first time through a reversed
    // copy made in the draft's folder while a modal progress dialog waits,
    // later by switching between the two files. True when it was reversed;
    // false when cancelled, failed (reverseFailed) or not a video clip.
    bool reverseCurrentClip();
    bool startReverseConversion(CEkMediaFileConvertor* convertor, CKSClip* clip,
                                const QString& sourcePath);
    bool reverseFailed() const { return m_reverseFailed; }
    // The reverse conversion's notifications, on the GUI thread; those of a
    // task no longer current are ignored.
    void showReverseProgress(int64_t taskId, int percent);
    void failReverseConversion(int64_t taskId);
    void updateReverseClip(int64_t taskId);
    void deleteClipWidget(CKSClipWidget* widget);
    void removeTransitionWidget(CKSClipWidget* transition);
    void removeClipTransition(CKSClipWidget* clip, bool post);
    void detachCurrentClipWidget();

    // Drops: the record of a local media file, false when it cannot be
    // probed or is no video, audio or image.
    static bool assetInfoFromLocalFile(const QString& path, SKSAssetItemInfo& info);

    static CKSTrackWidget* mainTrackWidget();
    static CKSTrackWidget* topVideoTrackWidget();

    bool isMainTrack = false;
    bool isSelected = false;

    static QList<CKSTrackWidget*> s_trackWidgets;
    static int s_videoTrackCount;
    static QList<QWidget*> s_hiddenTransitionWidgets;

signals:
    void removeEmptyTrack();
    void movetoNewTrack(CKSTrackWidget* curTrackWidget, InsertPosLineRegion direct, QWidget* clip,
                        CKSTrackWidget* srcTrackWidget, int srcIndex);
    void addTrackUnderTopNullTrack(QWidget* clip, bool isMove);
    void addTrackUpBottomNullTrack(QWidget* clip, bool isMove);
    void showInsertPosLine(QWidget* trackWidget, InsertPosLineRegion region, bool isShow);
    void clipClicked(CKSClipWidget* clipWidget);
    void updateTrack();
    void updateTimelineDuration();
    void signalmoveMainTrackClip(CKSClipWidget* clipWidget);
    void signaltrimingMaintrackClip(CKSClipWidget* clipWidget);
    void seekOnTriming(int64_t curTime);
    void curEditClipChanged();
    void rightButtonClicked(QPoint point);
    void selectTrack();
    void noClipClickedForSeek(int64_t time);
    // Drops from the browser and the desktop.
    void addMainVideoClip(SKSAssetItemInfo info);
    void addClip(SKSAssetItemInfo info);
    void clipAddStateChanged(ClipAddState state);
    void addedClip(CKSTrackWidget* trackWidget, CKSClipWidget* clipWidget, AddedClipInfo info);
    void addNewTrack(CKSTrackWidget* curTrackWidget, InsertPosLineRegion direct, QWidget* clip);
    void addFilterOnClip();
    void importClipFromLocale(QString path);

public slots:
    void on_updateClipPos();
    void on_triming(int offset, ClipMoveType moveType);
    void on_curEditClipChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Drops.
    enum class DropSource { None, Browser, LocalFile, RefusedLocalFile };
    static DropSource readDroppedItem(const QDropEvent* event, SKSAssetItemInfo* info);
    void refuseDrop(QDropEvent* event);
    void finishDrop();
    void dropClipWidget(QDropEvent* event, CKSClipWidget* c, const SKSAssetItemInfo& info);
    void dropTransition(QDropEvent* event, CKSClipWidget* c, const SKSAssetItemInfo& info);
    void dropEffect(QDropEvent* event, const SKSAssetItemInfo& info);
    bool attachEffectToClip(QDropEvent* event, const SKSAssetItemInfo& info,
                            const QString& packageId);

    // Rebuild steps by row kind.
    void buildVideoRow();
    void buildAudioRow();
    void buildEffectRow();
    void placeBuiltWidget(CKSClipWidget* widget, CKSClip* clip, int64_t mediaDuration);
    // The mute, effect and filter marks of a video clip's widget.
    static void markClipWidget(CKSVideoClipWidget* widget, CKSVideoClip* clip);
    void makeCurrent(CKSClipWidget* widget);
    // What a build does with each ordinary clip widget it makes: selects it
    // and makes it current, unless the row is built beside the current clip.
    void makeCurrentAsBuilt(CKSClipWidget* widget);
    void rememberCurrentClipAt(const SPlace& place);
    void restoreRememberedClip();
    int64_t probedDuration(const QString& path, const QStringList& suffixes, CKSClip* clip) const;
    void removeEmptiedTrack();
    void disconnectClipWidget(CKSClipWidget* widget);
    void deleteTransitionWidget(CKSClipWidget* transition);
    int clipXFor(int64_t inMsec) const;
    void showToast(const QString& text);
    CKSTimeline* currentTimeline() const;
    // Plays the new file, mapping the trimmed segment onto the mirrored one
    // of the file whose duration is probed.
    bool switchClipFile(CKSClip* clip, const QString& mirroredFile, const QString& newPath,
                        bool asReversed);

    // Mouse moving.
    void dragCurrentClip(QMouseEvent* event);
    void carryIntoRow(CKSClipWidget* clip, CKSTrackWidget* row);
    void swapOnMainRow(CKSTrackWidget* dest, int x);
    CKSClipWidget* otherClipWidgetAtX(int x, const CKSClipWidget* except) const;
    // Whether the row the clip was carried into takes it where it is let go.
    bool dropIsPlaced(CKSClipWidget* clip) const;
    bool dropIsRefused(CKSClipWidget* clip) const;
    // Whether the release offers the clip a new row at the insert line, the
    // row it was carried into refusing it.
    bool dropMakesNewRow(CKSClipWidget* clip) const;
    void releaseDraggedClip(CKSClipWidget* clip);
    void endDragDisplayIfFull(CKSClipWidget* clip);
    void showInsertLine(CKSClipWidget* clip, CKSTrackWidget* row, InsertPosLineRegion side,
                        bool second);
    void hideInsertLine(CKSClipWidget* clip, bool second);

    QPointer<CKSTrack> m_track;
    QWidget* m_tipWidget = nullptr;
    QList<CKSClipWidget*> m_clipWidgets;
    QStringList videoSuffixes;
    QStringList audioSuffixes;
    CKSEngineManager* engineManager = nullptr;
    QList<CKSClipWidget*> m_transitionWidgets;
    QPoint pressPos;
    QPoint pressClipPos;
    int pressClipIndex = -1;
    bool pressed = false;
    bool dragging = false;
    bool enteredNewRow = false;
    bool localFileEntered = false;
    int lastTrimOffset = 0;
    TrackWidgetType m_trackType;
    CKSHoverWidget* hoverWidget = nullptr;
    CKSTrackWidget* insertLineTrack = nullptr;
    InsertPosLineRegion insertLineRegion = BelowRow;
    QWidget* insertLineTrack2 = nullptr;
    InsertPosLineRegion insertLineRegion2 = BelowRow;
    // The reverse conversion under way: weak, as a track rebuild replaces
    // its clip models.
    QPointer<CKSClip> reverseClip;
    QString reverseTargetPath;
    QPointer<CKSReverseDialog> reverseDialog;
    int64_t m_reverseTaskId = 0;
    bool m_reverseFailed = false;

    static QPointer<CKSClipWidget> s_curClipWidget;
    static bool s_curClipChanged;
    static int s_scrollValue;
    static int s_timeZeroX;
    static double s_pixPerMsec;
    static int s_tickSpacingPx;
    static int s_tickFrames;
    static bool s_timelineEmpty;
    static int s_rememberedTrackIndex;
    static SPlace s_rememberedPlace;
    static bool s_buildingBesideCurrentClip;
};
