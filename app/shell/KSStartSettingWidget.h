#pragma once

#include <QFrame>

class QWidget;

// The home window's settings pop-up: a dark frame with a "Setting" heading
// and rows for the user agreement, the privacy clause and the version. A
// press on the agreement or privacy row asks the home window to show that
// page; the version row only shows the version.
class CKSStartSettingWidget : public QFrame {
    Q_OBJECT
public:
    enum SETTINGARROW { SETTING_AGREEMENT = 1, SETTING_PRIVACY = 2 };
    Q_ENUM(SETTINGARROW)

    explicit CKSStartSettingWidget(QWidget* parent = nullptr);

    QWidget* agreementRow() const { return m_agreementRow; }
    QWidget* privacyRow() const { return m_privacyRow; }
    QWidget* versionRow() const { return m_versionRow; }

signals:
    void signalSettingArrowClick(CKSStartSettingWidget::SETTINGARROW arrow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row: a horizontal layout with the rows' side margins.
    QWidget* addRow(const char* name, int spacing);

    QWidget* m_agreementRow = nullptr;
    QWidget* m_privacyRow = nullptr;
    QWidget* m_versionRow = nullptr;
};
