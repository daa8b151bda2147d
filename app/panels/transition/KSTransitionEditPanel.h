#pragma once

#include "app/panels/KSSliderPanelForm.h"

#include <QFrame>
#include <QPointer>

class CKSVideoTransition;

// The panel of a selected transition marker: the transition's name and its
// duration in seconds (0.1 up to what the neighbouring clips allow), with
// ApplyAll, which asks the container to give the other cuts of the track the
// same transition and duration. The transition is watched: once a rebuild
// deletes it the panel only announces.
class CKSTransitionEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSTransitionEditPanel(QWidget* parent = nullptr);

    // Shows the transition's own display name and duration; writes nothing.
    void setTransition(CKSVideoTransition* transition, const QString& name, int maxSeconds);
    void clearTransition();
    CKSVideoTransition* transition() const;
    CKSDoubleSlider* durationControl() const { return m_form.slider; }
    QPushButton* applyAllButton() const { return m_form.button; }

signals:
    void signalTransitionApplyAll(uint sourceClipIndex);
    void signalTransitionParamChange();
    void signalSaveCurrentOperator(QString name);

private slots:
    void on_sliderValueChange(double value);
    void on_btnApplyAllClicked(bool bclick);
    void onSliderMouseRelease();

private:
    SKSSliderPanelForm m_form;
    QPointer<CKSVideoTransition> m_transition;
};
