/*
 * Runs a packaged segmentation network on one image at a time and turns its two output values per
 * pixel into a byte mask. Loading copies and verifies the package, unpacks the model, opens a
 * session, checks the tensors and sizes the work area; processing is refused until all of that has
 * succeeded. Each image then passes through the work area into the input tensor, through the run,
 * and back out as a mask. The package's mode decides both ends of this path: mode 0 letterboxes
 * and applies the smooth step, other modes stretch and threshold.
 */
#include "engine/face/segmenter/EkXSSegmenter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/segmenter/EkSegmentModelPackage_generated.h"
#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkModelScrambler.h"
#include "engine/inference/runtime/XnTensor.h"
#include "engine/io/zip/EkZipReader.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using ek::face::EkSegmentModelPackage;

// The verifier rejects packages nested deeper, or holding more tables, than these two limits.
constexpr flatbuffers::uoffset_t kMaxDepth = 64;
constexpr flatbuffers::uoffset_t kMaxTables = 1000000;
constexpr float kThreshold = 0.5f;
// The smooth step from 0.3 to 0.7 as stored single-precision coefficients;
// their rounding decides the mask bytes (0.5 gives 127).
constexpr float kStepLow = 0.3f;
constexpr float kStepHigh = 0.7f;
// With t = (v - 0.3) / 0.4 these are 3t^2 - 2t^3 multiplied out; the cubic term, for example, is
// -2 / 0.064 = -31.25.
constexpr float kStep3 = -31.2500057f;
constexpr float kStep2 = 46.8750076f;
constexpr float kStep1 = -19.6875038f;
constexpr float kStep0 = 2.53125048f;

// Deleter for m_hostOutput, which gives the tensor up through its own release() rather than
// delete.
void releaseTensor(CXnTensor* tensor)
{
    if (tensor)
        tensor->release();
}

bool verifyPackage(const uint8_t* bytes, int32_t size)
{
    // The first four bytes are the root offset, so a usable package must be longer than that.
    if (size <= 4)
        return false;
    int32_t rootOffset = 0;
    // Copied out rather than read through a cast pointer, so the bytes need no particular
    // alignment.
    std::memcpy(&rootOffset, bytes, sizeof rootOffset);
    if (rootOffset <= 0 || rootOffset > size - 1)
        return false;
    flatbuffers::Verifier verifier(bytes, size_t(size), kMaxDepth, kMaxTables, true);
    return ek::face::VerifyEkSegmentModelPackageBuffer(verifier);
}

// An absent string becomes an empty one, so callers need no null check.
std::string text(const flatbuffers::String* value)
{
    return value ? value->str() : std::string();
}

// The first three values of a vector; shorter vectors keep the defaults,
// which would otherwise be read past their end.
void readTriple(const flatbuffers::Vector<float>* values, float out[3])
{
    if (values && values->size() >= 3)
        for (flatbuffers::uoffset_t c = 0; c < 3; ++c)
            out[c] = values->Get(c);
}

// Adding 0.5 before truncating rounds to the nearest byte: 0.4 gives 102. A raw 3.2 is held at 255
// and a raw -1 at 0.
uint8_t maskByte(float value)
{
    // Values outside 0..1 (raw outputs of the threshold modes) are held to
    // the byte's range rather than wrapped.
    return uint8_t(std::clamp(std::trunc(value * 255.0f + 0.5f), 0.0f, 255.0f));
}

} // namespace

void EkSmoothEdgeMask(const float* output, int32_t width, int32_t height, bool secondChannel,
                      uint8_t* mask, int32_t lineSize)
{
    // The two channels are interleaved, so starting one value later and stepping by two reads the
    // second. The values run on without gaps between rows, whereas mask rows are lineSize bytes
    // apart.
    const float* value = output + (secondChannel ? 1 : 0);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = mask + int64_t(y) * lineSize;
        for (int32_t x = 0; x < width; ++x, value += 2) {
            // Outside 0.3 to 0.7 the cubic would turn back, so the value is clamped to the ends,
            // where the curve is flat at 0 and 1. An input of 0.4 gives about 0.156, byte 40.
            const float v = std::min(kStepHigh, std::max(kStepLow, *value));
            // Keep the grouping of the terms: another order can round differently and change mask
            // bytes.
            const float m = ((kStep3 * (v * v * v) + kStep2 * (v * v)) + kStep1 * v) + kStep0;
            row[x] = maskByte(m);
        }
    }
}

void EkThresholdMask(const float* output, int32_t width, int32_t height, int32_t mode,
                     bool secondChannel, uint8_t* mask, int32_t lineSize)
{
    const float* value = output;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = mask + int64_t(y) * lineSize;
        for (int32_t x = 0; x < width; ++x, value += 2) {
            float q0 = value[0];
            float q1 = value[1];
            if (mode == 1) {
                // Subtracting the larger value keeps both exponents at or below 0, so exp cannot
                // overflow on large finite outputs. Outputs 100 and 98 become 1 and 0.135, then
                // 0.881 and 0.119.
                const float top = std::max(q0, q1);
                const float e0 = std::exp(q0 - top);
                const float e1 = std::exp(q1 - top);
                q0 = e0 / (e0 + e1);
                q1 = e1 / (e0 + e1);
            }
            float v;
            // The second channel keeps its value above 0.5 and drops the rest to 0: 0.8 gives 204,
            // 0.4 gives 0. The first is filled from 0.5 upwards and keeps lower values: 0.8 gives
            // 255, 0.4 gives 102.
            if (secondChannel)
                v = q1 > 1.0f - kThreshold ? q1 : 0.0f;
            else
                v = q0 >= kThreshold ? 1.0f : q0;
            row[x] = maskByte(v);
        }
    }
}

CEkXSSegmenter::CEkXSSegmenter()
    : m_hostOutput(nullptr, releaseTensor), m_workArea(std::make_unique<CEkXSSegmentWorkArea>())
{
    // These defaults stay in force when the package has no complete triple of its own; 0.007843138
    // is 1 / 127.5.
    for (int c = 0; c < 3; ++c) {
        m_normalisation.colourMean[c] = 127.5f;
        m_normalisation.colourScale[c] = 0.007843138f;
    }
}

CEkXSSegmenter::~CEkXSSegmenter()
{
    // The work area and the host tensors go before the session and the
    // interpreter, which go before the bytes they read from.
    m_workArea.reset();
    // The remaining members go in reverse order of declaration, m_network before m_model and
    // m_package, so their order in the class matters.
    m_hostOutput.reset();
}

int32_t CEkXSSegmenter::load(const uint8_t* package, int32_t size, int32_t threads)
{
    if (package == nullptr || size <= 0)
        return XSSegmentBadPackage;
    m_package = CEkByteArray(reinterpret_cast<const char*>(package), size);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_package.constData());
    if (!verifyPackage(bytes, m_package.size()))
        return XSSegmentBadPackage;
    const int32_t code = loadNetwork(bytes, threads);
    // process() tests this flag, so a handle whose load failed stays unusable but can still be
    // destroyed.
    m_loaded = code == XSSegmentOk;
    return code;
}

int32_t CEkXSSegmenter::loadNetwork(const uint8_t* verified, int32_t threads)
{
    const EkSegmentModelPackage* root = ek::face::GetEkSegmentModelPackage(verified);
    const flatbuffers::Vector<uint8_t>* stored = root->model();
    if (stored == nullptr)
        return XSSegmentBadPackage;
    {
        // Unscrambling works in place, so it gets a copy: root still points into the package and
        // is read again below. The scope frees the copy before the session is created.
        CEkByteArray scrambled(reinterpret_cast<const char*>(stored->data()), int(stored->size()));
        EkUnscrambleModelBytes(reinterpret_cast<uint8_t*>(scrambled.data()),
                               uint64_t(scrambled.size()));
        m_model = EkReadZipEntries(scrambled);
    }
    // The last two arguments are the result codes for a refused model and a missing session.
    int32_t code = m_network.create(m_model.constData(), uint64_t(m_model.size()), threads, -1, -1,
                                    XSSegmentModelRefused, XSSegmentNoSession);
    if (code != XSSegmentOk)
        return code;

    m_inputName = text(root->input_name());
    m_outputName = text(root->output_name());
    readTriple(root->mean(), m_normalisation.colourMean);
    readTriple(root->scale(), m_normalisation.colourScale);
    // The mode has to be known before the input check below, which demands a square only for mode
    // 0.
    if (root->mode() != 0)
        m_mode = root->mode();

    if (m_network.findInput(m_inputName) != EkFaceNetOk)
        return XSSegmentNoInput;
    m_networkWidth = m_network.inputWidth();
    m_networkHeight = m_network.inputHeight();
    m_networkChannels = m_network.inputChannels();
    // The letterbox is a square of the network's width, and three colour
    // values per pixel are written: anything else would be read or written
    // out of bounds.
    if (m_networkWidth <= 0 || m_networkHeight <= 0 || m_networkChannels < 3 ||
        (m_mode == 0 && m_networkWidth != m_networkHeight))
        return XSSegmentNoInput;

    int32_t count = 0;
    // Two floats per pixel are read later, so a 256x256 network must offer at least 131072. The
    // product is formed in 64 bits so that it cannot wrap.
    if (m_network.findOutput(m_outputName, &count) != EkFaceNetOk ||
        int64_t(count) < 2 * int64_t(m_networkWidth) * m_networkHeight)
        return XSSegmentNoOutput;
    const CXnTensor* output = m_network.outputTensor(m_outputName);
    // Made once with the output's shape, in channels-last order with its own memory, then reused
    // for every run.
    m_hostOutput.reset(new CXnTensor(output, CXnTensorLayout::NHWC, true));
    if (m_hostOutput->host == nullptr)
        return XSSegmentImageFailed;

    return m_workArea->allocate(m_networkWidth, m_networkHeight) ? XSSegmentOk
                                                                   : XSSegmentImageFailed;
}

const float* CEkXSSegmenter::outputValues()
{
    // Mode 0 reads the session's memory, which is channels last already.
    if (m_mode == 0)
        return m_network.output(m_outputName);
    // The mask functions expect a pixel's two values side by side, so the copy also brings the
    // output into the host tensor's channels-last order.
    const CXnTensor* output = m_network.outputTensor(m_outputName);
    if (output == nullptr || !output->CopyToHostTensor(m_hostOutput.get()))
        return nullptr;
    return static_cast<const float*>(m_hostOutput->host);
}

int32_t CEkXSSegmenter::process(const EkcImageView& source, int32_t rotation,
                                XSSegmentResult* result, bool resizeToSource, bool secondChannel)
{
    if (!m_loaded)
        return XSSegmentNoHandle;
    // The code 0-3 becomes degrees, the unit the work area stores and compares.
    const int angle = EkRotationAngleOfCode(rotation);
    EkcImageView network;
    const bool prepared = m_mode == 0 ? m_workArea->prepareLetterboxed(source, angle, &network)
                                      : m_workArea->prepareStretched(source, angle, &network);
    if (!prepared) {
        CEkDebugLogMessage(EkLogCritical) << "convert image buffer failed.";
        return XSSegmentImageFailed;
    }
    if (m_network.fillInput(network.planes.planes[0], network.planes.lineSizes[0], network.format,
                            m_normalisation) != EkFaceNetOk)
        return XSSegmentImageFailed;
    if (!m_network.run())
        return XSSegmentRunFailed;
    const float* values = outputValues();
    if (values == nullptr)
        return XSSegmentRunFailed;

    // The mask buffer has the network's size, margins included; finishMask() cuts them away.
    const EkcImageView mask = m_workArea->networkMask();
    uint8_t* bytes = mask.planes.planes[0];
    if (m_mode == 0)
        EkSmoothEdgeMask(values, m_networkWidth, m_networkHeight, secondChannel, bytes,
                         mask.planes.lineSizes[0]);
    else
        EkThresholdMask(values, m_networkWidth, m_networkHeight, m_mode, secondChannel, bytes,
                        mask.planes.lineSizes[0]);
    EkcImageView finished;
    if (!m_workArea->finishMask(resizeToSource, &finished))
        return XSSegmentImageFailed;
    // Reached only after every step has succeeded, so a failed call leaves the caller's result
    // untouched. Clearing the planes first leaves nothing from an earlier result in the unused
    // ones.
    result->planes = SEkImagePlanes();
    result->planes.planes[0] = finished.planes.planes[0];
    result->planes.lineSizes[0] = finished.planes.lineSizes[0];
    result->width = finished.width;
    result->height = finished.height;
    result->format = 6;
    return XSSegmentOk;
}
