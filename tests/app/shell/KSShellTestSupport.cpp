#include "tests/app/shell/KSShellTestSupport.h"

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"

#include <gtest/gtest.h>

namespace {
KSCapturedLog* g_capture = nullptr;
QtMessageHandler g_previous = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_capture)
        g_capture->lines << text;
    else if (g_previous)
        g_previous(type, context, text);
}

class KSShellEnvironment : public testing::Environment {
public:
    void SetUp() override { KSShellApplication(); }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new KSShellEnvironment);
} // namespace

KSCapturedLog::KSCapturedLog()
{
    g_capture = this;
    g_previous = qInstallMessageHandler(captureMessage);
}

KSCapturedLog::~KSCapturedLog()
{
    qInstallMessageHandler(g_previous);
    g_capture = nullptr;
}

bool KSCapturedLog::contains(const QString& text) const
{
    for (const QString& line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

CKSGlobalApp* KSShellApplication()
{
    static int argc = 1;
    static char name[] = "ks_shell_test";
    static char* argv[] = {name, nullptr};
    static CKSGlobalApp* application = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        auto* app = new CKSGlobalApp(argc, argv);
        registerAssetItemMetaTypes();
        registerEditMetaTypes();
        return app;
    }();
    return application;
}
