// What the scene's events read of a render's frame state.
#include "engine/effects/beauty/arscene/EkARSceneEventFrame.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"

#include <gtest/gtest.h>

namespace {

TEST(EkARSceneEventFrameTest, FacesCarryTheDetectorsActionsHandsTheirGesturesPosesPresence)
{
    SEkARSceneFrameState state;
    state.sceneTimeMs = 5250;
    SEkDetectedFace posed, unposed;
    posed.id = 7;
    posed.blink = 1.0f;
    posed.mouthOpenRatio = 0.5f;
    posed.headShake = 1.0f;
    posed.extraValues[2] = 0.25f;
    unposed.id = 9;
    SEkDetectedHand hand;
    hand.id = 3;
    hand.gestures[11] = 0.75f;
    state.detection.faces = {posed, unposed};
    state.detection.hands = {hand};
    state.facePoses[7] = std::make_unique<SEkARSceneFacePose>();

    const SEkARSceneEventFrame frame = EkARSceneEventFrameOf(state);
    EXPECT_EQ(frame.time, 5250);
    ASSERT_EQ(frame.faces.size(), 2u);
    EXPECT_EQ(frame.faces[0].id, 7);
    // In the detector's order: blink, mouth open, head shake, head nod, then
    // its three further values.
    EXPECT_EQ(frame.faces[0].actionScores,
              (std::vector<float>{1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f}));
    EXPECT_EQ(frame.faces[1].id, 9);
    ASSERT_EQ(frame.hands.size(), 1u);
    EXPECT_EQ(frame.hands[0].id, 3);
    ASSERT_EQ(frame.hands[0].gestureScores.size(), 17u);
    EXPECT_EQ(frame.hands[0].gestureScores[11], 0.75f);
    EXPECT_EQ(frame.presentFaces, (std::unordered_set<int32_t>{7}));
}

} // namespace
