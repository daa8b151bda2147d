#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "tests/app/browser/http/KSMaterialCentreTestSupport.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"

namespace {

class KSMainEditWindowMaterialCentreTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSShellApplication();
        KSEngineManagerFixture::SetUp();
    }
    void TearDown() override
    {
        CKSHttpGetEffectManager::release();
        KSEngineManagerFixture::TearDown();
    }
};

} // namespace

// The edit window logs in to a configured material centre while it is
// built and lets the client go when it closes; without a server it sends
// nothing.
TEST_F(KSMainEditWindowMaterialCentreTest, LogsInOnlyToAConfiguredServer)
{
    KSMaterialCentreTestServer server(folder, {});
    ASSERT_TRUE(server.running());
    delete new CKSMainEditWindow;
    EXPECT_TRUE(server.requests().isEmpty());

    QSettings(SKSMaterialCentreSettings::filePath(), QSettings::IniFormat)
        .setValue("server/baseAddress", server.base());
    auto* window = new CKSMainEditWindow;
    EXPECT_EQ(server.requests("/materialcenter/kestrel/user/login").size(), 1);
    EXPECT_TRUE(CKSHttpGetEffectManager::instance()->isLoggedIn());
    delete window;
    EXPECT_FALSE(CKSHttpGetEffectManager::instance()->isLoggedIn());
}
