/*
 * Declares a pure interface with no state and no default behaviour, so a receiver must implement
 * every operation before it can be created. Most reports name their timeline first, which lets one
 * receiver tell several timelines apart. The engine state, streaming error and web waiting reports
 * carry no timeline id.
 */
#pragma once

#include "engine/core/EkString.h"

#include <cstdint>

// How the engine reports to the streaming context. Timelines are named by
// engine timeline id. Every operation is called on the GUI thread.
class IEkStreamingEngineCallback {
public:
    // Lets an owner destroy a receiver through a pointer to this interface.
    virtual ~IEkStreamingEngineCallback() = default;

    virtual void onPlaybackPreloadingCompletion(uint32_t timelineId) = 0;
    virtual void onFirstVideoFramePresented(uint32_t timelineId) = 0;
    virtual void onPlaybackTimelinePosition(uint32_t timelineId, int64_t position) = 0;
    virtual void onPlaybackStopped(uint32_t timelineId) = 0;
    virtual void onPlaybackEOF(uint32_t timelineId) = 0;
    virtual void onCompileProgress(uint32_t timelineId, int32_t progress) = 0;
    virtual void onCompileFloatProgress(uint32_t timelineId, float progress) = 0;
    // The text comes by reference, so a receiver that needs it after returning should copy it.
    virtual void onCompileCompleted(uint32_t timelineId, bool flag, int32_t resultCode,
                                    const CEkString& errorText, int32_t value) = 0;
    virtual void onStreamingEngineStateChanged(uint32_t state) = 0;
    virtual void onPlaybackException(uint32_t timelineId, int32_t code, const CEkString& text) = 0;
    virtual void onStreamingError(int32_t type, const CEkString& path) = 0;
    virtual void onPlaybackDelayed(uint32_t timelineId, int64_t milliseconds, bool video) = 0;
    virtual void onSeekingTimelinePosition(uint32_t timelineId, int64_t streamTime) = 0;
    virtual void onWebWaitingStatus(int32_t kind, bool waiting) = 0;
};
