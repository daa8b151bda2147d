#pragma once

#include <cstdint>

// Ids of the "ar scene" parameter families that the descriptor defines and
// the settings builders hand on.

// The ids of one avatar slot; 0 where the slot has no such parameter.
struct SEkARSceneAvatarSlotIds {
    int32_t modelId, modelFile, materialId, materialFile, color;
};

// Face, body, hair, hat, glasses, eyeshadow, eyeliner, eyebrow, blusher, lip,
// mustache, background.
constexpr SEkARSceneAvatarSlotIds kEkARSceneAvatarSlots[] = {
    {5500, 5600, 0, 0, 0},           {5700, 5750, 0, 0, 0},
    {5800, 5900, 7800, 7900, 10500}, {6000, 6100, 8000, 8100, 0},
    {6200, 6300, 8200, 8300, 0},     {6400, 6500, 8400, 8500, 9900},
    {6600, 6700, 8600, 8700, 10000}, {6800, 6900, 8800, 8900, 10100},
    {7000, 7100, 9000, 9100, 10200}, {7200, 7300, 9200, 9300, 10300},
    {7400, 7500, 9400, 9500, 10400}, {7600, 7700, 9600, 9700, 10600},
};
constexpr int32_t kEkARSceneAvatarSkinColor = 9800;

constexpr int32_t kEkARSceneWarpShapeCount = 19;

// The degree id of face shape i: steps of 100 from 1600 for the first
// seventeen, then 3276 and 3279; its strategy follows at +50 and its file at
// +75 for the first seventeen, at +1 and +2 for the last two.
constexpr int32_t EkARSceneWarpDegreeId(int32_t shape)
{
    return shape < 17 ? 1600 + 100 * shape : 3276 + 3 * (shape - 17);
}

constexpr int32_t EkARSceneWarpStrategyId(int32_t shape)
{
    return EkARSceneWarpDegreeId(shape) + (shape < 17 ? 50 : 1);
}

constexpr int32_t EkARSceneWarpDescriptionId(int32_t shape)
{
    return EkARSceneWarpDegreeId(shape) + (shape < 17 ? 75 : 2);
}


// Where face shape i goes in "specific warp": degree, strategy and custom
// description file.
constexpr int32_t EkSpecificWarpDegreeId(int32_t shape)
{
    return shape < 17 ? 140 + 10 * shape : 301 + (shape - 17);
}

constexpr int32_t EkSpecificWarpStrategyId(int32_t shape)
{
    return shape < 17 ? 310 + 10 * shape : 471 + (shape - 17);
}

constexpr int32_t EkSpecificWarpDescriptionId(int32_t shape)
{
    return 480 + 10 * shape;
}
