#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <cstdint>
#include <memory>
#include <vector>

// One per-character animation of a text track: the transform effects (with
// their instance variables) applied to the characters the rule matches.
struct SEkStoryboardCharAnimation {
    enum MatchRule : int32_t {
        PeriodicIndex = 0,
        LeftRegion = 1,
        RightRegion = 2,
        CenterLine = 3,
        TopLines = 4,
        BottomLines = 5
    };

    int32_t matchRule = PeriodicIndex;
    int32_t firstIndex = 0;
    int32_t period = 1;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> effects;
};

// How the characters of a text track take their animations in turn.
struct SEkStoryboardCharAnimationDesc {
    int32_t phaseMode = 0;
    int32_t phaseTime = 0; // milliseconds
    int32_t maxPhaseDiff = 0;
    int32_t animationRefDuration = 0;
    int32_t paddingTime = 1;
    int32_t applyMode = 0; // 1: "single"
    std::vector<std::unique_ptr<SEkStoryboardCharAnimation>> charAnimations;
    int32_t captionRole = 0;
};

// The layout attributes of a "textTrack": font, placement, colours and
// decorations of the caption text.
struct SEkStoryboardTextLayout {
    CEkString fontFamily;
    bool useTypographicConstraint = false;
    bool frameCaption = false;
    int32_t fontSize = 72;
    float posX = 0.0f;
    float posY = 0.0f;
    int32_t alignX = 0; // 0 centre, 1 left, 2 right
    int32_t alignY = 0; // 0 centre, 1 bottom, 2 top
    SEkRect frameRect{-200.0f, 50.0f, 200.0f, -50.0f};
    SEkRect textFrameRect{-200.0f, 50.0f, 200.0f, -50.0f};
    bool verticalLayout = false;
    int32_t textAlign = 0;     // 0 left, 1 centre, 2 right
    int32_t textVertAlign = 5; // 3 top, 4 bottom, 5 vertical centre
    int32_t innerTextAlign = 0;
    int32_t weight = 50;
    bool italic = false;
    bool underline = false;
    int32_t letterSpacingType = 0; // 0 relative, 1 absolute
    float letterSpacing = 100.0f;
    float lineSpacing = 0.0f;
    SEkColor color{1.0f, 1.0f, 1.0f, 1.0f};
    bool drawShadow = false;
    SEkColor shadowColor{0.5f, 0.5f, 0.5f, 0.5f};
    float shadowOffsetX = 10.0f;
    float shadowOffsetY = -10.0f;
    float shadowFeather = 5.0f;
    bool drawOutline = false;
    float outlineWidth = 2.0f;
    SEkColor outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    SEkColor backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    float backgroundRadius = 10.0f;
    float paddingFontSizeRatio = 0.15f;
    CEkString patternImage;
    std::vector<CEkString> glyphBGImages;
    float glyphBGImageScale = 1.0f;
    CEkCountedRef<CEkStoryboardCaptionComplexRender> complexRender;
    SEkColor secondaryColor{0.0f, 0.0f, 1.0f, 1.0f};
    bool charAnimation = false;
    int32_t karaokeMode = 0; // 0 none, 1 karaoke, 2 opaque fill, 3 render on last layer
    std::vector<std::unique_ptr<SEkStoryboardCharAnimationDesc>> charAnimationDescs;
};
