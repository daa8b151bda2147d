#include "engine/face/tracker/EkFaceLargeFace.h"

#include <gtest/gtest.h>

TEST(EkFaceLargeFace, OnlyASingleLargeFaceIsChecked)
{
    const float area = 100 * 100;
    // 60 % of the input, 20 %, and another 60 %.
    const SEkFaceIntBox large{0, 0, 60, 100}, small{0, 0, 20, 100}, other{40, 0, 100, 100};
    EXPECT_EQ(EkFaceSingleLargeBox({small, large}, area, 0.5f), 1);
    EXPECT_EQ(EkFaceSingleLargeBox({small}, area, 0.5f), -1);
    EXPECT_EQ(EkFaceSingleLargeBox({large, other}, area, 0.5f), -1);
    // The still-image check only looks above 90 %.
    EXPECT_EQ(EkFaceSingleLargeBox({large}, area, 0.9f), -1);
}

TEST(EkFaceLargeFace, TheShrunkenCopyMustShowExactlyOneLargeFace)
{
    const float area = 100 * 100;
    struct Case {
        const char* what;
        std::vector<SEkFaceIntBox> boxes;
        bool confirmed;
    };
    const Case cases[] = {
        {"one at 60 %", {{0, 0, 60, 100}}, true},
        {"one at 60 % and a small one", {{0, 0, 60, 100}, {0, 0, 10, 10}}, true},
        {"none", {}, false},
        {"only small ones", {{0, 0, 40, 100}}, false},
        {"two large ones", {{0, 0, 60, 100}, {0, 0, 100, 70}}, false},
        {"larger than the input can show", {{0, 0, 120, 110}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EkFaceLargeFaceConfirmed(c.boxes, area, 0.5f), c.confirmed);
    }
}

TEST(EkFaceLargeFace, ShrunkenBoxesMapBackAndUnconfirmedBoxesAreDropped)
{
    // Shrunk by 0.6 into a 160 x 160 input: paddings 32 on both sides.
    std::vector<SEkFaceIntBox> boxes{{32, 35, 128, 120}};
    EkFaceUnshrinkBoxes(&boxes, 32, 32, 0.6f);
    EXPECT_EQ(boxes[0].left, 0);
    EXPECT_EQ(boxes[0].top, 5);
    EXPECT_EQ(boxes[0].right, 160);
    EXPECT_EQ(boxes[0].bottom, 147);

    std::vector<SEkFaceIntBox> kept{{0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 3, 3}};
    std::vector<float> scores{0.9f, 0.8f, 0.7f};
    EkFaceDropBox(&kept, &scores, 1);
    EXPECT_EQ(scores, (std::vector<float>{0.9f, 0.7f}));
    EXPECT_EQ(kept[1].right, 3);
    EkFaceDropBox(&kept, &scores, 5);
    EXPECT_EQ(kept.size(), 2u);
}
