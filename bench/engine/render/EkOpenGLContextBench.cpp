// Binding engine contexts beside bare EGL; the shared main prints the ratios:
//   BM_BindPair: makeCurrent then doneCurrent of an engine context (_Ek)
//     beside the bare eglMakeCurrent pair on the same kind of context (_Egl);
//   BM_RebindCurrent: makeCurrent of the context already current (_Ek)
//     beside eglMakeCurrent of the context already current (_Egl).
#include "engine/render/opengl/EkEglDisplay.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLContextEgl.h"

#include <benchmark/benchmark.h>

namespace {

EGLContext nativeOf(const CEkOpenGLContext& context)
{
    return static_cast<CEkOpenGLContextEgl*>(context.platformContext())->nativeContext();
}

void BM_BindPair_Ek(benchmark::State& state)
{
    CEkOpenGLContext context(true);
    if (!context.create(false, 0))
        return state.SkipWithError("no GL context");
    for (auto _ : state) {
        context.makeCurrent();
        context.doneCurrent();
    }
}
BENCHMARK(BM_BindPair_Ek);

void BM_BindPair_Egl(benchmark::State& state)
{
    CEkOpenGLContext context(true);
    if (!context.create(false, 0))
        return state.SkipWithError("no GL context");
    const EGLDisplay display = EkEglDisplay();
    const EGLContext native = nativeOf(context);
    eglBindAPI(EGL_OPENGL_API);
    for (auto _ : state) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, native);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}
BENCHMARK(BM_BindPair_Egl);

void BM_RebindCurrent_Ek(benchmark::State& state)
{
    CEkOpenGLContext context(true);
    if (!context.create(false, 0) || !context.makeCurrent())
        return state.SkipWithError("no GL context");
    for (auto _ : state)
        benchmark::DoNotOptimize(context.makeCurrent());
    context.doneCurrent();
}
BENCHMARK(BM_RebindCurrent_Ek);

void BM_RebindCurrent_Egl(benchmark::State& state)
{
    CEkOpenGLContext context(true);
    if (!context.create(false, 0) || !context.makeCurrent())
        return state.SkipWithError("no GL context");
    const EGLDisplay display = EkEglDisplay();
    const EGLContext native = nativeOf(context);
    for (auto _ : state)
        benchmark::DoNotOptimize(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, native));
    context.doneCurrent();
}
BENCHMARK(BM_RebindCurrent_Egl);

} // namespace
