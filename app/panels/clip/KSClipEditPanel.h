#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"
#include "app/player/frames/KSBasePanel.h"
#include "engine/core/geometry/EkPointF.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class CKSAdjustEditPanel;
class CKSAudioEditPanel;
class CKSClip;
class CKSDoubleSlider;
class CKSEffectListWidget;
class CKSEngineManager;
class CKSFilter;
class CKSSpeedEditPanel;
class CKSVideoClip;
class CKSVideoClipFilter;
class QAbstractButton;
class QButtonGroup;
class QListWidgetItem;
class QToolButton;

// The property panel of a selected video or audio clip. Its tabs: Frame (the
// clip's opacity, rotation, zoom and position relative to its crop, the
// effect and filter dropped on it, and its background), Audio, Speed and
// Adjust (hosted panels, set up the first time their tab opens) and
// Animation (in-, out- and loop animation packages and their duration).
// Every value goes straight to the clip's positioner effect; the panel
// announces what changed and asks for undo steps by name.
class CKSClipEditPanel : public CKSBasePanel {
    Q_OBJECT
public:
    explicit CKSClipEditPanel(QWidget* parent = nullptr);
    ~CKSClipEditPanel() override;

    // One-time set-up; before the first setClip or setAdjustFilters.
    void initPanel();
    // Makes the clip current and refreshes the panel; null is ignored.
    void setClip(CKSClip* clip);
    void clearClip();
    // Shows the Adjust tab for a set of adjust filters; with adjustOnly the
    // other tabs are hidden.
    void setAdjustFilters(const QVector<CKSFilter*>& filters, bool adjustOnly);

    // Changes made on the player's overlay: written and shown, never
    // announced or recorded.
    void rotationChangebyPlayPanel(int degrees);
    void translationChangebyPlayPanel(CEkPointF delta);
    void scaleChangebyPlayPanel(float scaleX, float scaleY);

    CKSAudioEditPanel* audioPanel() const;
    CKSSpeedEditPanel* speedPanel() const;
    CKSAdjustEditPanel* adjustPanel() const;

signals:
    void signalClipAnimatioChange(CKSVideoClip* clip, ANIMATIONTYPE type);
    void signalBaseChange();
    void signalClipBoundingChange(CKSVideoClip* clip, EDITOPERATION operation);
    void signalSaveCurrentOperator(QString str);
    void signalclipBaseApplyall(CKSClip* clip);

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_btnClicked(QAbstractButton* btn);
    void on_frameBtnClicked(QAbstractButton* btn);
    void on_animationBtnClicked(QAbstractButton* btn);
    void on_slideBaseValudeChange(double value);
    void on_spinBoxValudeChange(double value);
    void on_clipBaseSavecurrentOperator();
    void onclipBaseResetClicked();
    void onclipBaseApplyalllicked();
    void on_btnEffectDelete_clicked();
    void on_btnFilterDelete_clicked();

    void on_comboBox_backgroundType_currentIndexChanged(int index);
    void onBkColorChanged(QListWidgetItem* item);
    void onBkBlurChanged(QListWidgetItem* item);
    void onBkStyleChanged(QListWidgetItem* item);
    void on_btn_applyall_bk_clicked();

    // One per animation list, each on that list's signalAddCancelEffect:
    // applies the chosen package or, for "none", removes the animation.
    void onClipApplyAnimationIn(SKSAssetItemInfo info);
    void onClipApplyAnimationOut(SKSAssetItemInfo info);
    void onClipApplyAnimationLoop(SKSAssetItemInfo info);
    void onSliderAnimationTime(double value);

private:
    struct Form;
    enum class AnimationKind { In, Out, Loop };

    // The current clip as a video clip, or null.
    CKSVideoClip* videoClip() const;
    // The current video clip's positioner after enabling it, or null.
    CKSVideoClipFilter* enabledPositioner() const;
    CKSVideoClipFilter* shownPositioner() const;
    // The first clip effect whose attachment under the key is set, or null.
    CKSVideoClipFilter* taggedFx(const char* key) const;
    int taggedFxIndex(const char* key) const;
    std::array<CKSDoubleSlider*, 6> baseSliders() const;
    void setBaseHandlersConnected(bool connected);
    // Runs the change with every Base control's handler cut.
    template <typename Change>
    void changeBaseControls(Change change);

    void refreshAudio();
    void refreshSpeed();
    void refreshAdjust();
    void refreshBase();
    void showEffectRows(bool hasEffect, bool hasFilter);
    void setFilterRowsVisible(bool visible);
    void setEffectRowsVisible(bool visible);
    // Removes the clip's first effect (else filter) and records the step;
    // false without a clip.
    bool deleteTaggedFx(bool effect);

    // Background page.
    void fillColorList();
    void fillStyleList();
    void fillBlurList();
    // The type index that matches the clip's positioner.
    int backgroundTypeIndex(CKSVideoClipFilter* positioner) const;
    // Shows the type's page and marks the clip's value, writing nothing.
    void showBackgroundType(int index, CKSVideoClipFilter* positioner);
    void refreshBackground();
    void writeEmptyBackground(CKSVideoClipFilter* positioner);
    void backgroundChanged(const char* undoName);

    // Animation page.
    void initAnimationLists();
    void applyAnimation(AnimationKind kind, const SKSAssetItemInfo& info);
    CKSEffectListWidget* animationList(AnimationKind kind) const;
    // Marks the tile of the package id in the kind's list; false when the
    // list holds no such tile.
    bool markAnimationTile(AnimationKind kind, const QString& packageId);
    // Moves the kind's mark back to the clip's own animation, or takes it
    // off the list when that has no tile.
    void remarkClipAnimation(AnimationKind kind);
    AnimationKind currentAnimationKind() const;
    void refreshAnimation();

    Form* form;
    QToolButton* m_btnFrame = nullptr;
    QToolButton* m_btnAudio = nullptr;
    QToolButton* m_btnSpeed = nullptr;
    QToolButton* m_btnAnimation = nullptr;
    QToolButton* m_btnAdjust = nullptr;
    QButtonGroup* m_tabGroup = nullptr;
    CKSEffectListWidget* m_animInList = nullptr;
    CKSEffectListWidget* m_animOutList = nullptr;
    CKSEffectListWidget* m_animLoopList = nullptr;
    CKSEngineManager* m_engineManager = nullptr;
    QPointer<CKSClip> m_clip;
    QStringList m_colorList;
    bool m_blurListFilled = false;
    bool m_colorListFilled = false;
    bool m_styleListFilled = false;
    bool m_audioInited = false;
    bool m_speedInited = false;
    bool m_adjustInited = false;
    bool m_animationInited = false;
};
