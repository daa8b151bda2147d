// The EE model: coefficient recovery on faces the model makes, its file
// errors, and the context's value tables.
#include "engine/face/detector/EkEEModel.h"
#include "engine/face/detector/EkDetectedFace.h"
#include "engine/face/detector/EkEEModelContext.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr char kModelPath[] = ":/pe/model/ee_106.model";
constexpr int kSlots[7] = {17, 7, 0, 50, 49, 26, 25};

class EkEEModelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(model.read(0, kModelPath)); }

    // mean + basis c, planar.
    CEkFloatMatrix shapeOf(const std::vector<float>& c) const
    {
        std::vector<float> values(c);
        CEkFloatMatrix coefficients;
        coefficients.createCopy(37, 1, 1, values.data());
        return EkMatAdd(model.meanShape, EkMatMultiply(model.basis, coefficients));
    }
    static std::vector<float> interleaved(const CEkFloatMatrix& planar)
    {
        std::vector<float> out(318);
        for (int k = 0; k < 106; ++k)
            for (int axis = 0; axis < 3; ++axis)
                out[size_t(3 * k + axis)] = planar.data[axis * 106 + k];
        return out;
    }

    CEkEEModel model;
};

std::vector<float> randomCoefficients(uint32_t seed, bool expressions, bool identity)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> strength(0.0f, 1.0f);
    std::normal_distribution<float> shape(0.0f, 1.0f);
    std::vector<float> c(37, 0.0f);
    for (int i = 0; i < 37; ++i)
        c[size_t(i)] =
            i < 7 ? (expressions ? strength(rng) : 0.0f) : (identity ? shape(rng) : 0.0f);
    return c;
}

TEST_F(EkEEModelTest, ReadsTheModelOfTheBuild)
{
    EXPECT_EQ(model.meanShape.rows, 318);
    EXPECT_EQ(model.basis.cols, 37);
    EXPECT_EQ(model.eigenValues.cols, 37);
}

TEST_F(EkEEModelTest, RecoversTheCoefficientsOfFacesItMakes)
{
    struct SCase {
        const char* name;
        bool expressions, identity;
        int iterations;
    };
    for (const SCase& c :
         {SCase{"expressions, video", true, false, 2}, SCase{"identity, video", false, true, 2},
          SCase{"both, video", true, true, 2}, SCase{"both, image", true, true, 10}}) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            const std::vector<float> truth = randomCoefficients(seed, c.expressions, c.identity);
            CEkFloatMatrix coefficients;
            coefficients.zeros(37, 1, 1);
            model.fitCoefficients(coefficients, shapeOf(truth), c.iterations);
            for (int i = 0; i < 37; ++i)
                EXPECT_NEAR(coefficients.data[i], truth[size_t(i)], 1e-3f) << "mode " << i;
        }
    }
}

TEST_F(EkEEModelTest, WritesTheExpressionsIntoTheirValueSlots)
{
    const std::vector<float> truth = randomCoefficients(7, true, true);
    SEkDetectedFace face;
    face.landmarks3D = interleaved(shapeOf(truth));
    model.processFace(face, 10);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(face.eeValues[kSlots[i]], truth[size_t(i)], 1e-3f) << "mode " << i;
}

TEST_F(EkEEModelTest, TakesTheEyesFromTheFinerSetWhenThereIsOne)
{
    const std::vector<float> truth = randomCoefficients(8, true, false);
    SEkDetectedFace face;
    face.landmarks3D = interleaved(shapeOf(truth));
    // The 134-point set carries the true eye points; the head set's are off.
    const int pairs[][2] = {{53, 14}, {54, 19}, {56, 7},  {57, 2},  {72, 16}, {73, 5},
                            {59, 41}, {60, 36}, {62, 24}, {63, 29}, {75, 39}, {76, 27}};
    face.extraLandmarks3D.assign(402, 0.0f);
    for (const auto& pair : pairs) {
        for (int axis = 0; axis < 2; ++axis) {
            face.extraLandmarks3D[size_t(3 * pair[1] + axis)] =
                face.landmarks3D[size_t(3 * pair[0] + axis)];
            face.landmarks3D[size_t(3 * pair[0] + axis)] += 20.0f;
        }
    }
    model.processFace(face, 10);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(face.eeValues[kSlots[i]], truth[size_t(i)], 1e-3f) << "mode " << i;
}

TEST_F(EkEEModelTest, FacesWithoutAFullFiniteHeadSetKeepTheirValues)
{
    std::vector<float> nan(318, 0.0f);
    nan[5] = std::numeric_limits<float>::quiet_NaN();
    for (const std::vector<float>& points :
         {std::vector<float>{}, std::vector<float>(300, 1.0f), nan}) {
        SEkDetectedFace face;
        face.landmarks3D = points;
        face.eeValues[17] = 0.25f;
        model.processFace(face, 10);
        EXPECT_EQ(face.eeValues[17], 0.25f);
    }
}

TEST(EkEEModelFile, AnUnreadableModelLogsAndLeavesNoModel)
{
    EkLogCapture log;
    CEkEEModelContext context(true);
    EXPECT_FALSE(context.load(0, CEkString("/nonexistent/ee.model")));
    EXPECT_FALSE(context.hasModel());
    EXPECT_TRUE(log.contains("Failed to open file: "));
    EXPECT_TRUE(log.contains(" due to: "));
    EXPECT_TRUE(log.contains("Failed to Read EE model with type 0"));

    // Other types are not known, and say nothing.
    EkLogCapture quiet;
    EXPECT_FALSE(context.load(1, CEkString(kModelPath)));
    EXPECT_TRUE(quiet.messages().empty());
    // Values still pass through the tables.
    std::vector<SEkDetectedFace> faces(1);
    faces[0].eeValues[3] = 1.3f;
    EXPECT_TRUE(context.process(faces));
    EXPECT_EQ(faces[0].eeValues[3], 1.0f);
}

TEST(EkEEModelFile, ALoadReplacesTheModelAndItsHistories)
{
    CEkEEModelContext context(true);
    ASSERT_TRUE(context.load(0, CEkString(kModelPath)));
    std::vector<SEkDetectedFace> faces(1);
    faces[0].eeValues[3] = 0.5f;
    context.postProcessValues(faces);
    EXPECT_FALSE(context.valueHistories().empty());
    ASSERT_TRUE(context.load(0, CEkString(kModelPath)));
    EXPECT_TRUE(context.valueHistories().empty());
    EXPECT_EQ(context.modelType(), 0);
    EXPECT_EQ(context.modelPath(), CEkString(kModelPath));
}

// One value through the image-mode tables.
float mapped(int index, float raw)
{
    CEkEEModelContext context(false);
    std::vector<SEkDetectedFace> faces(1);
    faces[0].eeValues[index] = raw;
    context.postProcessValues(faces);
    return faces[0].eeValues[index];
}

TEST(EkEEValueTables, ClampAndReshape)
{
    struct SCase {
        int index;
        float raw, expected, tolerance;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const SCase& c :
         {SCase{3, 1.3f, 1.0f, 0.0f}, SCase{3, -0.2f, 0.0f, 0.0f}, SCase{3, nan, 0.0f, 0.0f},
          SCase{0, 0.1f, 0.0f, 1e-6f}, SCase{0, 0.7f, 1.0f, 1e-6f}, SCase{7, 0.7f, 1.0f, 1e-6f},
          SCase{49, 0.7f, 1.0f, 0.0f}, SCase{3, 0.7f, 0.7f, 0.0f},
          SCase{25, 0.3f, std::log(1.3f) / std::log(1.6f), 1e-6f},
          SCase{50, 0.3f, std::log(1.3f) / std::log(1.7f), 1e-6f}}) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " raw " + std::to_string(c.raw));
        EXPECT_NEAR(mapped(c.index, c.raw), c.expected, c.tolerance);
    }
}

TEST(EkEEValueTables, VideoModeAveragesAndRestartsOnJumps)
{
    CEkEEModelContext context(true);
    std::vector<SEkDetectedFace> faces(1);
    faces[0].id = 4;
    const std::pair<float, float> steps[] = {{0.50f, 0.50f}, {0.52f, 0.51f}, {0.54f, 0.52f},
                                             {0.60f, 0.60f}, {0.35f, 0.35f}, {0.37f, 0.36f}};
    for (const auto& [raw, expected] : steps) {
        faces[0].eeValues[3] = raw;
        context.postProcessValues(faces);
        EXPECT_NEAR(faces[0].eeValues[3], expected, 1e-6f) << "raw " << raw;
    }
    EXPECT_EQ(context.valueHistories().count("4_3"), 1u);
    // A frame without faces forgets every history.
    std::vector<SEkDetectedFace> none;
    context.postProcessValues(none);
    EXPECT_TRUE(context.valueHistories().empty());
}

} // namespace
