// Programs from the program-binary cache beside the same programs compiled
// from source; the shared main prints the ratios:
//   BM_FiftyPrograms: 50 programs loaded from their cache files (_Ek) beside
//     50 programs compiled and linked from sources the driver has never seen
//     (_Compiled), with Mesa's own shader cache in a fresh folder; raw GL.
//   BM_FiftyPipelines: the same through the engine's own program build: 50
//     graphics pipelines whose programs come from the process's binary cache
//     (_Ek) beside 50 whose sources neither the engine nor the driver has
//     seen (_Compiled), compiled, linked, bound by reflection and saved.
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraProgramBinaryCache.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"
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

// The engine's process-wide binary cache lives under the cache folders, set
// before its first use.
const ScratchFolder g_engineCache = [] {
    ScratchFolder folder("bench-engine-cache");
    setenv("XDG_CACHE_HOME", folder.path().c_str(), 1);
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

// The packed quad pipeline made a program of its own by a line naming
// `number` in the sources the context picks (GLSL 1.50 on 4.5).
SXraGraphicsPipelineDesc numberedQuad(int number)
{
    const SXraShaderKey key{XraShaderSourceGlsl, 150, 0};
    const CEkByteArray line(("#define EK_BENCH_PROGRAM " + std::to_string(number) + "\n").c_str());
    SXraShaderStage stages[2] = {XraTestStage("XraTestQuad.vert.xsc", XraStageVertex),
                                 XraTestStage("XraTestQuad.frag.xsc", XraStageFragment)};
    for (SXraShaderStage& stage : stages) {
        SXraShaderVariant variant = stage.shader->FindVariant(key);
        const int afterVersion = variant.source.indexOf('\n') + 1;
        CEkByteArray numbered = variant.source.left(afterVersion);
        numbered += line;
        numbered += variant.source.mid(afterVersion);
        variant.source = numbered;
        stage.shader->SetVariant(key, variant);
    }
    return XraTestQuadDesc(stages[0], stages[1]);
}

// Builds the pipeline of each description and releases it; false when one
// is not valid.
bool buildPipelines(CXraOglContext* context, const std::vector<SXraGraphicsPipelineDesc>& descs)
{
    for (const SXraGraphicsPipelineDesc& desc : descs)
        if (!XraTestPipeline(context, desc)->IsValid())
            return false;
    return true;
}

std::vector<SXraGraphicsPipelineDesc> numberedQuads(int first)
{
    std::vector<SXraGraphicsPipelineDesc> descs;
    for (int i = 0; i < kPrograms; ++i)
        descs.push_back(numberedQuad(first + i));
    return descs;
}

void BM_FiftyPipelines_Ek(benchmark::State& state)
{
    CurrentContext current;
    if (!current.context() || !current.context()->HasCapabilityB(5))
        return state.SkipWithError("no GL context with program binaries");
    // The first build compiles and saves; every later one loads.
    const std::vector<SXraGraphicsPipelineDesc> descs = numberedQuads(0);
    if (!buildPipelines(current.context(), descs))
        return state.SkipWithError("a pipeline did not build");
    const int32_t compiled =
        current.context()->GetProgramCache().GetShaderObjectCount(XraStageVertex);
    for (auto _ : state)
        if (!buildPipelines(current.context(), descs))
            return state.SkipWithError("a pipeline did not load");
    if (current.context()->GetProgramCache().GetShaderObjectCount(XraStageVertex) != compiled)
        state.SkipWithError("a program was compiled again");
}
BENCHMARK(BM_FiftyPipelines_Ek)->Unit(benchmark::kMillisecond);

void BM_FiftyPipelines_Compiled(benchmark::State& state)
{
    CurrentContext current;
    if (!current.context())
        return state.SkipWithError("no GL context");
    // Numbers no earlier iteration or benchmark used: every build is cold.
    int first = 1000000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<SXraGraphicsPipelineDesc> descs = numberedQuads(first);
        first += kPrograms;
        state.ResumeTiming();
        if (!buildPipelines(current.context(), descs))
            return state.SkipWithError("a pipeline did not build");
    }
}
BENCHMARK(BM_FiftyPipelines_Compiled)->Unit(benchmark::kMillisecond);

} // namespace
