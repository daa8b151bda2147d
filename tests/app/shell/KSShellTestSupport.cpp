/*
 * Builds a single application object, with the editor's palette, style sheet and meta types, on
 * the first call and returns that same object to later callers. A global test environment makes a
 * call before any test runs.
 */
#include "tests/app/shell/KSShellTestSupport.h"

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"
#include "app/shell/KSStartUp.h"

#include <gtest/gtest.h>

namespace {
class KSShellEnvironment : public testing::Environment {
public:
    void SetUp() override { KSShellApplication(); }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new KSShellEnvironment);
} // namespace

CKSGlobalApp* KSShellApplication()
{
    // Qt needs argc and argv to stay valid as long as the application lives.
    static int argc = 1;
    static char name[] = "ks_shell_test";
    static char* argv[] = {name, nullptr};
    static CKSGlobalApp* application = [] {
        // Qt reads this attribute while the application is constructed, so it is set first.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        auto* app = new CKSGlobalApp(argc, argv);
        // The editor's look: sizes and fonts come from its style sheet.
        KSApplyInterfacePalette(*app);
        KSApplyStyleSheet(*app, ":/res/main.qss");
        registerAssetItemMetaTypes();
        registerEditMetaTypes();
        return app;
    }();
    return application;
}
