#pragma once

#include "engine/render/frames/EkVideoFrame.h"

#include <utility>

// One counted reference to a video frame, dropped when the holder goes.
class CEkVideoFrameRef {
public:
    CEkVideoFrameRef() = default;
    CEkVideoFrameRef(const CEkVideoFrameRef& other) : m_frame(other.m_frame)
    {
        if (m_frame)
            m_frame->AddRef();
    }
    CEkVideoFrameRef(CEkVideoFrameRef&& other) noexcept
        : m_frame(std::exchange(other.m_frame, nullptr))
    {
    }
    CEkVideoFrameRef& operator=(CEkVideoFrameRef other) noexcept
    {
        std::swap(m_frame, other.m_frame);
        return *this;
    }
    ~CEkVideoFrameRef() { reset(); }

    // A new reference to the frame (which may be null).
    static CEkVideoFrameRef share(IEkVideoFrame* frame)
    {
        CEkVideoFrameRef shared;
        if (frame) {
            frame->AddRef();
            shared.m_frame = frame;
        }
        return shared;
    }

    void reset()
    {
        if (m_frame)
            std::exchange(m_frame, nullptr)->Release();
    }
    // Drops the frame held and hands out the slot for an out parameter.
    IEkVideoFrame** receive()
    {
        reset();
        return &m_frame;
    }
    // Gives the reference up to the caller.
    IEkVideoFrame* take() { return std::exchange(m_frame, nullptr); }
    IEkVideoFrame* get() const { return m_frame; }
    IEkVideoFrame* operator->() const { return m_frame; }
    explicit operator bool() const { return m_frame != nullptr; }

private:
    IEkVideoFrame* m_frame = nullptr;
};
