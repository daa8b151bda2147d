// The runner half of the fitting context: tracking states per face id and
// the parallel fit of all faces of a frame.
#include "engine/face/detector/EkLandmarkFittingContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {

constexpr uint32_t kRunnerStackSize = 131072;
// A face fits in about 100 microseconds and ten on one thread in about a
// millisecond. The team polls that long for the next pass, and the caller
// for the end of one, before they sleep: passes back to back then find the
// team awake however unevenly its blocks end (a sleeper costs its waker and
// itself 25 to 50 microseconds each, far more after a pause), while passes a
// frame apart find it asleep, having polled at most a millisecond each.
constexpr int kRunnerSpinMicroseconds = 1000;

} // namespace

CEkLandmarkFittingContext::~CEkLandmarkFittingContext()
{
    if (runner)
        runner->shutdown();
    runner.reset();
    faceStates.clear();
}

void CEkLandmarkFittingContext::resetTracking()
{
    faceStates.clear();
}

bool CEkLandmarkFittingContext::ensureRunner()
{
    if (fittingThreads > 0)
        return true;
    const int count =
        std::max(requestedThreads > 0 ? requestedThreads : EkGetIdealThreadCount(), 1);
    // The calling thread fits a block of its own, so one thread needs no team.
    if (count > 1) {
        runner = std::make_unique<CEkParallelRunner>();
        runner->setSpinMicroseconds(kRunnerSpinMicroseconds);
        if (!runner->startup(count - 1, kRunnerStackSize, EkInheritPriority)) {
            CEkMessageLogger().critical() << "Failed to startup parallel runner!";
            runner.reset();
            return false;
        }
    }
    fittingThreads = count;
    return true;
}

void CEkLandmarkFittingContext::fittingBlock(int count, int index, int threads, int& begin,
                                             int& end)
{
    const int block =
        static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(threads)));
    begin = std::min(index * block, count);
    end = std::min((index + 1) * block, count);
}

int CEkLandmarkFittingContext::fittingMembers(int count, int threads)
{
    if (count <= 0 || threads <= 1)
        return 1;
    const int block = (count + threads - 1) / threads;
    return (count + block - 1) / block;
}

void CEkLandmarkFittingContext::purgeTracking(const std::vector<int32_t>& ids)
{
    for (auto it = faceStates.begin(); it != faceStates.end();) {
        if (std::find(ids.begin(), ids.end(), it->first) == ids.end())
            it = faceStates.erase(it);
        else
            ++it;
    }
}

std::vector<SEkLandmarkFitState*>
CEkLandmarkFittingContext::trackingStates(const std::vector<int32_t>& ids)
{
    std::vector<SEkLandmarkFitState*> states;
    states.reserve(ids.size());
    for (const int32_t id : ids)
        states.push_back(&faceStates[id]);
    return states;
}

template <typename Fit>
void CEkLandmarkFittingContext::runBlocks(int count, Fit&& fit)
{
    // A lazily computed model extent would be written by several threads.
    if (!extentsValid && !meanShape.empty())
        computeExtents();
    struct Job {
        std::remove_reference_t<Fit>* fit;
        int count;
    } job{&fit, count};
    if (!runner) {
        for (int i = 0; i < count; ++i)
            fit(i);
        return;
    }
    // Threads past the last non-empty block would only be woken and waited for.
    runner->runWithCaller(
        [](void* user, int64_t index, int64_t threads) {
            const Job& job = *static_cast<const Job*>(user);
            int begin = 0, end = 0;
            fittingBlock(job.count, static_cast<int>(index), static_cast<int>(threads), begin, end);
            for (int i = begin; i < end; ++i)
                (*job.fit)(i);
        },
        &job, fittingMembers(count, fittingThreads));
}

void CEkLandmarkFittingContext::fitFaces(std::vector<SEkFittingRequest>& requests,
                                         const uint32_t frameSize[2],
                                         const SEkLandmarkFittingOptions& options)
{
    if (!ensureRunner())
        return;
    if (requests.empty()) {
        resetTracking();
        return;
    }
    std::vector<int32_t> ids;
    for (const SEkFittingRequest& request : requests)
        ids.push_back(request.faceId);
    purgeTracking(ids);

    const std::vector<SEkLandmarkFitState*> states = trackingStates(ids);
    runBlocks(static_cast<int>(requests.size()), [&](int i) {
        SEkFittingRequest& request = requests[i];
        fitFace(request.points3D, request.translation, request.rotation, *states[i],
                request.landmarks, request.weights, request.posePrior, frameSize, options);
        // Converted by the thread that fitted it, whose cache holds its points.
        EkConvertFittingRequestToGL(request, request);
    });
}

void CEkLandmarkFittingContext::fitFaceModels(SEkFittedFaceList& out,
                                              const SEkFaceModel2DList& faces,
                                              const uint32_t frameSize[2], float fieldOfView,
                                              bool fast)
{
    if (!ensureRunner())
        return;
    // A count beyond the records is outside the producer's promise: only the
    // records that exist are read.
    const int count = std::min<int64_t>(faces.faceCount, static_cast<int64_t>(faces.faces.size()));
    if (faces.faceCount <= 0) {
        resetTracking();
        return;
    }
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(faces.faces[i].faceId);
    purgeTracking(ids);
    // Every face of a set has the first face's point count; a set made for
    // another landmark scheme is not fitted at all.
    if (count == 0 || static_cast<int>(faces.faces[0].landmarks.size() / 2) != pointCount())
        return;

    SEkLandmarkFittingOptions options;
    options.videoMode = fast;
    options.fieldOfView = fieldOfView;
    const float noPrior[3] = {0.0f, 0.0f, 0.0f};
    const std::vector<SEkLandmarkFitState*> states = trackingStates(ids);
    // One slot per input face, so that the output keeps the input's order
    // whichever thread finishes first.
    std::vector<std::optional<SEkFittedFace>> fitted(static_cast<size_t>(count));
    runBlocks(count, [&](int i) {
        const SEkFaceModel2D& face = faces.faces[i];
        SEkFittedFace result;
        result.faceId = face.faceId;
        fitFace(result.points3D, result.translation, result.rotation, *states[i], face.landmarks,
                face.weights, noPrior, frameSize, options);
        // Unfittable landmarks (too few, not finite) give no points; such a
        // face has nothing to warp. A fitted one is converted here, by the
        // thread whose cache holds its points, rather than after the pass.
        if (result.points3D.empty())
            return;
        EkConvertFittedFaceToGL(result, result);
        fitted[i] = std::move(result);
    });
    out.faces.reserve(out.faces.size() + static_cast<size_t>(count));
    for (std::optional<SEkFittedFace>& face : fitted) {
        if (face)
            out.faces.push_back(std::move(*face));
    }
    out.count = static_cast<int32_t>(out.faces.size());
}
