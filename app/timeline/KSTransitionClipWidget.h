#pragma once

#include "app/timeline/KSClipWidget.h"

#include <QImage>
#include <QPointer>

// The marker over a cut between two video clips of a row: a small icon,
// enabled while the track has a video transition at the cut. It links itself
// to the clip widgets on both sides; whichever side is destroyed first
// undoes the other's link. Owned by its row. GUI thread only.
class CKSTransitionClipWidget : public CKSClipWidget {
    Q_OBJECT
public:
    explicit CKSTransitionClipWidget(int kind = TransitionKind, QWidget* parent = nullptr);
    ~CKSTransitionClipWidget() override;

    void updateWidth() override;
    void setPreClipWidget(CKSClipWidget* widget) override;
    CKSClipWidget* getPreClipWidget() const override;
    void setPostClipWidget(CKSClipWidget* widget) override;
    CKSClipWidget* getPostClipWidget() const override;
    void setModelObject(QObject* object) override;
    QObject* getModelObject() const override;

    int contentWidth() const { return m_contentWidth; }
    // Whether the cut has a video transition on the track.
    bool hasVideoTransition() const;
    // Where the icon goes for the current width.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_contentWidth = 0;
    QImage m_enabledIcon;
    QImage m_disabledIcon;
    QPointer<CKSClipWidget> m_clipBefore;
    QPointer<CKSClipWidget> m_clipAfter;
    QPointer<QObject> m_model;
};
