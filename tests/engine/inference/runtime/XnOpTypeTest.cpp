#include "engine/inference/runtime/XnOpType.h"

#include <gtest/gtest.h>

#include <string>

TEST(XnOpType, NamesCoverTheSlotsWithGapsUnnamed)
{
    const struct {
        int32_t type;
        const char* name;
    } cases[] = {
        {0, "AbsVal"},       {34, "Input"},
        {121, "Dilation2D"}, {122, ""},
        {127, ""},           {128, "MaxLayerCount"},
        {131, "LinSpace"},   {132, ""},
        {255, ""},           {256, "Plugin"},
        {259, "Broastcast"}, {268, "ZeroGrad"},
        {269, ""},           {511, ""},
        {512, "Extra"},      {518, "EltwiseInt8"},
        {519, ""},           {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(XnOpTypeName(c.type), c.name) << c.type;

    int named = 0;
    for (int32_t type = 0; type < 519; ++type)
        named += std::string(XnOpTypeName(type)).empty() ? 0 : 1;
    EXPECT_EQ(named, 146);
}

TEST(XnOpType, OnlyShapeReadingInputsNeedNoContent)
{
    const struct {
        int32_t type;
        int index;
        bool needed;
    } cases[] = {
        {XnOpType_Reshape, 1, false},      {XnOpType_Reshape, 0, true},
        {XnOpType_Reshape, 2, true},       {XnOpType_Shape, 0, false},
        {XnOpType_Convolution, 1, true},   {XnOpType_Const, 0, false},
        {XnOpType_ZeroGrad, 3, false},     {XnOpType_Interp, 1, false},
        {XnOpType_Transpose, 0, true},     {XnOpType_Crop, 1, false},
        {XnOpType_ConvertTensor, 0, true}, {600, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XnOpNeedsInputContent(c.type, c.index), c.needed) << c.type << " " << c.index;
}
