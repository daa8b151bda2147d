#include "engine/face/detector/EkEEModelContext.h"

#include "engine/face/detector/EkDetectedFace.h"
#include "engine/face/detector/EkEEModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kValueCount = 58;
constexpr size_t kEEHistoryLength = 3;
// A change this large is a new expression, not noise: the history restarts.
constexpr double kRestartRise = 0.05;
constexpr double kRestartFall = 0.2;

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The curves that lift the small values of six expressions.
float mapped(int index, float v)
{
    switch (index) {
    case 0:
    case 7:
        return clamp01(std::log(v + 0.9f) / std::log(1.6f));
    case 25:
    case 26:
        return clamp01(std::log(v + 1.0f) / std::log(1.6f));
    case 49:
    case 50:
        return clamp01(std::log(v + 1.0f) / std::log(1.7f));
    default:
        return v;
    }
}

} // namespace

CEkEEModelContext::CEkEEModelContext(bool video) : videoMode(video) {}

CEkEEModelContext::~CEkEEModelContext() = default;

bool CEkEEModelContext::load(int modelType, const CEkString& modelPath)
{
    if (model) {
        model.reset();
        histories.clear();
    }
    auto loaded = std::make_unique<CEkEEModel>();
    if (!loaded->read(modelType, modelPath.toUtf8().constData()))
        return false;
    model = std::move(loaded);
    type = modelType;
    path = modelPath;
    return true;
}

bool CEkEEModelContext::process(std::vector<SEkDetectedFace>& faces)
{
    if (model)
        model->processFaces(faces, videoMode ? 2 : 10);
    postProcessValues(faces);
    return true;
}

float CEkEEModelContext::smoothed(uint32_t faceId, int index, float v)
{
    std::vector<float>& h =
        histories[std::to_string(int32_t(faceId)) + "_" + std::to_string(index)];
    if (h.empty()) {
        h.push_back(v);
        return v;
    }
    if (h.size() >= kEEHistoryLength)
        h.erase(h.begin());
    const double last = h.back();
    if (double(v) - last >= kRestartRise || last - double(v) >= kRestartFall) {
        h.assign(1, v);
        return v;
    }
    h.push_back(v);
    float sum = 0.0f;
    for (float x : h)
        sum += x;
    return sum / float(h.size());
}

void CEkEEModelContext::postProcessValues(std::vector<SEkDetectedFace>& faces)
{
    if (faces.empty()) {
        histories.clear();
        return;
    }
    for (SEkDetectedFace& face : faces) {
        for (int i = 0; i < kValueCount; ++i) {
            float v = face.eeValues[i];
            // NaN is no value: it leaves as 0 like a negative one.
            if (!(v > 0.0f)) {
                face.eeValues[i] = 0.0f;
                continue;
            }
            v = std::min(v, 1.0f);
            if (videoMode)
                v = smoothed(face.id, i, v);
            face.eeValues[i] = mapped(i, v);
        }
    }
}
