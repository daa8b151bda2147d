/*
 * Builds model files byte by byte, loads them and the bundled ones through
 * CEkLandmarkFittingContext, and checks which are accepted and what a refused one leaves behind. A
 * model is three matrix records in a row: mean shape, basis and variances, the last two 0 by 0 for
 * a rigid model. CModelBytes chains such records into a string, which goes either to disk through
 * writeModel or straight to EkReadFloatMatrix. The last tests project a loaded model with a known
 * pose and fit it back, so reading and fitting are checked together.
 */
#include "engine/face/detector/EkPdmModelFile.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/face/math/EkFloatMatrixSolve.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace {

// Model file bytes, record by record.
class CModelBytes {
public:
    // Appends three 32-bit words in host byte order, then the floats. The values are not checked
    // against rows times cols, so a record can claim more than it holds; record(0, 0, {}) is a
    // bare 12-byte header.
    CModelBytes& record(int32_t rows, int32_t cols, const std::vector<float>& values)
    {
        for (int32_t word : {rows, cols, int32_t{5}})
            append(&word, 4);
        append(values.data(), values.size() * sizeof(float));
        return *this;
    }
    CModelBytes& raw(const std::string& text)
    {
        bytes += text;
        return *this;
    }
    // Drops bytes from the end. The count must not exceed the current size, as the unsigned
    // subtraction would wrap.
    CModelBytes& cut(size_t count)
    {
        bytes.resize(bytes.size() - count);
        return *this;
    }
    std::string bytes;

private:
    void append(const void* data, size_t size)
    {
        bytes.append(static_cast<const char*>(data), size);
    }
};

// A rigid model of the four quad corners, x then y then z.
const std::vector<float> kQuad = {-70, 70, 70, -70, -70, -70, 70, 70, 0, 0, 0, 0};

// The chain yields a reference into a temporary; returning by value copies it before the temporary
// dies. The size is 60 + 12 + 12 = 84 bytes.
CModelBytes quadModel()
{
    return CModelBytes().record(12, 1, kQuad).record(0, 0, {}).record(0, 0, {});
}

// The unnamed stream is destroyed at the end of its statement, which closes the file before the
// path is handed out for reading. An existing file of the same name is overwritten.
std::string writeModel(const std::string& name, const std::string& bytes)
{
    const std::string path = EkTestBinaryDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(EkPdmModelFile, BundledModelsLoadWithTheirShapes)
{
    struct SBundled {
        int type;
        // Three rows for each point: 318 is 106 points, 114 is 38.
        int rows;
        int modes;
    };
    const SBundled models[] = {{0, 318, 4}, {4, 12, 0}, {5, 6, 0}, {6, 114, 1}};
    for (const SBundled& m : models) {
        SCOPED_TRACE(m.type);
        CEkLandmarkFittingContext context;
        ASSERT_TRUE(context.loadModel(m.type));
        EXPECT_EQ(context.type, m.type);
        EXPECT_EQ(context.meanShape.rows, m.rows);
        EXPECT_EQ(context.basis.empty() ? 0 : context.basis.cols, m.modes);
        EXPECT_EQ(context.eigenValues.empty() ? 0 : context.eigenValues.cols, m.modes);
    }
    // The EE model: mean face, 7 expression and 30 identity modes.
    CEkFloatMatrix mean, basis, variances;
    ASSERT_TRUE(EkReadModelMatrices(mean, basis, variances, ":/pe/model/ee_106.model"));
    EXPECT_EQ(mean.rows, 318);
    EXPECT_EQ(basis.rows, 318);
    EXPECT_EQ(basis.cols, 37);
    EXPECT_EQ(variances.cols, 37);
    // No mode repeats another: the fit can tell all 37 apart.
    CEkFloatMatrix W, U, Vt;
    EkMatSvd(basis, W, U, Vt, 1);
    // A mode that was a combination of others would bring a singular value of 0; index 36 is the
    // last of the 37.
    EXPECT_GT(W.data[36], 0.5f);
}

TEST(EkPdmModelFile, MissingModelsFailWithBothMessages)
{
    for (int type : {1, 2, 3, 7, -1}) {
        SCOPED_TRACE(type);
        EkLogCapture log;
        CEkLandmarkFittingContext context;
        EXPECT_FALSE(context.loadModel(type));
        // The type is recorded even when loading fails, so it does not prove that a model is
        // present; the mean shape does.
        EXPECT_EQ(context.type, type);
        EXPECT_TRUE(log.contains("Failed to open file: "));
        EXPECT_TRUE(log.contains(" due to: "));
        EXPECT_TRUE(log.contains("Failed to Read PE model with type " + std::to_string(type)));
        EXPECT_TRUE(context.meanShape.empty());
    }
}

// Broken files are refused and the model loaded before stays.
TEST(EkPdmModelFile, BrokenFilesAreRefusedAndTheModelKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SBroken {
        const char* name;
        std::string bytes;
    };
    // Each case breaks one rule. "header cut" keeps 60 - 50 = 10 bytes of a 12-byte header, and
    // "values cut" keeps 59 of the first record's 60. In "huge", rows times cols would wrap to 1
    // in 32 bits, a size the bytes after it could satisfy. "two columns" holds exactly its 6 x 2
    // values, so only its shape is wrong. "variance count" gives two variances for a basis of one
    // column.
    const SBroken cases[] = {
        {"empty", ""},
        {"header cut", CModelBytes().record(12, 1, kQuad).cut(50).bytes},
        {"values cut", quadModel().cut(1).bytes.substr(0, 12 + 47)},
        {"second record missing", CModelBytes().record(12, 1, kQuad).bytes},
        {"negative rows",
         CModelBytes().record(-12, 1, kQuad).record(0, 0, {}).record(0, 0, {}).bytes},
        {"huge",
         CModelBytes().record(0x7fffffff, 0x7fffffff, {}).record(0, 0, {}).record(0, 0, {}).bytes},
        {"rows not triples",
         CModelBytes().record(4, 1, {1, 2, 3, 4}).record(0, 0, {}).record(0, 0, {}).bytes},
        {"two columns", CModelBytes().record(6, 2, kQuad).record(0, 0, {}).record(0, 0, {}).bytes},
        {"basis rows", CModelBytes()
                           .record(12, 1, kQuad)
                           .record(6, 1, {1, 1, 1, 1, 1, 1})
                           .record(1, 1, {1})
                           .bytes},
        {"variance count",
         CModelBytes().record(12, 1, kQuad).record(12, 1, kQuad).record(1, 2, {1, 1}).bytes},
        {"zero variance",
         CModelBytes().record(12, 1, kQuad).record(12, 1, kQuad).record(1, 1, {0}).bytes},
        {"nan mean",
         CModelBytes().record(3, 1, {nan, 0, 0}).record(0, 0, {}).record(0, 0, {}).bytes},
        {"no mean", CModelBytes().record(0, 0, {}).record(0, 0, {}).record(0, 0, {}).bytes},
    };
    for (const SBroken& c : cases) {
        SCOPED_TRACE(c.name);
        CEkLandmarkFittingContext context;
        ASSERT_TRUE(context.loadModel(CEkLandmarkFittingContext::QuadModel));
        // Capturing starts after the good load, so the message checked below belongs to the
        // refused file.
        EkLogCapture log;
        EXPECT_FALSE(context.loadModelFile(3, writeModel("broken.model", c.bytes).c_str()));
        EXPECT_TRUE(log.contains("Failed to Read PE model with type 3"));
        ASSERT_EQ(context.meanShape.rows, 12);
        EXPECT_EQ(context.meanShape.data[0], -70.0f);
    }
}

TEST(EkPdmModelFile, RecordsAreBoundedByTheBytesThatRemain)
{
    const std::string bytes = CModelBytes().record(3, 1, {1, 2, 3}).bytes;
    CEkFloatMatrix m;
    // Tries all lengths from 0 to 23 of a 24-byte record. A failed read must leave the offset
    // where it was.
    for (size_t size = 0; size < bytes.size(); ++size) {
        size_t offset = 0;
        EXPECT_FALSE(EkReadFloatMatrix(bytes.data(), size, &offset, m)) << size;
        EXPECT_EQ(offset, 0u);
    }
    size_t offset = 0;
    ASSERT_TRUE(EkReadFloatMatrix(bytes.data(), bytes.size(), &offset, m));
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(m.rows, 3);
    EXPECT_EQ(m.data[2], 3.0f);
    // A past-the-end offset reads nothing.
    offset = bytes.size() + 4;
    // Here size minus offset would wrap to a huge unsigned count, so the offset has to be compared
    // with the size first.
    EXPECT_FALSE(EkReadFloatMatrix(bytes.data(), bytes.size(), &offset, m));
}

// Projects the mean shape with a pose of three angles then three translations, and fits the
// resulting points from those same angles. The state is new, so the angles are used as the start.
SEkLandmarkFitState fitProjected(CEkLandmarkFittingContext& context, const float pose[6],
                                 std::vector<float>& points3D, float translation[3],
                                 float rotation[3])
{
    const uint32_t size[2] = {640, 480};
    const SEkCameraIntrinsics camera = EkCameraFromFieldOfView(size, 50.0f);
    const CEkFloatMatrix projected = context.calcShape2D(CEkFloatMatrix(), pose, camera);
    const int K = context.meanShape.rows / 3;
    std::vector<float> points;
    for (int i = 0; i < K; ++i) {
        // The projection holds all K x values, then all K y values, while fitFace takes x, y
        // pairs.
        points.push_back(projected.data[i]);
        points.push_back(projected.data[K + i]);
    }
    SEkLandmarkFittingOptions options;
    // Must equal the angle given to the projecting camera, or the fitted depth would be off.
    options.fieldOfView = 50.0f;
    SEkLandmarkFitState state;
    const float angles[3] = {pose[0], pose[1], pose[2]};
    context.fitFace(points3D, translation, rotation, state, points, std::vector<float>(K, 1.0f),
                    angles, size, options);
    return state;
}

// A model without a basis fits rigidly and keeps no shape parameters.
TEST(EkPdmModelFile, RigidModelsFitThePoseOnly)
{
    CEkLandmarkFittingContext context;
    ASSERT_TRUE(context.loadModelFile(4, writeModel("quad.model", quadModel().bytes).c_str()));
    const float pose[6] = {0.1f, -0.2f, 0.05f, 30.0f, -10.0f, 900.0f};
    std::vector<float> points3D;
    float t[3], r[3];
    const SEkLandmarkFitState state = fitProjected(context, pose, points3D, t, r);
    EXPECT_TRUE(state.shape.empty());
    // The output is x, y, z for each point in model space, without the pose: point 0 takes entries
    // 0, 4 and 8 of kQuad, giving -70, -70, 0.
    EXPECT_EQ(points3D, std::vector<float>({-70, -70, 0, 70, -70, 0, 70, 70, 0, -70, 70, 0}));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(r[i], pose[i], 1e-3f);
    EXPECT_NEAR(t[2], pose[5], pose[5] * 0.001f);
}

// The two eyeball centres share their height: the model is scaled by its
// width alone, and its normal equations (two points, six unknowns) are
// singular, so the pose stays the box's estimate instead of leaping.
TEST(EkPdmModelFile, FlatAndUnderdeterminedModelsKeepTheirEstimate)
{
    CEkLandmarkFittingContext context;
    ASSERT_TRUE(context.loadModel(CEkLandmarkFittingContext::EyeballCentreModel));
    ASSERT_TRUE(context.extentsValid);
    EXPECT_EQ(context.extents[3], 0.0f);
    const float pose[6] = {0.0f, 0.0f, 0.0f, 0.01f, -0.02f, 2.0f};
    std::vector<float> points3D;
    float t[3], r[3];
    fitProjected(context, pose, points3D, t, r);
    // A refused fit leaves the points empty and t and r unset, so this check has to come before
    // they are read.
    ASSERT_EQ(points3D.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(t[i]) && std::isfinite(r[i]));
        // Exact equality holds because the start angles are 0 and no step is applied; two points
        // give four equations for six unknowns.
        EXPECT_EQ(r[i], 0.0f);
    }
    // The box gives the depth of the points themselves, which sit 0.529 in
    // front of the model's origin.
    EXPECT_NEAR(t[2], 2.0f - 0.529f, 0.005f);
}

} // namespace
