#pragma once

#include <vector>

class CXraContext;
struct IEkVideoFrame;

// What a render context keeps while foreign OpenGL code renders on it: the
// caller's input and output frames, alive for the phase, and the wrappers
// that name their GL textures. One per context, made on first use.
class CEkExternalRenderingHelper {
public:
    explicit CEkExternalRenderingHelper(CXraContext* context) : m_context(context) {}
    ~CEkExternalRenderingHelper();
    CEkExternalRenderingHelper(const CEkExternalRenderingHelper&) = delete;
    CEkExternalRenderingHelper& operator=(const CEkExternalRenderingHelper&) = delete;

    // Keeps the frames, wraps them and enters the context's external phase.
    // False, keeping nothing, while a phase is open, for a count without its
    // array, on a device other than OpenGL, or when the context cannot enter
    // the phase. The frames must not be null.
    bool begin(IEkVideoFrame* const* inputs, int inputCount, IEkVideoFrame* const* outputs,
               int outputCount);
    // Leaves the phase and lets the frames go; the textures' cached sampling
    // parameters are forgotten, since foreign code may have changed them.
    // Nothing unless a phase is open.
    void end();

    bool isActive() const { return m_active; }
    const std::vector<IEkVideoFrame*>& inputWrappers() const { return m_inputWrappers; }
    const std::vector<IEkVideoFrame*>& outputWrappers() const { return m_outputWrappers; }

private:
    // Takes a reference on each frame and makes its wrapper.
    static void keep(IEkVideoFrame* const* frames, int count, std::vector<IEkVideoFrame*>& kept,
                     std::vector<IEkVideoFrame*>& wrappers);
    void forgetSamplingParameters() const;
    void releaseAll();

    CXraContext* m_context;
    bool m_active = false;
    // One reference each.
    std::vector<IEkVideoFrame*> m_inputFrames;
    std::vector<IEkVideoFrame*> m_outputFrames;
    std::vector<IEkVideoFrame*> m_inputWrappers;
    std::vector<IEkVideoFrame*> m_outputWrappers;
};

// Opens an external rendering phase on the calling thread's current render
// context and gives its helper as the phase's handle; null without a current
// context. `success` (may be null) tells whether the phase opened.
CEkExternalRenderingHelper* EkBeginExternalGpuRendering(IEkVideoFrame* const* inputs,
                                                        int inputCount,
                                                        IEkVideoFrame* const* outputs,
                                                        int outputCount, bool* success);
// Closes the phase; nothing for a null handle or a helper without one.
void EkEndExternalGpuRendering(CEkExternalRenderingHelper* handle);
// The wrappers (GL texture names with size and orientation) to hand to the
// foreign renderer, in the caller's order; empty for a null handle.
const std::vector<IEkVideoFrame*>& EkGetExternalInputFrames(CEkExternalRenderingHelper* handle);
const std::vector<IEkVideoFrame*>& EkGetExternalOutputFrames(CEkExternalRenderingHelper* handle);
