// Mesa's settings for every GL test of this program, fixed before the first
// EGL call: two rasteriser threads, and shader caches in a folder of the
// process's own under the build tree, never the user's home.
#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class EkGLTestEnvironment : public testing::Environment {
public:
    EkGLTestEnvironment() : m_cache(EkTestBinaryDir() + "/gl-cache-" + std::to_string(getpid()))
    {
        setenv("LP_NUM_THREADS", "2", 1);
        setenv("MESA_SHADER_CACHE_DIR", m_cache.c_str(), 1);
        setenv("XDG_CACHE_HOME", m_cache.c_str(), 1);
    }
    void TearDown() override { EkReadCommandOutput("rm -rf '" + m_cache + "'"); }

private:
    std::string m_cache;
};

testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new EkGLTestEnvironment);

} // namespace
