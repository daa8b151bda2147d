/*
 * Runs one of the resource manager's two blur effects once over a texture, wrapping source and
 * destination as video frames for the call. Each step that yields no object ends the function
 * before rendering, and the caller is not told, so a caller cannot tell a skipped blur from a
 * finished one.
 */
#include "engine/text/glyphs/EkBlurTexture.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"

namespace {

constexpr int32_t kRadiusParameter = 100;

} // namespace

void EkBlurTexture(CXraTexture* source, CXraTexture* destination, float radius, bool fast,
                   IEkVideoEffectResourceManager* manager)
{
    if (!source || !destination || !manager)
        return;
    SEkCountedHolder<IEkVideoEffect> effect;
    const EkResult got = fast ? manager->GetFastBlurEffect(&effect.object)
                              : manager->GetGaussianBlurEffect(&effect.object);
    if (EkFailed(got) || !effect.object)
        return;
    SEkCountedHolder<IEkEffectSettings> settings;
    if (EkFailed(effect.object->CreateSettings(&settings.object)) || !settings.object)
        return;
    settings.object->SetFloatVal(kRadiusParameter, radius);
    SEkCountedHolder<IEkVideoFrame> input, output;
    // The wrap calls are judged by their objects alone: both frames must exist before the render,
    // since either one missing leaves nothing to read or write.
    EkWrapTextureAsVideoFrame(source, SEkRational{1, 1}, &input.object);
    EkWrapTextureAsVideoFrame(destination, SEkRational{1, 1}, &output.object);
    if (!input.object || !output.object)
        return;
    IEkVideoFrame* inputs[] = {input.object};
    effect.object->Render(inputs, 1, output.object, settings.object, nullptr, 0);
}
