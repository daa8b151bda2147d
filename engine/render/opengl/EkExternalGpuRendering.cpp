/*
 * Brackets a stretch of foreign OpenGL rendering on a render context: opening it holds the
 * caller's frames and wraps each one, closing it returns the context to the engine and drops them.
 * The free functions find the helper through the thread's current context and forward to it,
 * answering null handles themselves. Calls have to pair up, because a helper refuses a second
 * begin until end has run.
 */
#include "engine/render/opengl/EkExternalGpuRendering.h"

#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkGpuFrameBase.h"
#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/opengl/EkOglTexVideoFrameWrapper.h"
#include "engine/render/opengl/XraOglTexture.h"

namespace {

void releaseFrames(std::vector<IEkVideoFrame*>& frames)
{
    for (IEkVideoFrame* frame : frames)
        frame->Release();
    frames.clear();
}

// The getters return a reference, so a null handle needs a vector that outlives the call.
const std::vector<IEkVideoFrame*>& noFrames()
{
    static const std::vector<IEkVideoFrame*> empty;
    return empty;
}

} // namespace

CEkExternalRenderingHelper::~CEkExternalRenderingHelper()
{
    releaseAll();
}

bool CEkExternalRenderingHelper::begin(IEkVideoFrame* const* inputs, int inputCount,
                                       IEkVideoFrame* const* outputs, int outputCount)
{
    if (m_active || (inputCount > 0 && !inputs) || (outputCount > 0 && !outputs) ||
        m_context->GetDeviceType() != XraDeviceOpenGL)
        return false;
    // Frames are kept before the phase is entered, so a refused entry undoes both calls through
    // releaseAll.
    keep(inputs, inputCount, m_inputFrames, m_inputWrappers);
    keep(outputs, outputCount, m_outputFrames, m_outputWrappers);
    if (!m_context->EnterExternalRenderingPhase()) {
        releaseAll();
        return false;
    }
    m_active = true;
    return true;
}

// A wrapper copies the GL name and takes no reference on its source, so the reference taken here
// is what holds the source frame for the phase. A count of 0 adds nothing.
void CEkExternalRenderingHelper::keep(IEkVideoFrame* const* frames, int count,
                                      std::vector<IEkVideoFrame*>& kept,
                                      std::vector<IEkVideoFrame*>& wrappers)
{
    for (int i = 0; i < count; ++i) {
        frames[i]->AddRef();
        kept.push_back(frames[i]);
        wrappers.push_back(new CEkOglTexVideoFrameWrapper(frames[i]));
    }
}

void CEkExternalRenderingHelper::end()
{
    if (!m_active)
        return;
    m_context->LeaveExternalRenderingPhase();
    // This walks the kept frames, so it has to come before releaseAll empties the lists.
    forgetSamplingParameters();
    releaseAll();
    m_active = false;
}

void CEkExternalRenderingHelper::forgetSamplingParameters() const
{
    // The frames are walked and not their wrappers, whose GetTexture returns a GL name in pointer
    // form that must not be dereferenced.
    for (const auto* frames : {&m_inputFrames, &m_outputFrames})
        for (IEkVideoFrame* frame : *frames) {
            CXraTexture* texture = EkGpuFrameTexture(frame);
            if (EkIsOpenGLTexture(texture))
                static_cast<CXraOglTexture*>(texture)->ForgetSamplingParameters();
        }
}

void CEkExternalRenderingHelper::releaseAll()
{
    releaseFrames(m_inputWrappers);
    releaseFrames(m_outputWrappers);
    releaseFrames(m_inputFrames);
    releaseFrames(m_outputFrames);
}

CEkExternalRenderingHelper* EkBeginExternalGpuRendering(IEkVideoFrame* const* inputs,
                                                        int inputCount,
                                                        IEkVideoFrame* const* outputs,
                                                        int outputCount, bool* success)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CEkExternalRenderingHelper* helper = context ? context->GetExternalRenderingHelper() : nullptr;
    const bool opened = helper && helper->begin(inputs, inputCount, outputs, outputCount);
    if (success)
        *success = opened;
    // The helper is returned even when begin refused, so a non-null handle does not show that the
    // phase opened; only success does.
    return helper;
}

void EkEndExternalGpuRendering(CEkExternalRenderingHelper* handle)
{
    if (handle)
        handle->end();
}

const std::vector<IEkVideoFrame*>& EkGetExternalInputFrames(CEkExternalRenderingHelper* handle)
{
    return handle ? handle->inputWrappers() : noFrames();
}

const std::vector<IEkVideoFrame*>& EkGetExternalOutputFrames(CEkExternalRenderingHelper* handle)
{
    return handle ? handle->outputWrappers() : noFrames();
}
