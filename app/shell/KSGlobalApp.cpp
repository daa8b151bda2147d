#include "app/shell/KSGlobalApp.h"

#include <QWidget>
#include <QWindow>

namespace {
// The name the toolkit gives the native window of the widget named
// "CKSMainEditWindow".
const QString kMainEditWindowHandleName = QStringLiteral("CKSMainEditWindowWindow");
} // namespace

CKSGlobalApp::CKSGlobalApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CKSGlobalApp::notify(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) &&
        isMainWindowHandle(receiver))
        emit globalMousePressed(event);
    return QApplication::notify(receiver, event);
}

void CKSGlobalApp::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

bool CKSGlobalApp::isMainWindowHandle(const QObject* receiver) const
{
    if (!receiver || !receiver->isWindowType())
        return false;
    // The name alone misses a window whose handle was created before it was
    // named; the handle itself does not.
    if (m_mainWindow && receiver == m_mainWindow->windowHandle())
        return true;
    return receiver->objectName() == kMainEditWindowHandleName;
}

#include "moc_KSGlobalApp.cpp"
