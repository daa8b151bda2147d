#pragma once

#include "engine/core/geometry/EkColor.h"

#include <QColor>
#include <QMap>
#include <QToolButton>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QMenu;
class QWidgetAction;

// The caption panels' colour chooser: the current colour as a swatch with a
// drop-down arrow; its pop-up is a palette of 65 fixed colours and "More..."
// for the full picker. The palette is built on the first initPalette().
class CKSColorToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit CKSColorToolButton(QWidget* parent = nullptr);

    void initPalette();
    void setColor(const QColor& color);

signals:
    void signalColorChange(QColor color);

public slots:
    void on_clicked();
    void on_colorSelected(QColor color);
    void on_btnClicked(QAbstractButton* btn);

private:
    void applyBaseStyle();
    void showSwatchColor();
    void markSwatch(QAbstractButton* button, bool marked);

    QWidgetAction* popupAction = nullptr;
    QMenu* popupMenu = nullptr;
    QLabel* swatchLabel = nullptr;
    QColor color{"#FFFFFF"};
    QToolButton* moreButton = nullptr;
    QMap<QAbstractButton*, QString> swatchColors;
    QGridLayout* paletteLayout = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QWidget* popContainer = nullptr;
    bool paletteBuilt = false;
};

// Components outside 0..1 are clamped, so every engine colour has a valid toolkit colour.
QColor colorFromEkColor(const SEkColor& color);
SEkColor ekColorFromColor(const QColor& color);
