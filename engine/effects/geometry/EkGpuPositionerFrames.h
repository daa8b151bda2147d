#pragma once

#include "engine/render/frames/EkVideoFrame.h"

#include <vector>

// The frames one positioner render allocates (backgrounds, masked frames,
// animation outputs, resized frames, post targets), released when it ends.
class CEkGpuPositionerFrames {
public:
    CEkGpuPositionerFrames() = default;
    CEkGpuPositionerFrames(const CEkGpuPositionerFrames&) = delete;
    CEkGpuPositionerFrames& operator=(const CEkGpuPositionerFrames&) = delete;
    ~CEkGpuPositionerFrames()
    {
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
    }
    // Takes over the frame's reference.
    void keep(IEkVideoFrame* frame)
    {
        if (frame)
            m_frames.push_back(frame);
    }

private:
    std::vector<IEkVideoFrame*> m_frames;
};
