#pragma once

#include "engine/effects/framework/plugins/XfxpObject.h"
#include "engine/effects/framework/plugins/XfxpPropertySet.h"

#include <atomic>

struct IEkVideoFrame;
class CXfxpVideoEffectPinInstance;

// An engine frame as a plug-in sees it on a pin (object type 9): read once
// into read-only properties, of which only the upside-down flag is writable.
class CXfxpVideoFrame : public CXfxpObject {
public:
    CXfxpVideoFrame(CXfxpVideoEffectPinInstance* pin, IEkVideoFrame* frame, int renderContext);
    ~CXfxpVideoFrame() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    CXfxpVideoEffectPinInstance* pin() const { return m_pin; }
    IEkVideoFrame* frame() const { return m_frame; }
    // The references lent to the plug-in: one more per hand-out; taking one
    // back fails when none is out, so an extra return cannot free the frame.
    void lend() { ++m_lent; }
    bool takeBack();

private:
    void describeFrame();

    CXfxpVideoEffectPinInstance* m_pin;
    IEkVideoFrame* m_frame;
    int m_renderContext;
    CXfxpPropertySet m_properties{this};
    std::atomic<int> m_lent{0};
};

// The plug-in pixel format code of an engine frame.
int EkXfxpPixelFormatCode(int enginePixelFormat, bool gpu);
