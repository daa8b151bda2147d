#pragma once

#include <cstdint>

// Parameters of the "storyboard" and "storyboard3d" effects that the effects
// of this library set when they render them as dependents (the storyboard
// library builds on this one, so it is reached by name and id only).
enum EEkStoryboardParam : int32_t {
    EkStoryboardFile = 100,
    EkStoryboardText = 110,
    EkStoryboardResourceDir = 120,
    EkStoryboardNoBackground = 300,
    EkStoryboardBackgroundKind = 310,
    EkStoryboardBackgroundColor = 320,
    EkStoryboardIsCaption = 500,
    EkStoryboard3DResourceDir = 150,
    EkStoryboard3DBackgroundColor = 200,
    EkStoryboard3DDrawBackgroundImage = 250,
};
