#pragma once

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/frames/EkVideoFrame.h"

// The frames of one "ar scene" render: input 0, the output, and the source,
// the picture the next step starts from. The source is a counted reference,
// so an intermediate lives exactly as long as a later step still reads it.
struct SEkARSceneRenderFrames {
    SEkARSceneRenderFrames(IEkVideoFrame* input, IEkVideoFrame* output)
        : input(input), output(output)
    {
    }

    IEkVideoFrame* source() const { return current.object; }
    void setSource(IEkVideoFrame* frame) { EkAssignCounted(&current.object, frame); }

    IEkVideoFrame* const input;
    IEkVideoFrame* const output;
    SEkCountedHolder<IEkVideoFrame> current;
    // What the render answers when it ends with a copy into the output.
    EkResult ended = EkOk;
};
