#pragma once

#include "app/panels/KSEditTypes.h"

#include <QColor>
#include <QFrame>
#include <QMap>
#include <QPointF>
#include <QPointer>

class CKSTrackCompoundCaption;

// The panel the container shows for a selected compound caption: the text,
// font and colour of one text item (item 0 until the player reports a double
// click on another) and the rotation, zoom and position of the whole group.
// Edits go to the model at once; each is reported with signalCaptionChange
// and recorded as "compoundCaption change". The caption is watched: once
// undo, redo or a deletion destroys it the handlers change nothing.
class CKSCompoundCaptionEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSCompoundCaptionEditPanel(QWidget* parent = nullptr);
    ~CKSCompoundCaptionEditPanel() override;

    // Binds the caption (non-null) and fills the panel from its item 0.
    void setCompoundCaption(CKSTrackCompoundCaption* caption);
    // Makes a text item the edited one; -1 is ignored.
    void selectCaptionItem(int index);
    // Changes made with the player's selection rectangle: applied and
    // mirrored in the controls, with no signal and no undo step.
    void rotationChangebyPlayPanel(float degrees);
    void translationChangebyPlayPanel(CEkPointF offset);
    void scaleChangebyPlayPanel(float scaleX, float scaleY);

signals:
    void signalCaptionChange(CKSTrackCompoundCaption* caption, EDITOPERATION operation);
    void signalSaveCurrentOperator(QString str);

private slots:
    void onTextEditTextChange();
    void onComBoxFontChange(QString curText);
    void onBtnColorChange(QColor color);
    void onSliderValueChange(int value);
    void onSpinboxValueChange(double value);
    void onColorBtnInit();
    void onSliderMouseRelease();
    void onSpinboxMouseRelease();

private:
    struct Form;

    void initControls();
    void initConnections();
    void loadFontCombo();
    void connectControls();
    void disconnectControls();
    bool isCaptionValid() const;
    // Text, font and colour of the selected item.
    void showSelectedItem();
    void showFontFamily(const QString& family);
    void showTranslation();
    // The middle of the group's box, or no value without its four corners.
    bool captionCentre(QPointF* centre) const;

    Form* form;
    QPointer<CKSTrackCompoundCaption> m_caption;
    QColor m_color;
    QMap<QString, QString> m_fontFamilyByName;
    int m_itemIndex = 0;
    bool m_initialised = false;
};
