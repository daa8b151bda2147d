/*
 * Copies a render's detection results and pose keys into the plain frame that the event manager's
 * update reads, so events depend on scores and ids alone.
 */
#include "engine/effects/beauty/arscene/EkARSceneEventFrame.h"

#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"

#include <iterator>

SEkARSceneEventFrame EkARSceneEventFrameOf(const SEkARSceneFrameState& state)
{
    SEkARSceneEventFrame frame;
    frame.time = state.sceneTimeMs;
    for (const SEkDetectedFace& face : state.detection.faces) {
        // The detector's face actions, in its order: blink, mouth open, head
        // shake, head nod and the three further values it carries.
        SEkARSceneEventFace scores;
        scores.id = int32_t(face.id);
        // Slot order matters: detectorActionIndex yields an index into this list, so moving an
        // entry makes events read another action's score.
        scores.actionScores = {face.blink,          face.mouthOpenRatio,  face.headShake,
                               face.headNod,        face.extraValues[0], face.extraValues[1],
                               face.extraValues[2]};
        frame.faces.push_back(std::move(scores));
    }
    for (const SEkDetectedHand& hand : state.detection.hands) {
        SEkARSceneEventHand scores;
        scores.id = int32_t(hand.id);
        scores.gestureScores.assign(std::begin(hand.gestures), std::end(hand.gestures));
        frame.hands.push_back(std::move(scores));
    }
    // Presence comes from the poses, not the detections, so a detected face without a pose does
    // not count as present.
    for (const auto& pose : state.facePoses)
        frame.presentFaces.insert(int32_t(pose.first));
    return frame;
}
