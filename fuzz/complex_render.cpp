// Reads arbitrary text as a caption's "complexRender" description: reading
// must end, margins stay finite and opacities in [0, 1], and the derived
// forms (scaled, split, compared) work on whatever was read.
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const CEkStoryboardCaptionComplexRender* render)
{
    // Catches NaN as well as both infinities.
    if (!std::isfinite(render->horizontalMargin) || !std::isfinite(render->verticalMargin))
        abort();
    for (const SEkCaptionRenderComponent& component : render->components) {
        // The range test is written positively and then negated so that NaN, which fails every
        // comparison, aborts too.
        if (!(component.opacity >= 0.0f && component.opacity <= 1.0f))
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Comes before parsing so that the text conversions are in place when the description is read.
    EkInstallStoryboardTextConversions();
    const CEkString text = CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    CEkStoryboardCaptionComplexRender* render = EkParseComplexRenderFromString(text);
    if (!render)
        return 0;
    check(render);
    // The derived forms are chained: the split works on the scaled description, not on the one
    // read, and each result has to pass the same range checks.
    CEkStoryboardCaptionComplexRender* scaled =
        CEkStoryboardCaptionComplexRender::scaled(render, 3.5f);
    check(scaled);
    CEkStoryboardCaptionComplexRender* split =
        CEkStoryboardCaptionComplexRender::splitSolidBodyAndOutline(scaled);
    check(split);
    // The split must leave no component that still combines body and outline.
    for (const SEkCaptionRenderComponent& component : split->components) {
        if (component.kind == SEkCaptionRenderComponent::SolidBodyAndOutline)
            abort();
    }
    if (!render->isEqual(render))
        abort();
    // Each of the three descriptions holds its own reference, released once here after the last
    // use.
    split->release();
    scaled->release();
    render->release();
    return 0;
}
