#include "engine/face/tracker/EkFaceTiling.h"

#include "engine/face/tracker/EkFaceDetections.h"
#include "engine/face/tracker/EkFaceTrackerRecords.h"

#include <gtest/gtest.h>

TEST(EkFaceTiling, ElongatedPicturesAreCutIntoOverlappingTiles)
{
    struct Case {
        const char* what;
        int32_t width, height, rotation, detectorWidth, detectorHeight;
        int32_t tileSize;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        // T = trunc((250 / 160 + 0.5) * 160) = 330, overlap 109: the last
        // start is 1000 - 330 - 1, one pixel short of the edge.
        {"1000 x 250", 1000, 250, 0, 160, 160, 330, {0, 221, 442, 663, 669}},
        // Ratio exactly 2.5: tiled. T = trunc((400 / 160 + 0.5) * 160) = 480 and
        // the overlap trunc(480 * 0.33333) = 159.
        {"1000 x 400", 1000, 400, 0, 160, 160, 480, {0, 321, 519}},
        {"999 x 400", 999, 400, 0, 160, 160, 0, {}},
        // Portrait with a 320 x 160 detector turned a quarter: (a, b) = (160, 320),
        // T = trunc((200 / 160 + 0.5) * 320) = 560.
        {"200 x 1200 at 90", 200, 1200, 90, 320, 160, 560, {0, 374, 639}},
        // Same picture upright: (a, b) = (320, 160), T = trunc((200 / 320 + 0.5) * 160) = 180.
        {"200 x 1200 at 0", 200, 1200, 0, 320, 160, 180, {0, 121, 242, 363, 484, 605, 726, 847, 968, 1019}},
        // A wide detector makes a tile longer than the picture: processed whole
        // instead of from a negative start.
        {"300 x 100, wide detector", 300, 100, 0, 640, 64, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SEkFaceTiles tiles = EkFaceTiles(c.width, c.height, c.rotation, c.detectorWidth, c.detectorHeight);
        EXPECT_EQ(tiles.starts, c.starts);
        if (!c.starts.empty()) {
            EXPECT_EQ(tiles.tileSize, c.tileSize);
            EXPECT_EQ(tiles.landscape, c.width >= c.height);
        }
    }
}

TEST(EkFaceTiling, AFaceAcrossTwoTilesIsReportedOnce)
{
    // Tiles of 330 at 0 and 221 in a 1000 x 250 picture; one face at
    // x = 250..320 lies in both, another only in the second.
    XSFaceInfo inFirst;
    inFirst.left = 250;
    inFirst.right = 320;
    inFirst.top = 40;
    inFirst.bottom = 110;
    inFirst.landmarks[0] = 260;
    XSFaceInfo inSecond = inFirst;
    inSecond.left -= 221;
    inSecond.right -= 221;
    inSecond.landmarks[0] -= 221;
    inSecond.hasExtraLandmarks = 1;
    inSecond.extraLandmarks[0] = 5;
    XSFaceInfo onlySecond;
    onlySecond.left = 200;
    onlySecond.right = 280;
    onlySecond.bottom = 80;
    EkFaceMoveRecordFromTile(inSecond, 221, 0);
    EkFaceMoveRecordFromTile(onlySecond, 221, 0);
    EXPECT_EQ(inSecond.left, 250);
    EXPECT_EQ(inSecond.landmarks[0], 260);
    EXPECT_EQ(inSecond.extraLandmarks[0], 226);

    std::vector<XSFaceInfo> reported;
    EkSuppressOverlappingFaces({inFirst, inSecond, onlySecond}, &reported);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].left, 250);
    EXPECT_EQ(reported[1].left, 421);
}
