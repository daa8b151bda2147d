#pragma once

#include "app/panels/KSSliderPanelForm.h"

#include <QFrame>
#include <QPointer>

class CKSFilter;

// The panel of a selected filter or video-effect item: its name and its
// strength (the filter's intensity) from 0 to 100, with Reset. A change is
// written at once and announced; letting go of the control or pressing
// Reset asks for an undo step. The filter is watched: once it is gone the
// panel only announces.
class CKSFilterEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSFilterEditPanel(QWidget* parent = nullptr);

    // Shows the filter's intensity without writing it back.
    void setFilter(const QPointer<CKSFilter>& filter, const QString& name);
    CKSFilter* filter() const;
    CKSDoubleSlider* strengthControl() const { return m_form.slider; }
    QPushButton* resetButton() const { return m_form.button; }

signals:
    void signalFilterReset(double value);
    void signalFilterParamChange();
    void signalSaveCurrentOperator(QString name);

private slots:
    void on_sliderValueChange(double value);
    void on_btnFilterResetClicked(bool bclick);
    void onSliderMouseRelease();

private:
    SKSSliderPanelForm m_form;
    QPointer<CKSFilter> m_filter;
};
