// Reads arbitrary bytes as a point distribution model file and fits what it
// accepts to its own mean shape seen by a camera: the shapes belong together,
// and a fit writes finite values or nothing.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/face/detector/EkPdmModelFile.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Larger models are only read: fitting them would outlast the fuzzer's patience.
constexpr int kMaxFittedPoints = 512;
constexpr int kMaxFittedModes = 64;

void checkShapes(const CEkLandmarkFittingContext& context)
{
    const CEkFloatMatrix& mean = context.meanShape;
    // The mean is one column with three rows per point, so 204 rows make 68 points.
    EkFuzzCheck(!mean.empty() && mean.cols == 1 && mean.rows % 3 == 0);
    // An empty basis is accepted; otherwise it needs one row per mean coordinate, with the modes
    // in its columns.
    if (!context.basis.empty())
        EkFuzzCheck(context.basis.rows == mean.rows);
    if (!context.eigenValues.empty())
        EkFuzzCheck(context.eigenValues.rows == 1);
}

// Projects the mean with a known pose, then hands those 2D points and the same pose to the fit,
// twice in a row.
void fitOwnMean(CEkLandmarkFittingContext& context, bool videoMode)
{
    const int K = context.meanShape.rows / 3;
    const uint32_t size[2] = {640, 480};
    const SEkCameraIntrinsics camera = EkCameraFromFieldOfView(size, 45.0f);
    const float pose[6] = {0.1f, -0.2f, 0.05f, 3.0f, -2.0f, 400.0f};
    const CEkFloatMatrix projected = context.calcShape2D(CEkFloatMatrix(), pose, camera);
    std::vector<float> points(2 * K);
    // The projection holds K first coordinates, then K second ones, while the fit takes pairs:
    // with K = 3, data[1] and data[4] become points[2] and points[3].
    for (int i = 0; i < K; ++i) {
        points[2 * i] = projected.data[i];
        points[2 * i + 1] = projected.data[K + i];
    }
    SEkLandmarkFittingOptions options;
    options.videoMode = videoMode;
    options.fieldOfView = 45.0f;
    // Shared by both frames, so the second fit gets whatever the first left in it; the outputs are
    // declared afresh each time.
    SEkLandmarkFitState state;
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<float> points3D;
        // Zeroed so that a fit which writes nothing still passes the finite checks below.
        float translation[3] = {0.0f, 0.0f, 0.0f};
        float rotation[3] = {0.0f, 0.0f, 0.0f};
        context.fitFace(points3D, translation, rotation, state, points, std::vector<float>(K, 1.0f),
                        pose, size, options);
        EkFuzzCheck(points3D.empty() || points3D.size() == 3u * K);
        for (float v : points3D)
            EkFuzzCheck(std::isfinite(v));
        for (int i = 0; i < 3; ++i)
            EkFuzzCheck(std::isfinite(translation[i]) && std::isfinite(rotation[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    CEkLandmarkFittingContext context;
    context.setSvdSeed(1);
    if (!EkParseModelMatrices(reinterpret_cast<const char*>(data), size, context.meanShape,
                              context.basis, context.eigenValues))
        return 0;
    checkShapes(context);
    // checkShapes has ensured whole points, so the division is exact: 1536 rows are 512 points and
    // still fitted, 1539 are not.
    if (context.meanShape.rows / 3 > kMaxFittedPoints ||
        (!context.basis.empty() && context.basis.cols > kMaxFittedModes))
        return 0;
    fitOwnMean(context, true);
    fitOwnMean(context, false);
    return 0;
}
