#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class CKSAudioClip;
class CKSClip;
class CKSIconItem;
class QAbstractButton;

// The audio page of the clip edit panel. Its Base page edits a clip's volume
// and fades and, for an audio clip, its voice effect; its Speed page (audio
// clips only) gives the clip a constant speed as a multiple or as the time the
// clip shall take, with or without its pitch following. Every change is
// written into the clip at once; undo steps are asked for by name.
class CKSAudioEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSAudioEditPanel(QWidget* parent = nullptr);
    ~CKSAudioEditPanel() override;

    // One-time set-up before the first binding.
    void initPanel();
    // Binds the panel to the clip and loads every control; null is ignored.
    void setClip(CKSClip* clip);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalAudioChange();
    void signalSpeedChange();
    void signalApplyAllClip(CKSClip* in_pJClip);
    void signalSaveCurrentOperator(QString name);

public slots:
    void onGroupBtnClicked(QAbstractButton* btn);
    void onAudioFxitemClicked();
    void onAudioFadeValueChanged(double dValue);

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void onbtnResetClicked();
    void onbtnApplyClicked();
    void onbtnParaphonialicked();
    void onSliderVolumValueChanged(int nValue);
    void onSpinboxVolumValueChanged(int nValue);
    void onSpinboxVolumEditingFinished();
    void onSpinBoxMultipleEditingFinished();
    void onSpinboxTimeValueChange(double dValue);
    void onSpinboxTimeScrubEnded();
    void onSpinBoxMultipleValueChange(double dValue);
    void onSliderMultipleValueChange(int dValue);
    void onSliderMouseRelease();

private:
    struct Form;

    void initBasePage();
    void initSpeedPage();
    void loadBasePage();
    void loadSpeedPage();
    void resetSpeedPage();
    // Selects the tile of the clip's first audio effect ("none" without one);
    // the selection stays when no tile matches.
    void selectVoiceTile(CKSAudioClip* clip);
    void applyVoiceEffect(CKSIconItem* tile, bool recordUndo);
    void applySpeed(double speed);
    // Records the speed before the multiple box's value and applies that.
    void commitMultiple();
    void showParaphonia(bool checked);
    // Gives the multiple box the single step that suits its scale piece.
    void adjustMultipleStep(double step);

    Form* form;
    CKSIconItem* m_noneItem = nullptr;
    QPointer<CKSClip> m_clip;
    double m_clipTime = 0;
    double m_speed = 1.0;
    // What the volume and multiple boxes showed when last loaded, recorded or
    // applied: leaving a box unchanged records and applies nothing.
    int m_volumeAtStep = 100;
    double m_multipleAtStep = 1.0;
    bool m_paraphonia = true;
    // While the time box is dragged along, its time is shown, not applied.
    bool m_timeScrubbing = false;
};
