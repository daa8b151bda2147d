// Sharing with the toolkit: its global share context, on Qt's xcb platform
// with the EGL integration, is an EGL context on an EGL display.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/EkEglDisplay.h"
#include "engine/render/opengl/EkOpenGLContext.h"

#include <QOpenGLContext>
#include <QVariant>
#include <QtPlatformHeaders/QEGLNativeContext>

void CEkOpenGLContext::adoptGlobalShareContext()
{
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    if (!share)
        return;
    const QVariant handle = share->nativeHandle();
    if (!handle.canConvert<QEGLNativeContext>()) {
        ekWarning("The toolkit's global share context has no EGL handle: no sharing");
        return;
    }
    const QEGLNativeContext native = handle.value<QEGLNativeContext>();
    if (!EkEglAdoptDisplay(native.display())) {
        ekWarning("The toolkit's EGL display is not the engine's: no sharing");
        return;
    }
    m_pendingNativeShareHandle = native.context();
}
