// Programs from the program-binary cache beside the same programs compiled
// from source; the shared main prints the ratio:
//   BM_FiftyPrograms: 50 programs loaded from their cache files (_Ek) beside
//     50 programs compiled and linked from sources the driver has never seen
//     (_Compiled), with Mesa's own shader cache in a fresh folder.
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraProgramBinaryCache.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/render/opengl/XraRawGLProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPrograms = 50;

// A fresh folder of this process's own under the temporary folder, removed
// at exit.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        m_path = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Set before the first EGL display exists, so that Mesa's shader cache starts
// empty and keeps nothing from earlier runs.
const ScratchFolder g_mesaCache = [] {
    ScratchFolder folder("bench-mesa-cache");
    setenv("MESA_SHADER_CACHE_DIR", folder.path().c_str(), 1);
    return folder;
}();

class CurrentContext {
public:
    CurrentContext()
    {
        m_params.device = CXraDevice::Create(XraDeviceOpenGL);
        m_context.reset(static_cast<CXraOglContext*>(CXraContext::Create(&m_params, 0)));
        if (m_context && m_context->MakeCurrent())
            m_gl = std::make_unique<XraRawGLProgram>(*m_context->GetGLContext());
    }
    ~CurrentContext()
    {
        if (m_context)
            m_context->DoneCurrent();
        m_context.reset();
        m_params.device->release();
    }
    CXraOglContext* context() const { return m_gl ? m_context.get() : nullptr; }
    XraRawGLProgram& gl() const { return *m_gl; }

private:
    SXraOglContextInitParams m_params;
    std::unique_ptr<CXraOglContext> m_context;
    std::unique_ptr<XraRawGLProgram> m_gl;
};

void BM_FiftyPrograms_Ek(benchmark::State& state)
{
    CurrentContext current;
    if (!current.context())
        return state.SkipWithError("no GL context");
    ScratchFolder folder("bench-program-cache");
    CXraProgramBinaryCache cache((folder.path() + "/").c_str());
    std::vector<CEkByteArray> keys;
    for (int i = 0; i < kPrograms; ++i) {
        const CEkByteArray vertex = XraRawGLProgram::vertexSource(i);
        keys.push_back(XraComputeProgramKey({vertex, XraRawGLProgram::fragmentSource()}));
        const GLuint program = current.gl().createProgram();
        current.gl().compileAndLink(program, vertex, XraRawGLProgram::fragmentSource());
        cache.Save(*current.context(), keys.back(), program);
        current.gl().deleteProgram(program);
    }
    for (auto _ : state) {
        for (const CEkByteArray& key : keys) {
            const GLuint program = current.gl().createProgram();
            if (!cache.Load(*current.context(), key, program))
                return state.SkipWithError("a binary did not load");
            current.gl().deleteProgram(program);
        }
    }
}
BENCHMARK(BM_FiftyPrograms_Ek)->Unit(benchmark::kMillisecond);

void BM_FiftyPrograms_Compiled(benchmark::State& state)
{
    CurrentContext current;
    if (!current.context())
        return state.SkipWithError("no GL context");
    // Sources no earlier iteration or benchmark used: every compile is cold.
    int variant = 1000000;
    for (auto _ : state) {
        for (int i = 0; i < kPrograms; ++i) {
            const GLuint program = current.gl().createProgram();
            if (!current.gl().compileAndLink(program, XraRawGLProgram::vertexSource(variant++),
                                             XraRawGLProgram::fragmentSource()))
                return state.SkipWithError("a program did not link");
            current.gl().deleteProgram(program);
        }
    }
}
BENCHMARK(BM_FiftyPrograms_Compiled)->Unit(benchmark::kMillisecond);

} // namespace
