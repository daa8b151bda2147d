#pragma once

#include "app/panels/KSEditTypes.h"

#include <QFrame>
#include <QPointer>

class CKSEffectListWidget;
class CKSTrackSticker;
class QAbstractButton;
class QToolButton;
struct SKSAssetItemInfo;

// The panel the container shows for a selected animated sticker. Its Edit
// page moves, rotates, zooms and flips the sticker and mutes its own sound;
// its Animation page (behind a hidden tab button) picks the in, out and loop
// animation packages and their timing. The sticker is watched: once undo,
// redo or a deletion destroys it the handlers change nothing.
class CKSStickerEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSStickerEditPanel(QWidget* parent = nullptr);
    ~CKSStickerEditPanel() override;

    // Binds the sticker (non-null) and refreshes both pages without writing
    // back to it.
    void setSticker(CKSTrackSticker* sticker);
    // Changes made with the player's selection rectangle: applied and
    // mirrored in the Edit page, with no signal and no undo step.
    void rotationChangebyPlayPanel(float degrees);
    void translationChangebyPlayPanel(CEkPointF offset);
    void scaleChangebyPlayPanel(float scale);

    bool eventFilter(QObject* obj, QEvent* event) override;

signals:
    void signalStickterAnimationChange(QObject* obj, EffectType type);
    void signalStickerChange(CKSTrackSticker* sticker, EDITOPERATION operation);
    void signalSaveCurrentOperator(QString str);

private slots:
    void on_btnClicked(QAbstractButton* btn);
    void on_animationBtnClicked(QAbstractButton* btn);
    void onApplyCaption(SKSAssetItemInfo info);
    // Seconds.
    void onSliderAnimationTime(double value);
    void onSliderValueChange(int value);
    void onSpinboxValueChange(double value);
    void onSliderMouseRelease();
    void on_btn_stickerreverse_clicked();
    void on_btn_stickervoice_clicked();

private:
    struct Form;
    // Which animation a sub-page edits.
    enum class AnimationKind { In, Out, Loop };

    void initConnections();
    void initTabButtons();
    void initAnimationLists();
    void connectEditControls();
    void disconnectEditControls();
    void refreshEdit();
    void refreshAnimation();
    bool isStickerValid() const;
    bool isPositionBox(const QObject* obj) const;
    AnimationKind currentAnimationKind() const;
    CKSEffectListWidget* animationList(AnimationKind kind) const;

    Form* form;
    QToolButton* m_btnEdit = nullptr;
    QToolButton* m_btnAnimation = nullptr;
    CKSEffectListWidget* m_animInList = nullptr;
    CKSEffectListWidget* m_animOutList = nullptr;
    CKSEffectListWidget* m_animLoopList = nullptr;
    QPointer<CKSTrackSticker> m_sticker;
    bool m_initialised = false;
};
