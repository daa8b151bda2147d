/*
 * Doubles for the two storyboard effects that record what they are given and paint a findable
 * mark. Each row pairs a templated renderer with a wrapped descriptor whose contexts report their
 * own release. Renderer and contexts write to one shared log, which the tests read, and
 * registration takes effect once however often it is called.
 */
#include "tests/engine/effects/geometry/EkPositionerStandIns.h"

#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"

namespace {

class CSlotContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

protected:
    void releaseResources() override { ++EkPositionerStandIns().slotContextsReleased; }
};

// Inherits the real descriptor's constructors and parameters and replaces only the context it
// creates, so settings behave as they do for the real effect.
template <typename Descriptor>
class CWithContext : public Descriptor {
public:
    using Descriptor::Descriptor;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override
    {
        *context = new CSlotContext(this);
        return EkOk;
    }
};

// Clears the output's left half to the mark, the right half to nothing.
void drawMark(IEkVideoFrame* output)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* texture = output->GetTexture();
    const SXraSize size = texture->GetSize();
    // The whole texture is cleared first, because the second clear covers only the left half and
    // would be wiped by a later full one. An odd width rounds down: 97 marks 48 columns.
    context->ClearTexture(texture, SEkColor(), 0, 0, 0, 0, 0, 0);
    context->ClearTexture(texture, kEkStoryboardMark, 0, 0, uint32_t(size.width / 2),
                          uint32_t(size.height), 0, 0);
}

// ThreeD picks the parameter ids, as the two descriptors number the same settings differently
// (text is 110 or 125).
template <bool ThreeD>
class CStoryboardStandIn : public CEkBaseGPUVideoEffect {
protected:
    void preloadResources(IEkEffectContext* context, IEkEffectSettings*, const SEkEffectOutputSpec*,
                          bool) override
    {
        if (context)
            ++EkPositionerStandIns().preloads;
    }
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context, int32_t) override
    {
        SEkStoryboardRender render;
        render.effect = ThreeD ? "storyboard3d" : "storyboard";
        settings->GetTimes(&render.time, &render.start, &render.end);
        // Stored as a bare pointer with no reference taken, so the log does not keep the context
        // alive.
        render.context = context;
        render.file = settings->GetStringVal(100);
        render.text = settings->GetStringVal(ThreeD ? 125 : 110);
        render.resourceDir = settings->GetStringVal(ThreeD ? 150 : 120);
        // The 3D flag has the opposite sense and is negated, so true in the log means no
        // background for both effects.
        render.noBackground = ThreeD ? !settings->GetBooleanVal(250) : settings->GetBooleanVal(300);
        render.backgroundKind = ThreeD ? 0 : settings->GetMenuVal(310);
        settings->GetColorVal(ThreeD ? 200 : 320, &render.background);
        render.gain = settings->GetSdrToHdrGain();
        EkPositionerStandIns().storyboards.push_back(render);
        drawMark(output);
        return EkOk;
    }
};

const SEkBuiltinVideoEffectEntry kStandIns[] = {
    EkBuiltinVideoEffectRow<CStoryboardStandIn<false>, CWithContext<CEkStoryboardDesc>>(
        "storyboard"),
    EkBuiltinVideoEffectRow<CStoryboardStandIn<true>, CWithContext<CEkStoryboard3DDesc>>(
        "storyboard3d"),
};

} // namespace

SEkPositionerStandInLog& EkPositionerStandIns()
{
    static SEkPositionerStandInLog log;
    return log;
}

void EkRegisterPositionerStandIns()
{
    // The static's initialiser runs on the first call only, so later calls add no second set of
    // rows.
    static const bool registered = [] {
        EkRegisterTestVideoEffects(EkBuiltinEffectRowsOf(kStandIns));
        return true;
    }();
    (void)registered;
}
