// The editor process: crash dumps, application object, font, palette and style sheet,
// translation, the home window and the engine, then the event loop.
#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"
#include "app/shell/KSCrashHandler.h"
#include "app/shell/KSEndSignals.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSGlobalApp.h"
#include "app/shell/KSStartUp.h"
#include "app/shell/KSStartWindow.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/io/files/EkLoggerContext.h"

#include <QFont>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>

int main(int argc, char** argv)
{
    KSLimitMallocArenas();
    KSInstallCrashHandler(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toLocal8Bit().constData());
    KSInstallEndSignalHandler();
    EkInstallDailyLogFile();

    // The engine's contexts share objects with Qt's through one EGL display.
    setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
    QApplication::setWheelScrollLines(1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CKSGlobalApp application(argc, argv);

    KSSubstituteInterfaceFont();
    QFont font;
    font.setFamily(kKSInterfaceFontFamily);
    QApplication::setFont(font);

    KSApplyInterfacePalette(application);
    KSApplyStyleSheet(application, ":/res/main.qss");

    QTranslator translator;
    if (KSLoadTranslation(translator, ApplicationDirPath() + "/translation",
                          QLocale::system().name()))
        QCoreApplication::installTranslator(&translator);

    registerAssetItemMetaTypes();
    registerEditMetaTypes();
    EkRegisterBuiltinEffectsOnce();

    auto* startWindow = new CKSStartWindow;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        startWindow->placeOnScreen(screen->availableGeometry());
    startWindow->show();

    // The streaming context starts on the loop's first turn, so that the home
    // window is painted without waiting for it.
    QTimer::singleShot(0, [] { CKSEngineManager::getInstance(); });

    const int result = QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete startWindow;
    return result;
}
