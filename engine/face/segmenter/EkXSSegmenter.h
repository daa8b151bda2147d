#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/face/segmenter/EkXSSegmentWorkArea.h"
#include "engine/face/segmenter/XSSegmentHandle.h"
#include "engine/face/tracker/EkFaceNetworkSession.h"

#include <cstdint>
#include <memory>
#include <string>

class CXnTensor;

// Mask values from the network's output. Mode 0 maps a probability through
// a smooth step from 0.3 to 0.7; the other modes threshold at 0.5, mode 1
// after a two-class softmax. One byte per pixel, rows of width pixels.
void EkSmoothEdgeMask(const float* output, int32_t width, int32_t height, bool secondChannel,
                      uint8_t* mask, int32_t lineSize);
void EkThresholdMask(const float* output, int32_t width, int32_t height, int32_t mode,
                     bool secondChannel, uint8_t* mask, int32_t lineSize);

// The state behind a segmentation handle: its own copy of the package, the
// unpacked network on the inference runtime, the host tensors and the image
// memory. Loaded once; then processes one image at a time.
class CEkXSSegmenter {
public:
    CEkXSSegmenter();
    ~CEkXSSegmenter();
    CEkXSSegmenter(const CEkXSSegmenter&) = delete;
    CEkXSSegmenter& operator=(const CEkXSSegmenter&) = delete;

    int32_t load(const uint8_t* package, int32_t size, int32_t threads);
    int32_t process(const EkcImageView& source, int32_t rotation, XSSegmentResult* result,
                    bool resizeToSource, bool secondChannel);

    bool loaded() const { return m_loaded; }
    int32_t mode() const { return m_mode; }
    const float* mean() const { return m_normalisation.colourMean; }
    const float* scale() const { return m_normalisation.colourScale; }
    int32_t threadCount() const { return m_network.threadCount(); }
    int32_t networkWidth() const { return m_networkWidth; }
    int32_t networkHeight() const { return m_networkHeight; }
    const CEkXSSegmentWorkArea& workArea() const { return *m_workArea; }

private:
    int32_t loadNetwork(const uint8_t* verified, int32_t threads);
    // The channels-last output values of the last run; null when the copy
    // into the host tensor fails.
    const float* outputValues();

    CEkByteArray m_package;
    CEkByteArray m_model;
    CEkFaceNetworkSession m_network;
    std::unique_ptr<CXnTensor, void (*)(CXnTensor*)> m_hostOutput;
    std::unique_ptr<CEkXSSegmentWorkArea> m_workArea;
    std::string m_inputName;
    std::string m_outputName;
    int32_t m_networkWidth = 0;
    int32_t m_networkHeight = 0;
    int32_t m_networkChannels = 0;
    SEkFaceInputNormalisation m_normalisation;
    int32_t m_mode = 0;
    bool m_loaded = false;
};
