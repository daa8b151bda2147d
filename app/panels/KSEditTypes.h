#pragma once

#include <QMetaType>

// What a caption, sticker, compound caption or clip edit changed; travels
// between the edit panels, the player and the timeline.
enum EDITOPERATION : int {
    EditOther = 0,
    CaptionRotate = 1,
    CaptionTranslate = 2,
    CaptionScale = 3,
    CaptionStyle = 7,
    CaptionAlignment = 9,
    CaptionText = 10,
    CaptionFont = 11,
    CaptionColor = 12,
    CaptionSpacing = 13,
    StickerRotate = 14,
    StickerTranslate = 15,
    StickerScale = 16,
    CompoundCaptionScale = 17,
    CompoundCaptionTranslate = 18,
    CompoundCaptionRotate = 19,
    CompoundCaptionText = 20,
    CompoundCaptionColor = 21,
    CompoundCaptionFont = 22,
    ClipRotate = 23,
    ClipScale = 24,
    ClipTranslate = 25,
};

// The kind of object the player's overlay rectangle frames.
enum RECTTYPE : int {
    RectCaption = 1,
    RectSticker = 2,
    RectVideoClip = 3,
    RectCompoundCaption = 4,
};

Q_DECLARE_METATYPE(EDITOPERATION)
Q_DECLARE_METATYPE(RECTTYPE)

// Registers EDITOPERATION, RECTTYPE and CEkPointF under those names, so that
// connections made by signature find them; any further call does nothing.
void registerEditMetaTypes();
