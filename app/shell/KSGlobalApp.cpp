#include "app/shell/KSGlobalApp.h"

#include "engine/core/thread/EkThreadSanitizer.h"
#include "engine/render/opengl/EkGlDriverLock.h"

#include <QOpenGLWidget>
#include <QWidget>
#include <QWindow>

namespace {
// The name the toolkit gives the native window of the widget named
// "CKSMainEditWindow".
const QString kMainEditWindowHandleName = QStringLiteral("CKSMainEditWindowWindow");

const QWidget* topLevelOf(const QObject* receiver)
{
    if (receiver->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(receiver);
        return widget->isWindow() ? widget : nullptr;
    }
    if (!receiver->isWindowType())
        return nullptr;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == receiver)
            return widget;
    return nullptr;
}

// The toolkit draws with GL, on the engine's display, when it paints or
// resizes an OpenGL widget and when it repaints (composes) the window that
// holds one. The engine's GL threads must not be in the driver meanwhile.
bool drawsWithGl(const QObject* receiver, QEvent::Type type)
{
    if (type == QEvent::Paint || type == QEvent::Resize)
        return qobject_cast<const QOpenGLWidget*>(receiver) != nullptr;
    if (type != QEvent::UpdateRequest && type != QEvent::Expose)
        return false;
    const QWidget* window = topLevelOf(receiver);
    return window && window->findChild<QOpenGLWidget*>();
}
} // namespace

CKSGlobalApp::CKSGlobalApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CKSGlobalApp::notify(QObject* receiver, QEvent* event)
{
    // An event the engine posts from its own threads reaches this override
    // before its receiver; the engine announces each such hand-over on the
    // event itself, and the race detector must see it taken up before the
    // first read here, not only later in the receiver.
    EkThreadSanitizerAcquire(event);
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) &&
        isMainWindowHandle(receiver))
        emit globalMousePressed(event);
    if (drawsWithGl(receiver, type)) {
        const CEkGlDriverLock lock;
        return QApplication::notify(receiver, event);
    }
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
