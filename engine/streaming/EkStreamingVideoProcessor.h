#pragma once

#include "engine/streaming/EkStreamingComponent.h"

// The video processor on "Video Processor Thread": renders each frame's
// graph and frees effect contexts' resources on the thread that made them.
// Its graphs and rendering come with its own pieces.
class CEkStreamingVideoProcessor : public CEkStreamingGpuComponent {
public:
    CEkStreamingVideoProcessor(CEkStreamingEngine* engine, EkGLContextParamsPtr glParams);

protected:
    void componentEvent(CEkEvent* event) override;
};
