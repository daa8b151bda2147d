/*
 * Checks, with tables of inputs and expected results, how aspect ratio flags become file name
 * suffixes, how a "|" separated list becomes a flag mask, and how a requested ratio is matched to
 * the supported ones.
 */
#include "engine/assets/EkAspectRatioVariants.h"

#include "tests/engine/assets/EkAssetTestSupport.h"

#include <gtest/gtest.h>

TEST(EkAspectRatioVariants, SuffixesNameSingleFlagsOnly)
{
    // Flag 1 has an empty suffix, and so do zero, the combined mask 3 and the unlisted bit 2048.
    const std::pair<uint32_t, const char*> cases[] = {
        {1, ""},        {2, "1v1"},      {4, "9v16"},   {8, "4v3"},     {16, "3v4"},
        {32, "18v9"},   {64, "9v18"},    {128, "2d39v1"}, {256, "2d55v1"}, {512, "21v9"},
        {1024, "9v21"}, {0, ""},         {3, ""},       {2048, ""},
    };
    for (const auto& [flag, suffix] : cases)
        EXPECT_EQ(EkU8(EkAspectRatioSuffix(flag)), suffix) << flag;
}

TEST(EkAspectRatioVariants, SupportedTokensAreMatchedExactly)
{
    // "9v16|1v1" gives 4 + 2 = 6. Empty text counts as 16:9, whereas unknown tokens add nothing,
    // so " 9v16" with its leading space gives 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"9v16|1v1", 6}, {"", 1},          {"9V16", 0},     {"16v9||21v9", 513},
        {"9v21", 1024},  {"2d39v1|x", 128}, {" 9v16", 0},   {"16v9|9v16|1v1|4v3|3v4|18v9|9v18", 127},
    };
    for (const auto& [text, flags] : cases)
        EXPECT_EQ(EkParseAspectRatioFlags(EkStr(text)), flags) << text;
}

TEST(EkAspectRatioVariants, RequestsFallBackToTheNearestSupportedRatio)
{
    struct SCase {
        int32_t requested;
        int32_t supported;
        int32_t resolved;
    };
    // The nearest ratio has the smallest absolute difference of width divided by height.
    const SCase cases[] = {
        {2, 1 | 4, 4},     // 1:1 is nearer 9:16 (0.4375) than 16:9 (0.78)
        {32, 1 | 512, 1},  // 18:9 is nearer 16:9 (0.22) than 21:9 (0.33)
        {4, 0, 1},         // no known ratio: 16:9
        {3, 1, 3},         // a request sharing a bit stays as it is
        {0, 4 | 2, 2},     // no single flag counts as 16:9, nearest 1:1
        {8, 2 | 16, 2},    // 4:3 (1.333): 1:1 at 0.333 beats 3:4 at 0.583
        {1024, 64 | 4, 64}, // 9:21 (0.4286): 9:18 at 0.071
    };
    for (const SCase& c : cases)
        EXPECT_EQ(EkResolveAspectRatio(c.requested, c.supported), c.resolved)
            << c.requested << " in " << c.supported;
}
