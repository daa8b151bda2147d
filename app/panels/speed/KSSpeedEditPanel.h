#pragma once

#include <QFrame>
#include <QMap>
#include <QPointer>

#include <cstdint>

class CKSBaseItem;
class CKSBaseSpeedPanel;
class CKSClip;
class CKSCurveSpeedWidget;
class CKSListWidget;
class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QStackedWidget;

// The Speed tab of the clip edit panel. One page sets a constant speed and
// whether the audio keeps its pitch; the other gives the clip a variable
// speed, drawn as a bezier curve and started from one of seven presets.
// Every change goes to the clip at once and is announced with
// signalSpeedChange, which the container records as the undo step "speed
// change". The curve editor's line follows the timeline's playhead, and
// moving it asks for a timeline seek.
class CKSSpeedEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSSpeedEditPanel(QWidget* parent = nullptr);

    // Fills the preset list and wires the pages; once, when the tab is first
    // shown.
    void init();
    // The clip to edit; a clip that is destroyed later is skipped.
    void setClip(QPointer<CKSClip> clip);

    // The preset number of a tile's list id (its translation reads too):
    // custom 1, montage 2, heroTime 3, bulletTime 4, jumperConnect 5,
    // FlashInto 6, FlashOut 7, anything else 0.
    static int presetEnumFromName(const QString& name);
    // The preset curve of a tile's list id; empty without such a preset.
    QString presetCurve(const QString& name) const;

    CKSBaseSpeedPanel* basePage() const { return baseSpeedPanel; }
    CKSCurveSpeedWidget* curvePage() const { return curveSpeedWidget; }
    CKSListWidget* presetList() const { return presetListWidget; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void updateCurrentTime(int64_t time);

signals:
    void signalSpeedChange();
    void signalTimeLineSeekChange(int64_t time);
    void signalSaveCurrentOperator(QString name);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void on_baseSpeedChange(double dSpeed, bool bkeepAudioPitch);
    void on_groupBtnClicked(QAbstractButton* btn);
    void on_curveSpeedItemClicked();
    void on_curveSpeedChange(QString strCurve);
    void on_curClipSeekPosChange(double dseek);
    void on_curveReset();
    void on_baseResetclicked();

private:
    void buildForm();
    void initPresetList();
    // Makes the preset list exactly as tall as its rows of tiles.
    void fitPresetListToItsRows();
    void loadSpeedPresets();
    void refreshCurvePage();
    void readClipTimes();
    int64_t clipOffsetAtTimelinePos(int64_t time) const;
    // Puts the curve's time line where the clip's curve maps the playhead.
    void showPlayheadOnCurve();

    QPointer<CKSClip> clip;
    double sourceDuration = 0.0;
    double speed = 1.0;
    bool keepPitch = true;
    QMap<int, QString> presets;
    int currentPreset = 0;
    CKSBaseItem* noneItem = nullptr;

    QPushButton* baseSpeedButton = nullptr;
    QPushButton* curveSpeedButton = nullptr;
    QButtonGroup* pageButtons = nullptr;
    QStackedWidget* stack = nullptr;
    QWidget* basePageWidget = nullptr;
    QWidget* curvePageWidget = nullptr;
    CKSBaseSpeedPanel* baseSpeedPanel = nullptr;
    CKSListWidget* presetListWidget = nullptr;
    CKSCurveSpeedWidget* curveSpeedWidget = nullptr;
    QWidget* bottomButtons = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* addSubButton = nullptr;
};
