/*
 * Lists the face effects of this directory in one constant table, pairing each effect class with
 * its descriptor class and a name, and hands the table to the effect framework.
 */
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "engine/face/effects/EkHumanMaskEffect.h"
#include "engine/face/effects/EkLineColorEffect.h"
#include "engine/face/effects/EkLineRefinerEffect.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/face/effects/EkSegmentationEdge.h"
#include "engine/face/effects/EkSegmentationEffect.h"
#include "engine/face/effects/EkShape.h"

namespace {

// An effect is offered through EkBuiltinFaceEffectRows only if it has a row here.
const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkLineRefinerEffect, CEkLineRefinerEffectDesc>("line refiner"),
    EkBuiltinVideoEffectRow<CEkLineColorEffect, CEkLineColorEffectDesc>("line color"),
    EkBuiltinVideoEffectRow<CEkShape, CEkShapeDesc>("shape"),
    EkBuiltinVideoEffectRow<CEkSegmentation, CEkSegmentationDesc>("segmentation"),
    EkBuiltinVideoEffectRow<CEkSegmentationEdge, CEkSegmentationEdgeDesc>("segmentation edge"),
    EkBuiltinVideoEffectRow<CEkHumanMaskEffect, CEkHumanMaskEffectDesc>("human mask"),
};

} // namespace

// kRows has static storage, so rows that refer to it stay valid after the call.
SEkBuiltinVideoEffectRows EkBuiltinFaceEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
