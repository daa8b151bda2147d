// Feeds arbitrary model buffers to the face networks: the first byte picks
// the network (detector, landmark or box refiner), the landmark scheme and
// the package version; the rest is the model. Construction must refuse what
// it cannot use with a status, and a usable network must run on an image of
// its input size without reading or writing outside its tensors.
#include "engine/face/tracker/EkFaceBoxRefinerNet.h"
#include "engine/face/tracker/EkFaceDetectorNet.h"
#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include <cstdint>
#include <vector>

namespace {

const EkFaceModelVersion kVersions[8] = {{1, 0, 0}, {1, 0, 3}, {1, 1, 0}, {1, 1, 1},
                                         {1, 1, 2}, {1, 2, 1}, {1, 2, 2}, {1, 3, 0}};
constexpr int64_t kLargestImage = int64_t(1) << 22;

// A grey image of the network's input size, 4 bytes per pixel so that every
// format can read it; empty when the input is unknown or too large.
std::vector<uint8_t> imageFor(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height * 4 > kLargestImage)
        return {};
    return std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 128);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    // Model buffers are read in place and need the alignment a package's
    // bytes have: copied off the odd offset behind the selector.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const uint8_t* model = bytes.data();
    const uint64_t length = bytes.size();
    const int network = selector % 3;
    const EkFaceLandmarkScheme scheme =
        (selector & 4) ? EkFaceLandmarkScheme::Points240 : EkFaceLandmarkScheme::Points106;
    const EkFaceModelVersion version = kVersions[(selector >> 3) & 7];
    const XSFaceHandleConfig config{1, 1, 1, (selector & 0x40) ? 1 : 0};
    const int32_t format = (selector & 0x80) ? 4 : 10;
    int32_t status = -1;
    if (network == 0) {
        const std::vector<float> priors(4096, 0.5f);
        CEkFaceDetectorNet net(model, length, priors.data(), int32_t(priors.size()), config,
                               version, scheme, &status);
        const std::vector<uint8_t> image = imageFor(net.inputWidth(), net.inputHeight());
        if (status == 0 && !image.empty()) {
            std::vector<SEkFaceIntBox> boxes;
            std::vector<float> scores;
            net.detect(image.data(), net.inputWidth() * (format == 10 ? 4 : 1), 64, 64, &boxes,
                       &scores, 0.0f, format);
        }
    }
    else if (network == 1) {
        CEkFaceLandmarkNet net(model, length, config, version, scheme, &status);
        const std::vector<uint8_t> image = imageFor(net.inputWidth(), net.inputHeight());
        if (status == 0 && !image.empty()) {
            const int32_t lineSize = net.inputWidth() * (format == 10 ? 4 : 1);
            float points[268], extra[268], confidence = 0;
            net.predict(image.data(), lineSize, 0, 0, 1.0f, points, format);
            net.predictWithExtra(image.data(), lineSize, 0, 0, 1.0f, points, extra, format);
            net.predictCentred(image.data(), lineSize, 0, 0, 1.0f, points, 268, format,
                               &confidence);
        }
    }
    else {
        CEkFaceBoxRefinerNet net(model, length, &status, config, version, 0.0f, 0.075f, 0.5f,
                                 scheme);
        if (status == 0 && int64_t(net.inputWidth()) * net.inputHeight() * 4 <= kLargestImage) {
            std::vector<uint8_t> frame(96 * 96 * 4, 128);
            bool valid = false;
            SEkFaceBox refined;
            net.refine(frame.data(), 96 * (format == 10 ? 4 : 1), 96, 96, 1, {30, 30, 60, 60},
                       &valid, &refined, format);
            net.refine(frame.data(), 96 * (format == 10 ? 4 : 1), 96, 96, 2, {0, 40, 40, 95},
                       &valid, &refined, format);
        }
    }
    return 0;
}
