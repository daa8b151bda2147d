#include "engine/inference/ops/XnCpuInterp.h"

#include "tests/engine/inference/ops/XnInterpModels.h"
#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

TEST(XnCpuInterp, BilinearWithCornersAndHalfPixelCentres)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + XnInterpModels() + R"(
x = values([2, 5, 7, 9])
emit_cases([interp_case(x, oh, ow, BILINEAR, corners, half)
            for oh, ow in ((13, 19), (3, 4), (14, 18), (7, 1), (1, 5))
            for corners, half in ((False, False), (True, False), (False, True))])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuInterp, NearestAndCubicUpAndDown)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + XnInterpModels() + R"(
x = values([2, 6, 9, 7])
emit_cases([interp_case(x, oh, ow, mode, corners)
            for oh, ow in ((17, 15), (4, 3), (9, 14), (1, 5), (3, 1), (1, 1))
            for mode in (NEAREST, CUBIC) for corners in (False, True)])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuInterp, ResizeSamplesAtFixedScales)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + XnInterpModels() + R"(
x = values([2, 3, 5, 7])
emit_cases([resize_case(x, 2.0, 2.0), resize_case(x, 1.5, 3.0), resize_case(x, 0.5, 0.75)])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuInterp, ModesOtherThanNearestBilinearAndCubicAreRefused)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + XnInterpModels() + R"(
x = values([1, 3, 5, 5])
emit_cases([case(layout_model(35, x.shape,
                              Table('XnInterpParams', output_width=9, output_height=9,
                                    resize_mode=mode), packed=True), [('x', x)], [])
            for mode in (0, 4)])
)");
    ASSERT_EQ(cases.size(), 2u);
    for (const XnOpCase& c : cases)
        EXPECT_EQ(XnRunOpCase(c, 1).code, CXnErrorCode::NotSupported) << c.label;
}
