#pragma once

#include <QDialog>
#include <QPoint>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame of the application's small dialogs: a frameless translucent
// window holding a rounded dark frame with a soft shadow, an optional title
// bar and button bar, moved by dragging its background.
class CKSBaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKSBaseDialog(QWidget* parent = nullptr);

    // Adds the title bar and the button bar around the content area, once.
    void initBaseUi(bool withDefaultButton);
    // A page closed only by its title bar's close button: the title bar with
    // the title and no button bar.
    void initPageUi(const QString& title);
    // The product logo, 60 pixels square.
    static QLabel* createLogoLabel(QWidget* parent);
    void setTitle(const QString& title);
    void setButtonBarVisible(bool visible);
    void addContentWidget(QWidget* widget, int margin);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    QLabel* titleLabel = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* defaultButton = nullptr;
    QVBoxLayout* shadowLayout = nullptr;
    QHBoxLayout* contentLayout = nullptr;
    QWidget* titleBar = nullptr;
    QWidget* buttonBar = nullptr;

private:
    bool dragging = false;
    QPoint dragOffset;
};
