#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

// The sticker attributes of an animated sticker's description. The caller
// initialises the record; the reader changes only what the description sets.
struct SEkAnimatedStickerInfo {
    float sceneWidth = 1280.0f;
    float sceneHeight = 720.0f;
    float stickerCenterX = 0.0f;
    float stickerCenterY = 0.0f;
    float stickerWidth = 100.0f;
    float stickerHeight = 100.0f;
    int32_t stickerDuration = 4000; // milliseconds
    CEkString audioSource;          // the package folder, "/" and the "audioTrack" source
    bool audioRepeat = false;       // false whenever there is no sound
};

// False only without a "storyboard" start tag.
bool EkReadAnimatedStickerInfo(const CEkString& description, const CEkString& packageFolder,
                               SEkAnimatedStickerInfo& info);

// One "stickerConstraint" term: an anchor of the sticker's box, optionally
// with an operator and a number ("sw*0.5").
struct SEkStickerConstraintTerm {
    enum Anchor : int32_t {
        Left = 0,
        Right = 1,
        Bottom = 2,
        Top = 3,
        HorizontalCentre = 4,
        VerticalCentre = 5,
        Width = 6,
        Height = 7,
    };
    enum Op : int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

    int32_t anchor = Left;
    int32_t op = Add;
    float operand = 0.0f;
};

// count ':'-separated terms into terms[0..count); false for an empty text,
// another number of parts or a part that is no term (the terms before it
// stay filled).
bool EkParseStickerConstraint(const CEkStringRef& text, int count, SEkStickerConstraintTerm* terms);
float EkEvalStickerConstraintTerm(const SEkStickerConstraintTerm& term, const SEkRect& box);

// The animation description with every "stickerConstraint" replaced by
// numbers for the sticker's box; no XML declaration is written.
CEkString EkBuildConstrainedStickerDescription(const CEkString& description, const SEkRect& box);
