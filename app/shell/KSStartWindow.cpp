#include "app/shell/KSStartWindow.h"

#include "app/shell/KSMainEditWindow.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

CKSStartWindow::CKSStartWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("start_window");
    resize(1295, 960);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Reelwright"));

    auto* central = new QWidget(this);
    central->setObjectName("centralwidget");
    setCentralWidget(central);
    auto* grid = new QGridLayout(central);
    auto* shadow = new QWidget(central);
    shadow->setObjectName("widget_shadow");
    shadow->setAttribute(Qt::WA_StyledBackground);
    auto* shadowEffect = new QGraphicsDropShadowEffect(shadow);
    shadowEffect->setOffset(0, 0);
    shadowEffect->setColor(QColor(39, 40, 43, 255));
    shadowEffect->setBlurRadius(10);
    shadow->setGraphicsEffect(shadowEffect);
    grid->addWidget(shadow);

    auto* body = new QVBoxLayout(shadow);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(createTitleButtons(shadow), 0, Qt::AlignRight);
    body->addStretch(1);

    m_btnVideoNew = new QToolButton(shadow);
    m_btnVideoNew->setObjectName("btnVideoNew");
    m_btnVideoNew->setFixedSize(1160, 240);
    m_btnVideoNew->setIconSize(QSize(40, 40));
    m_btnVideoNew->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_btnVideoNew->setAutoRaise(false);
    m_btnVideoNew->setText(tr("Start"));
    m_btnVideoNew->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout;
    row->addSpacing(51);
    row->addWidget(m_btnVideoNew, 0, Qt::AlignHCenter);
    row->addSpacing(51);
    body->addLayout(row);
    body->addStretch(2);

    connect(m_btnVideoNew, &QToolButton::clicked, this, &CKSStartWindow::on_btnVideoNew_clicked);
    setFocus();
}

QWidget* CKSStartWindow::createTitleButtons(QWidget* parent)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 10, 10, 0);
    layout->setSpacing(20);
    const auto addButton = [&](const char* name, const char* icon) {
        auto* button = new QPushButton(container);
        button->setObjectName(name);
        button->setFixedSize(18, 18);
        button->setIcon(QIcon(icon));
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        return button;
    };
    connect(addButton("btn_min", ":/res/images/common/btn_min.png"), &QPushButton::clicked, this,
            &CKSStartWindow::on_btnStartMinClicked);
    connect(addButton("btn_close", ":/res/images/common/btn_close.png"), &QPushButton::clicked,
            this, &CKSStartWindow::on_btnStartHomeCloseClicked);
    return container;
}

void CKSStartWindow::on_btnVideoNew_clicked()
{
    if (m_editWindow)
        return;
    m_btnVideoNew->setEnabled(false);
    m_editWindow = new CKSMainEditWindow;
    connect(m_editWindow, SIGNAL(backHomeWindow()), this, SLOT(on_backStartWindow()));
    connect(m_editWindow, SIGNAL(createNewProject()), this, SLOT(on_createNewProject()));
    hide();
    m_editWindow->showMaximized();
    m_btnVideoNew->setEnabled(true);
}

void CKSStartWindow::on_backStartWindow()
{
    show();
}

void CKSStartWindow::on_createNewProject()
{
    if (m_editWindow)
        m_editWindow->close();
    // The closed window deletes itself; the new one follows on the next
    // turn of the event loop.
    QTimer::singleShot(0, this, [this] {
        m_editWindow = nullptr;
        on_btnVideoNew_clicked();
    });
}

void CKSStartWindow::on_btnStartMinClicked()
{
    showMinimized();
}

void CKSStartWindow::on_btnStartHomeCloseClicked()
{
    close();
}
