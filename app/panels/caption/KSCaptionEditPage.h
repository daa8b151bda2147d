#pragma once

#include "app/panels/KSEditTypes.h"
#include "engine/core/geometry/EkPointF.h"

#include <QColor>
#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QPointF>

class CKSEffectListWidget;
class CKSTrackCaption;
class QAbstractButton;
class QButtonGroup;
struct SKSAssetItemInfo;

// The style editor of one timeline caption, the "Edit" page of the caption
// panel. "Text" edits text, font, style, colours, opacity, position,
// rotation, zoom, outline and background; "Arrange" letter and line spacing
// and alignment; "Bubble" and "Wordart" choose caption context and caption
// renderer packages. Every edit goes straight into the caption, then the
// page says what changed and asks for the undo step. The caption is watched:
// once undo, redo or a deletion destroys it the handlers change nothing.
class CKSCaptionEditPage : public QFrame {
    Q_OBJECT
public:
    explicit CKSCaptionEditPage(QWidget* parent = nullptr);
    ~CKSCaptionEditPage() override;

    // Shows the caption without writing into it or recording a step.
    void setCaption(CKSTrackCaption* caption);
    void clearCaption();

    // Changes made with the mouse on the preview: applied to the caption and
    // shown, without a signal or a step (the container sends those).
    void rotationChangebyPlayPanel(float angle);
    void scaleChangebyPlayPanel(float scaleX, float scaleY);
    void translationChangebyPlayPanel(CEkPointF offset);

    // Re-reads the shared font list.
    static void loadFontList();

signals:
    void signalCaptionChange(CKSTrackCaption* caption, EDITOPERATION operation);
    void signalSaveCurrentOperator(QString str);

private slots:
    void on_editBtnClicked(QAbstractButton* btn);
    void on_sortBtnClicked(QAbstractButton* btn);
    void on_checkBox_Border_stateChanged(int arg1);
    void on_checkBox_Backgound_stateChanged(int arg1);
    void on_btn_captionEditReset_clicked();
    void onTextEditTextChange();
    void onComBoxFontChange(QString curText);
    void onBtnColorChange(QColor color);
    void onSliderValueChange(int value);
    void onSpinboxValueChange(double value);
    // A tile of the "Wordart" list or of the "Bubble" list was picked.
    void onApplyCaptionRenderer(SKSAssetItemInfo info);
    void onApplyCaptionContext(SKSAssetItemInfo info);
    void onColorBtnInit();
    void onSliderMouseRelease();
    void onSpinboxMouseRelease();
    void on_btnBold_clicked(bool checked);
    void on_btnUnderline_clicked(bool checked);
    void on_btnItalic_clicked(bool checked);

private:
    struct Form;

    // True while the caption exists and the page was filled once; else logs
    // "caption is null".
    bool isCaptionValid() const;
    QPointF captionCenter() const;
    void connectControls();
    void disconnectControls();
    void initialiseOnce();
    // The "Bubble" and "Wordart" package lists, in pick mode.
    void createStyleLists();
    void showStyleList(QWidget* tab, CKSEffectListWidget* list);
    void initAlignmentGroup();
    void initControls();
    void loadFontCombo();
    void fillTextTab();
    void fillArrangeTab();
    // Selects the tiles of the caption's renderer and bubble packages.
    void markCaptionLooks();
    void emitChange(EDITOPERATION operation);
    // "caption change", unless the reset is running.
    void recordStep();

    Form* form;
    CKSEffectListWidget* m_rendererList = nullptr;
    CKSEffectListWidget* m_contextList = nullptr;
    QPointer<CKSTrackCaption> m_caption;
    QColor m_textColor{255, 255, 255};
    QColor m_backgroundColor;
    QColor m_outlineColor;
    QMap<QString, QString> m_fontFamilyByName;
    QMap<int, QAbstractButton*> m_alignmentButtons;
    QButtonGroup* m_alignmentGroup = nullptr;
    float m_backgroundRadiusAtLoad = 1.0f;
    bool m_initialised = false;
    bool m_resetting = false;
};
