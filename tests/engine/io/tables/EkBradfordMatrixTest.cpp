#include "engine/io/tables/EkBradfordMatrix.h"

#include <gtest/gtest.h>

namespace {

TEST(EkBradfordMatrixTest, PublishedEntriesInTheUpperBlock)
{
    EXPECT_FLOAT_EQ(EkBradfordMatrix(0, 0), 0.8951f);
    EXPECT_FLOAT_EQ(EkBradfordMatrix(0, 1), 0.2664f);
    EXPECT_FLOAT_EQ(EkBradfordMatrix(0, 2), -0.1614f);
    EXPECT_FLOAT_EQ(EkBradfordInverseMatrix(0, 0), 0.9869929f);
    EXPECT_FLOAT_EQ(EkBradfordInverseMatrix(0, 1), -0.1470543f);
    EXPECT_FLOAT_EQ(EkBradfordInverseMatrix(0, 2), 0.1599627f);
    for (const CEkMatrix4x4* m : {&EkBradfordMatrix, &EkBradfordInverseMatrix}) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ((*m)(3, i), 0.0f);
            EXPECT_EQ((*m)(i, 3), 0.0f);
        }
        EXPECT_EQ((*m)(3, 3), 1.0f);
    }
}

TEST(EkBradfordMatrixTest, TheTwoAreInversesToTheirPrecision)
{
    const CEkMatrix4x4 product = EkBradfordInverseMatrix * EkBradfordMatrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(product(row, column), row == column ? 1.0f : 0.0f, 1e-4f);
    }
}

TEST(EkBradfordMatrixTest, D65WhiteMapsToItsConeResponse)
{
    // The cone response of the D65 white point (X, Y, Z) = (0.95047, 1, 1.08883).
    const CEkVector3D cone = EkBradfordMatrix.map(CEkVector3D(0.95047f, 1.0f, 1.08883f));
    EXPECT_NEAR(cone.x(), 0.941428f, 1e-5f);
    EXPECT_NEAR(cone.y(), 1.040417f, 1e-5f);
    EXPECT_NEAR(cone.z(), 1.089532f, 1e-5f);
}

} // namespace
