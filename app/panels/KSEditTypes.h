#pragma once

#include "engine/core/geometry/EkPointF.h"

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
    RectNone = 0,
    RectCaption = 1,
    RectSticker = 2,
    RectVideoClip = 3,
    RectCompoundCaption = 4,
};

// Which animation of a caption or a video clip was just applied, removed or
// retimed, so that the container plays exactly its range.
enum ANIMATIONTYPE : int {
    AnimationNone = 0,
    CaptionAnimationIn = 1,
    CaptionAnimationOut = 2,
    CaptionAnimationLoop = 3,
    ClipAnimationNone = 4,
    ClipAnimationIn = 5,
    ClipAnimationOut = 6,
    ClipAnimationLoop = 7,
};

// The kind of an effect item on a track row.
enum EffectType : int {
    EffectCaption = 0,
    EffectRendererCaption = 1,
    EffectCompoundCaption = 2,
    EffectOtherCaption = 3,
    EffectSticker = 4,
    EffectVideoFx = 5,
    EffectFilter = 6,
    EffectAdjust = 7,
};

// Where the speed-curve editor's current line stands against its key points.
enum IntersectStatus : int {
    EndPointIntersect = 0,
    KeyPointIntersect = 1,
    NoIntersect = 2,
};

// The caption models travel by pointer in signals of panels that never see
// their definitions.
class CKSTrackCaption;
class CKSTrackCompoundCaption;
Q_DECLARE_OPAQUE_POINTER(CKSTrackCaption*)
Q_DECLARE_OPAQUE_POINTER(CKSTrackCompoundCaption*)

Q_DECLARE_METATYPE(EDITOPERATION)
Q_DECLARE_METATYPE(ANIMATIONTYPE)
Q_DECLARE_METATYPE(EffectType)
Q_DECLARE_METATYPE(IntersectStatus)
Q_DECLARE_METATYPE(RECTTYPE)
Q_DECLARE_METATYPE(CEkPointF)
Q_DECLARE_METATYPE(CKSTrackCaption*)
Q_DECLARE_METATYPE(CKSTrackCompoundCaption*)

// Registers the five enumerations, CEkPointF and the caption model pointers
// under their names, so that connections made by signature, queued ones
// included, find them; any further call does nothing.
void registerEditMetaTypes();
