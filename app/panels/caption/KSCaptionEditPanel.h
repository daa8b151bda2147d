#pragma once

#include "app/panels/KSEditTypes.h"

#include <QFrame>
#include <QPointer>

class CKSCaptionEditPage;
class CKSEffectListWidget;
class CKSTrackCaption;
class QAbstractButton;
class QToolButton;
struct SKSAssetItemInfo;

// The panel the container shows for a selected caption: "Edit" holds the
// caption edit page, "Animation" the entrance, exit and loop animation
// packages of a modular caption with the animation's duration. An entrance
// or exit removes the loop, a loop removes both. The caption is watched:
// once undo, redo or a deletion destroys it the handlers change nothing.
class CKSCaptionEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSCaptionEditPanel(QWidget* parent = nullptr);
    ~CKSCaptionEditPanel() override;

    void setCaption(CKSTrackCaption* caption);
    void clearCaption();
    CKSCaptionEditPage* captionEditPage() const;

signals:
    void signalCaptionAnimatioChange(QObject* obj, ANIMATIONTYPE type);
    void signalSaveCurrentOperator(QString str);

private slots:
    void on_btnClicked(QAbstractButton* btn);
    void on_animationBtnClicked(QAbstractButton* btn);
    // A tile of the entrance, exit or loop list was picked.
    void onApplyInAnimation(SKSAssetItemInfo info);
    void onApplyOutAnimation(SKSAssetItemInfo info);
    void onApplyLoopAnimation(SKSAssetItemInfo info);
    // Seconds.
    void onSliderAnimationTime(double value);
    void onSliderAnimationTimeReleased();

private:
    struct Form;
    // Which animation a sub-page edits.
    enum AnimationPage { InPage, OutPage, LoopPage, NoPage };

    void initialiseOnce();
    void buildTitle();
    void refreshAnimationPage();
    AnimationPage currentAnimationPage() const;
    // The caption, when it still exists, is modular and the panel is set up.
    bool canAnimate() const;
    // Shows the duration row after a package and hides it after "none";
    // then tells the container and records the step.
    void finishAnimationPick(const SKSAssetItemInfo& info, ANIMATIONTYPE type);

    Form* form;
    bool m_initialised = false;
    QToolButton* m_btnEdit = nullptr;
    QToolButton* m_btnAnimation = nullptr;
    CKSEffectListWidget* m_inList = nullptr;
    CKSEffectListWidget* m_outList = nullptr;
    CKSEffectListWidget* m_loopList = nullptr;
    QPointer<CKSTrackCaption> m_caption;
};
