/*
 * Builds a fixed-size pop-up of a heading and three rows, and turns mouse events on the rows into
 * hover colours and a page request. The constructor makes the vertical layout first, because
 * addRow puts each new row into it through layout(). The rows are plain widgets without handlers
 * of their own, so the frame watches them with eventFilter. A press there leaves as
 * signalSettingArrowClick, and showing the page is up to the receiver.
 */
#include "app/shell/KSStartSettingWidget.h"
#include "app/shell/KSVersionNumber.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// With no selector, the rule also reaches child widgets, so the frame's sheet colours the rows and
// labels too. A sheet set on a row overrides it for that row and its labels.
constexpr char kBackground[] = "background: #1B1D21";
constexpr char kHoverBackground[] = "background: #222429";
constexpr int kRowSideMargin = 20;

QLabel* addLabel(QWidget* row, const char* name, const QString& text)
{
    auto* label = new QLabel(text, row);
    label->setObjectName(name);
    row->layout()->addWidget(label);
    return label;
}

// The small arrow at the end of a row that opens a page.
void addArrow(QWidget* row, const char* name)
{
    // The cast holds because addRow gives each row a QHBoxLayout; the stretch pushes the arrow to
    // the right margin.
    static_cast<QHBoxLayout*>(row->layout())->addStretch();
    addLabel(row, name, QString())->setFixedSize(10, 10);
}

} // namespace

CKSStartSettingWidget::CKSStartSettingWidget(QWidget* parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName("CKSStartSettingWidget");
    setFixedSize(227, 165);
    setStyleSheet(kBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    QWidget* heading = addRow("widget", 20);
    auto* icon = new QPushButton(heading);
    icon->setObjectName("btn_seticon");
    icon->setFixedSize(14, 14);
    heading->layout()->addWidget(icon);
    addLabel(heading, "label_settingText", tr("Setting"));
    static_cast<QHBoxLayout*>(heading->layout())->addStretch();

    m_agreementRow = addRow("widget_Agreement", 0);
    addLabel(m_agreementRow, "label_AgreememtText", tr("User Agreement"));
    addArrow(m_agreementRow, "label_Agreement");

    m_privacyRow = addRow("widget_Private", 0);
    addLabel(m_privacyRow, "label_clauseText", tr("Private Clause"));
    addArrow(m_privacyRow, "label_Private");

    m_versionRow = addRow("widget_Version", 0);
    addLabel(m_versionRow, "label_versionText", tr("Version"));
    static_cast<QHBoxLayout*>(m_versionRow->layout())->addStretch();
    addLabel(m_versionRow, "label_version", kKSVersionNumber);

    // Installed last, when the three members are set, so eventFilter never compares against a null
    // row. The heading is not watched and stays inert.
    for (QWidget* row : {m_agreementRow, m_privacyRow, m_versionRow})
        row->installEventFilter(this);
}

QWidget* CKSStartSettingWidget::addRow(const char* name, int spacing)
{
    auto* row = new QWidget(this);
    row->setObjectName(name);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setSpacing(spacing);
    rowLayout->setContentsMargins(kRowSideMargin, 0, kRowSideMargin, 0);
    layout()->addWidget(row);
    return row;
}

bool CKSStartSettingWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* row = qobject_cast<QWidget*>(watched);
    const bool isRow = row == m_agreementRow || row == m_privacyRow || row == m_versionRow;
    if (isRow) {
        switch (event->type()) {
        // A press on a label arrives here too, since a plain text label ignores it and Qt passes
        // it to the row.
        case QEvent::MouseButtonPress:
            if (row == m_privacyRow)
                emit signalSettingArrowClick(SETTING_PRIVACY);
            else if (row == m_agreementRow)
                emit signalSettingArrowClick(SETTING_AGREEMENT);
            break;
        case QEvent::Enter:
            row->setStyleSheet(kHoverBackground);
            break;
        case QEvent::Leave:
            row->setStyleSheet(kBackground);
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

#include "moc_KSStartSettingWidget.cpp"
