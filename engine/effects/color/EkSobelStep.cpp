/*
 * Takes the step's size from the output and its vertical sign from the input's storage: an output
 * 100 high gives 0.01 for a bottom-up input, otherwise -0.01.
 */
#include "engine/effects/color/EkSobelStep.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/render/frames/EkVideoFrame.h"

SEkSobelStep EkSobelStep(IEkVideoFrame* input, IEkVideoFrame* output)
{
    SEkImagePosition out;
    output->GetImagePosition(&out);
    SEkSobelStep step;
    step.x = 1.0f / float(out.width);
    step.y = (EkIsBottomUp(input->GetTexture()) ? 1.0f : -1.0f) / float(out.height);
    step.sameSize = EkSameFrameSize(input, output);
    return step;
}
