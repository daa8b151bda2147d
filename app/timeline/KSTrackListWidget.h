#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/shell/KSClipRecord.h"
#include "app/timeline/KSTimelineWidgetTypes.h"

#include <QLine>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPointer>
#include <QStringList>

#include <cstdint>

class CKSClipWidget;
class CKSEngineManager;
class CKSHoverWidget;
class CKSMainTrackAudioSwitch;
class CKSTimeline;
class CKSTrack;
class CKSTrackWidget;

// The item that carries one row; its height follows the row kind.
class CKSTrackListWidgetItem : public QListWidgetItem {
public:
    explicit CKSTrackListWidgetItem(int kind);
    int kind() const { return m_kind; }
    static int rowHeight(int kind);

private:
    int m_kind;
};

// The rows of the timeline panel, one per track: an empty row on top, the
// effect rows, the video rows, the main row, the audio rows and an empty row
// at the bottom. It keeps the rows in step with the timeline model (rebuilding
// them all after undo, redo and paste), relays the rows' signals to the panel,
// draws the insert line, reports the hover position for the preview line and
// hands the panel's scale and scroll to every row and clip widget. Times in
// milliseconds unless a signal says otherwise.
class CKSTrackListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit CKSTrackListWidget(QWidget* parent = nullptr);
    ~CKSTrackListWidget() override;

    // Does nothing for a null timeline.
    void reloadFromTimeline(CKSTimeline* timeline);
    void undo();
    void redo();
    CKSTrackWidget* insertTrackRow(int kind, int row, bool appendModelTrack);
    void renumberRows();
    void updateNullRowHeights();
    int effectRowCount() const;
    int rowOfTrack(CKSTrackWidget* row) const;
    CKSTrackWidget* trackAt(int row) const;
    void connectTrackRow(CKSTrackWidget* row);
    QStringList usedMediaPaths() const;
    // The nearest clip edge before or after the time (100 ms tolerance); the
    // time itself when there is none.
    int64_t findEditPoint(int64_t timeMs, bool forward) const;
    void updateAllClipVisibility();
    void repositionAllClipWidgets();
    void applyPixPerMsec(double pixPerMsec);
    void applyTickSpacingPx(int pixels);
    void applyTickFrames(int frames);
    void applyScrollValue(int value);

    // Adding, moving, copying and pasting clips.
    CKSTrackWidget* addTrackForClip(CKSClipWidget* clip, int row, bool emitAdded);
    CKSTrackWidget* insertTrackForClip(CKSClipWidget* clip, int row, int modelIndex,
                                       bool emitAdded);
    void moveClipToNewTrackRow(CKSClipWidget* clip, int row, int modelIndex,
                               CKSTrackWidget* src, int srcIndex);
    bool rowAcceptsClip(CKSTrackWidget* row, CKSClipWidget* clip) const;
    void copyCurrentClip();
    // Returns how many records were placed.
    int pasteRecords(int64_t timeMs, const QVector<SKSClipRecord>& records, bool useSelectedRow,
                     bool audioBelowMain);
    unsigned nextAdjustFilterNumber() const;
    ClipAddState addState() const { return m_addState; }
    CKSClipWidget* floatingClipWidget() const;

    CKSTrackWidget* mainRow() const { return m_mainRow; }
    CKSTrackWidget* topNullRow() const { return m_topNullRow; }
    CKSTrackWidget* bottomNullRow() const { return m_bottomNullRow; }
    CKSTrackWidget* selectedRow() const;
    CKSMainTrackAudioSwitch* audioSwitch() const { return m_audioSwitch; }
    bool insertLineShown() const { return m_insertLineShown; }
    QLine insertLine() const { return m_insertLine; }
    int scrollValue() const { return m_scrollValue; }

signals:
    void changeTotalDuration(int64_t duration);
    void updateTotalDuration();
    void addedClip(CKSTrackWidget* trackWidget, CKSClipWidget* clipWidget,
                   AddedClipInfo addedClipInfo);
    void clipClicked(CKSClipWidget* clipWidget);
    void updateTrack();
    void seekOnClipTriming(int64_t curTime);
    void curEditClipChanged();
    void rightButtonClicked(QPoint point);
    void addFilterOnClip();
    void signalmoveMainTrackClip(CKSClipWidget* clipWidget);
    void signaltrimingMaintrackClip(CKSClipWidget* clipWidget);
    void signalClearAssetRef();
    void signalAssetRefCountChanged(QStringList pathList, bool isAdd);
    void showPreviewLineAndSeekCurTime(int posX);
    void hidePreviewLineAndSeekOldTime();
    void signalNoClipClickedForSeek(int64_t time);
    void importClipFromLocale(QString path);

public slots:
    void onRemoveEmptyTrack();
    void onShowInsertPosLine(QWidget* trackWidget, InsertPosLineRegion region, bool isShow);
    void onHidePosLine() {}
    void onVerScrollBarChanged();
    void onMuteClicked(bool mute);
    void onTrackUnderMouseChanged();
    void onMoveMainTrackClip(CKSClipWidget* clipWidget);
    void onAddClip(SKSAssetItemInfo info);
    void onAddMainVideoClip(SKSAssetItemInfo info);
    void onClipAddStateChanged(ClipAddState addState);
    void onAddNewTrack(CKSTrackWidget* curTrackWidget, InsertPosLineRegion direct, QWidget* clip);
    void onMoveToNewTrack(CKSTrackWidget* curTrackWidget, InsertPosLineRegion direct,
                          QWidget* clip, CKSTrackWidget* srcTrackWidget, int srcIndex);
    void onAddTrackUnderTopNullTrack(QWidget* widget, bool isMove);
    void onAddTrackUpBottomNullTrack(QWidget* widget, bool isMove);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void connectDropSignals(CKSTrackWidget* row);
    // The audio switch and the main row's mute badges follow the main
    // track's volume.
    void showMainTrackMuteState();
    // The row kind and model track a new row for the clip gets; false for a
    // transition, which gets no row.
    bool makeRowForClip(CKSClipWidget* clip, int row, int modelIndex, bool connectDuration,
                        CKSTrackWidget** made);
    void settleFloatingClip();
    void beginFloatingClip(CKSClipWidget* clip, const SKSAssetItemInfo& info);
    bool showsEmptyVideoRow() const;
    bool refuseSixthVideoRow(CKSClipWidget* clip);
    int modelIndexForNewRow(CKSTrackWidget* curTrackWidget, InsertPosLineRegion direct,
                            CKSClipWidget* clip) const;
    AddedClipInfo addedInfoFor(CKSClipWidget* clip, int rowKind) const;
    // A dropped clip with no insert line shown goes onto the row it floats
    // over, when that row takes it there; false when it does not.
    bool addOnFloatingRow(CKSClipWidget* clip);
    // Paste, one record at a time; false stops the paste.
    bool pasteVideoRecord(const SKSClipRecord& record, int64_t timeMs, bool useSelectedRow);
    bool pasteAudioRecord(const SKSClipRecord& record, int64_t timeMs, bool audioBelowMain);
    bool pasteEffectRecord(const SKSClipRecord& record, int64_t timeMs);

    CKSTrackWidget* createRow(int kind, int row);
    // The row of a model track, as a rebuild makes it: bound, selected and
    // showing the track's clips.
    void buildTrackRow(int kind, int row, CKSTrack* track);
    // The rows of the timeline, built anew (the work of reloadFromTimeline).
    void rebuildRows(CKSTimeline* timeline);
    void connectNullRow(CKSTrackWidget* row);
    void emitIfCurClipChanged();
    // Undo (backwards) or redo through the history, then rebuild the rows.
    void stepHistory(bool forward);
    void highlightRow(CKSTrackWidget* row);
    void trackUnderMouseChanged(CKSTrackWidget* senderRow);

    CKSEngineManager* m_engineManager = nullptr;
    CKSTrackListWidgetItem* m_topNullItem = nullptr;
    CKSTrackListWidgetItem* m_mainItem = nullptr;
    CKSTrackListWidgetItem* m_bottomNullItem = nullptr;
    CKSTrackWidget* m_topNullRow = nullptr;
    CKSTrackWidget* m_mainRow = nullptr;
    CKSTrackWidget* m_bottomNullRow = nullptr;
    CKSMainTrackAudioSwitch* m_audioSwitch = nullptr;
    CKSHoverWidget* m_hoverWidget = nullptr;
    QPointer<CKSTrackWidget> m_selectedRow;
    bool m_insertLineShown = false;
    QLine m_insertLine;
    // The main track's volume before muting; a track first read silent
    // comes back at full volume.
    float m_savedMainVolume = 1.0f;
    int m_scrollValue = 0;
    ClipAddState m_addState = AddIdle;
    QPointer<CKSClipWidget> m_floatingClip;
};
