#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <unordered_map>

// The input video filtered once per frame for every track of a source group.
class CEkStoryboardSourceGroups {
public:
    CEkStoryboardSourceGroups() = default;
    CEkStoryboardSourceGroups(const CEkStoryboardSourceGroups&) = delete;
    CEkStoryboardSourceGroups& operator=(const CEkStoryboardSourceGroups&) = delete;
    ~CEkStoryboardSourceGroups()
    {
        for (auto& entry : m_frames)
            entry.second->Release();
    }
    // Without a reference for the caller; null when not stored yet.
    IEkVideoFrame* find(const CEkString& name) const
    {
        const auto found = m_frames.find(name);
        return found == m_frames.end() ? nullptr : found->second;
    }
    void store(const CEkString& name, IEkVideoFrame* frame)
    {
        frame->AddRef();
        m_frames.emplace(name, frame);
    }

private:
    std::unordered_map<CEkString, IEkVideoFrame*, SEkStoryboardNameHash> m_frames{8};
};
