#pragma once

// The one place that knows FFmpeg's channel-layout API.

extern "C" {
#include <libavutil/channel_layout.h>
}

// FFmpeg's default layout for a channel count; release with
// av_channel_layout_uninit (a native layout owns nothing).
AVChannelLayout EkGetDefaultChannelLayout(int channelCount);
// The channel count of a decoded frame or codec parameters' layout.
inline int EkChannelCount(const AVChannelLayout& layout)
{
    return layout.nb_channels;
}
