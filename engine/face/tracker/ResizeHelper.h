#pragma once

#include "engine/face/tracker/EkFaceImageBuffer.h"

#include <cstdint>
#include <memory>

// Where a letterboxed source landed in the network canvas; read back to map
// network results into the source.
struct EkNetworkPlacement {
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t rotation = 0; // 0 none, 1 90, 2 180, 3 270 degrees clockwise
    int32_t rotatedWidth = 0;
    int32_t rotatedHeight = 0;
    int32_t scaledWidth = 0;
    int32_t scaledHeight = 0;
    int32_t unrotatedScaledWidth = 0;
    int32_t unrotatedScaledHeight = 0;
    int32_t networkWidth = 0;
    int32_t networkHeight = 0;
    int32_t leftPadding = 0;
    int32_t topPadding = 0;
    int32_t rightPadding = 0;
    int32_t bottomPadding = 0;
    uint8_t valid = 0;
};

// The canvas the source sits in, in source pixels; it has the network's
// aspect ratio.
struct EkNetworkCanvas {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
};

// What convert produces: 0 the colour canvas, 1 the grey canvas, 2 both.
enum EkNetworkOutputMode : int32_t { EkNetworkColour = 0, EkNetworkGrey = 1, EkNetworkBoth = 2 };

class CEkResizeHelperWorkArea;

// Places a source of any size and rotation inside a network-sized canvas:
// rotates, scales, pads with grey 127 and records the placement. Every buffer
// is allocated by init; a conversion only re-lays them out.
class ResizeHelper {
public:
    ResizeHelper();
    ~ResizeHelper();
    ResizeHelper(const ResizeHelper&) = delete;
    ResizeHelper& operator=(const ResizeHelper&) = delete;

    // Refuses a second initialisation; false when a buffer cannot be
    // allocated (the helper then stays initialised). reserved is kept only.
    bool init(uint32_t networkWidth, uint32_t networkHeight, uint32_t reserved);
    // outputs[0] receives the colour canvas, outputs[1] the grey canvas. A
    // canvas of another aspect ratio or a source that does not fit gives true
    // with placement->valid 0 and the outputs untouched.
    bool convert(const EkcImageView& source, int32_t rotation, int32_t outputMode,
                 const EkNetworkCanvas& canvas, EkcImageView outputs[2],
                 EkNetworkPlacement* placement);
    void release();

private:
    std::unique_ptr<CEkResizeHelperWorkArea> m_workArea;
    bool m_initialised = false;
};

// The conversion itself, on an initialised work area.
bool EkResizeForNetwork(CEkResizeHelperWorkArea* workArea, const EkcImageView& source,
                        int32_t rotation, int32_t outputMode, const EkNetworkCanvas& canvas,
                        EkcImageView outputs[2], EkNetworkPlacement* placement);
