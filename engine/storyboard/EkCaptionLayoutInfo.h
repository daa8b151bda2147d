#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/EkStoryboardExpression.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <cstdint>

// The layout attributes of a caption description's "textTrack" element (and
// the scene size of its "storyboard"), as the project model keeps them
// beside the description.
struct SEkCaptionLayoutInfo {
    int32_t sceneWidth = 1280;
    int32_t sceneHeight = 720;
    CEkString fontFamily;
    bool hasConstraint = false;
    // Constraints and free-caption anchoring use the typographic box, not the glyph box.
    bool useTypographicConstraint = false;
    bool frameCaption = false; // the text is fitted into textFrame
    float fontSize = 72.0f;
    float paddingFontSizeRatio = 0.15f;
    float posX = 0.0f; // free captions: the anchor point
    float posY = 0.0f;
    int32_t alignX = 0; // 0 centred on posX, 1 starts at it, 2 ends at it
    int32_t alignY = 0; // 0 centred on posY, 1 bottom at it, 2 top at it
    // Four caption constraints "left:right:bottom:top" of the frame box.
    CEkString frameBounding;
    SEkRect frame{-200.0f, 50.0f, 200.0f, -50.0f};
    SEkRect textFrame{-200.0f, 50.0f, 200.0f, -50.0f};
    bool verticalLayout = false;
    int32_t textAlign = 0;     // 0 left, 1 centre, 2 right
    int32_t textVertAlign = 5; // 3 top, 4 bottom, 5 centre
    int32_t innerTextAlign = 0;
    bool lockTextAlign = false;
    int32_t weight = 50; // toolkit weight 0..99
    bool italic = false;
    bool underline = false;
    int32_t letterSpacingType = 0; // 0 percentage, 1 absolute
    float letterSpacing = 100.0f;
    float lineSpacing = 0.0f;
    bool posSensitive = false;
    bool charAnimation = false;
    CEkCountedRef<CEkStoryboardCaptionComplexRender> complexRender;
    // Filled by the project model, never by the reader.
    CEkStoryboardExpressionPtr frameBoundingExpressions[4];
    CEkTransform textTransform;
};

// Resets every field from sceneWidth to complexRender and fills them from
// the description; a description without a "storyboard" or "textTrack"
// start tag leaves the defaults.
void EkReadCaptionLayoutInfo(const CEkString& description, SEkCaptionLayoutInfo& info);

// Builds, once per process, the set of "textTrack" attribute names the
// reader takes.
void EkCaptionLayoutAttributeNames();
