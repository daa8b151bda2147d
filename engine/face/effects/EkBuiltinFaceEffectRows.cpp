#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "engine/face/effects/EkHumanMaskEffect.h"
#include "engine/face/effects/EkLineColorEffect.h"
#include "engine/face/effects/EkLineRefinerEffect.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/face/effects/EkShape.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoDescriptorRow<CEkLineRefinerEffectDesc>("line refiner"),
    EkBuiltinVideoDescriptorRow<CEkLineColorEffectDesc>("line color"),
    EkBuiltinVideoDescriptorRow<CEkShapeDesc>("shape"),
    EkBuiltinVideoDescriptorRow<CEkSegmentationDesc>("segmentation"),
    EkBuiltinVideoDescriptorRow<CEkSegmentationEdgeDesc>("segmentation edge"),
    EkBuiltinVideoDescriptorRow<CEkHumanMaskEffectDesc>("human mask"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinFaceEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
