/*
 * Finds face and hand poses by detection id through one shared lookup. An unknown id gives null,
 * and a returned pose stays owned by the frame state.
 */
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"

namespace {

template <typename Pose>
const Pose* findPose(const std::unordered_map<uint32_t, std::unique_ptr<Pose>>& poses, uint32_t id)
{
    const auto found = poses.find(id);
    return found == poses.end() ? nullptr : found->second.get();
}

} // namespace

const SEkARSceneFacePose* SEkARSceneFrameState::facePose(uint32_t id) const
{
    return findPose(facePoses, id);
}

const SEkARSceneHandPose* SEkARSceneFrameState::handPose(uint32_t id) const
{
    return findPose(handPoses, id);
}
