#pragma once

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>

class CKSDoubleSlider;
class CKSFilter;
struct SEkFxParamDef;

// The colour-adjustment page of the clip edit panel: nine sliders, each bound
// by parameter name to whichever of the given filters defines that parameter.
// Ranges and defaults come from the filters' effect descriptors. The filters
// belong to a clip or to the timeline: the panel watches them and skips any
// that is gone (undo, redo and deletions free them).
class CKSAdjustEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSAdjustEditPanel(QWidget* parent = nullptr);
    ~CKSAdjustEditPanel() override;

    // One-time set-up before the first binding.
    void initPanel();
    // Binds the panel to the filters (timeline filters when isTimelineFilter,
    // else clip filters; the other kind is skipped) and loads the sliders
    // without writing anything back.
    void setAdjustFilters(const QVector<CKSFilter*>& filters, bool isTimelineFilter);

signals:
    void signalAdjustChange();
    void signalAdjustApplyAll(QVector<CKSFilter*> filters);
    void signalSaveCurrentOperator(QString str);

private slots:
    void on_slideValudeChange(double dValue);
    void on_btnResetClicked();
    void on_btnApplyAllClicked();
    void on_slidermouseRelease();

private:
    struct Form;

    void initSliders();
    // The filter of the bound kind, or null for a gone or foreign one.
    CKSFilter* boundKind(CKSFilter* filter) const;
    // The definition of the parameter in the filter bound to that name.
    bool findParamDef(const QString& name, SEkFxParamDef* definition) const;

    Form* form;
    QMap<QString, CKSDoubleSlider*> m_sliderByParam;
    QMap<QString, QPointer<CKSFilter>> m_filterByParam;
    QVector<QPointer<CKSFilter>> m_filters;
    bool m_isTimelineFilter = false;
};
