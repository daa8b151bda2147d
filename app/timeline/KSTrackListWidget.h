#pragma once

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
class CKSTrackWidget;

// What a row or the list reports when it has placed a new clip widget. Times
// in microseconds.
struct AddedClipInfo {
    QString filePath;
    int64_t inPoint = 0;
    int64_t outPoint = 0;
    int64_t duration = 0;
    int trackType = -1;
    int clipType = -1;
    int effectType = -1;
    int reserved1 = -1;
    int reserved2 = -1;
};
Q_DECLARE_METATYPE(AddedClipInfo)

// Adding a clip from the browser: idle or cancelled, a floating clip follows
// the drag, dropped.
enum ClipAddState : int { AddIdle = 0, AddAdding = 1, AddAdded = 2 };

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CKSTrackWidget* createRow(int kind, int row);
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
    float m_savedMainVolume = 0;
    int m_scrollValue = 0;
};
