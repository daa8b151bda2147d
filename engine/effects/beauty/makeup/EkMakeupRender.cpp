// The makeup effect's frame: every drawn layer is a pass of a sub-effect
// from the previous pass's frame into a new one; the last pass writes the
// output. A pass that cannot draw copies its source, so the chain never
// reads an unwritten frame.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupFrameState.h"
#include "engine/effects/beauty/makeup/EkMakeupIntensity.h"
#include "engine/effects/beauty/makeup/EkMakeupMouthPolygons.h"
#include "engine/effects/beauty/makeup/EkMakeupSubEffectSettings.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/geometry/EkBlendWithMask.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/render/image/EkPixelFormat.h"

#include <climits>
#include <cmath>
#include <functional>

namespace {

constexpr float kMouthFeather = 20.0f;

// The lut parameters the custom colour-table layers set.
enum ELutParam : int32_t { LutTablePath = 100, LutIntensity = 200 };

// Runs a chain of passes from source to destination: each drawn item writes
// into a new frame, the last into destination; a last item that is skipped
// copies what the chain has made so far.
template <class Item, class Skip, class Draw, class Allocate, class Copy>
void runChain(const std::vector<Item>& items, IEkVideoFrame* source, IEkVideoFrame* destination,
              Skip skip, Draw draw, Allocate allocate, Copy copy)
{
    // Keeps the intermediate frames alive until the chain returns, since a later pass reads what
    // an earlier one wrote. The slots of skipped items and of the last item stay empty.
    std::vector<SEkCountedHolder<IEkVideoFrame>> frames(items.size());
    IEkVideoFrame* current = source;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        // A skipped item leaves current alone, so the next item reads the same frame. With A, B, C
        // and B skipped, A writes frame 0, and C reads frame 0 and writes destination. If C is
        // skipped instead, nothing has reached destination yet, hence the copy.
        if (skip(items[i])) {
            if (last)
                copy(current, destination);
            continue;
        }
        IEkVideoFrame* target = destination;
        if (!last) {
            // Without a frame to write into the chain cannot go on: the picture made so far goes
            // to destination and the remaining items are dropped.
            if (EkFailed(allocate(&frames[i].object))) {
                copy(current, destination);
                return;
            }
            target = frames[i].object;
        }
        // A failed draw may have left target unwritten or half written. Copying current over it
        // turns the item into a plain pass-through, and the next item can read target as usual.
        if (!draw(items[i], current, target))
            copy(current, target);
        current = target;
    }
}

// Runs one sub-effect with settings made for this call alone, so no values carry over from an
// earlier pass. The set callback fills them before Render, and the holder keeps them until Render
// has returned.
EkResult renderWith(IEkVideoEffect* effect, std::vector<IEkVideoFrame*> inputs,
                    IEkVideoFrame* target, IEkEffectContext* context,
                    const std::function<void(IEkEffectSettings*)>& set)
{
    SEkCountedHolder<IEkEffectSettings> settings;
    // The object is tested as well as the result, because the callback writes through the pointer
    // without a check of its own.
    if (!effect || EkFailed(effect->CreateSettings(&settings.object)) || !settings.object)
        return EkErrUnexpected;
    set(settings.object);
    return effect->Render(inputs.data(), uint32_t(inputs.size()), target, settings.object, context,
                          0);
}

} // namespace

EkResult CEkMakeup::allocateFrame(const SEkMakeupFrameState& state, IEkVideoFrame** frame)
{
    // A half-float output keeps half-float work frames, so its values are not cut to 8 bits
    // between passes. Any other output format works in RGBA8.
    const int32_t format = state.outputFormat == EK_PIXFMT_TEXTURE_RGBA16F
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    return EkAllocateWorkFrame(resourceManager(), state.output, format, state.outputRect, frame);
}

// Chooses the effects, reads the frame state and runs one chain over the chosen effects. Each
// effect then runs a chain of its own over its layers, so the picture passes through all layers of
// one effect before the next effect sees it.
EkResult CEkMakeup::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                 IEkEffectSettings* settings, IEkEffectContext* context, int32_t)
{
    if (count < 1 || !inputs || !inputs[0] || !output)
        return EkErrNullPointer;
    IEkVideoFrame* input = inputs[0];
    SEkMakeupFrameState state;
    state.context = dynamic_cast<CEkMakeupContext*>(context);
    const std::vector<SEkMakeupEffectRef> refs = selectEffects(state.context, settings);
    state.read(settings, output);
    // Makeup belongs on a face: without one of 106 landmarks nothing is placed.
    if (refs.empty() || !state.hasFace())
        return EkCopyGpuVideoFrame(input, output, resourceManager());

    runChain(
        refs, input, output,
        [&](const SEkMakeupEffectRef& ref) {
            // A package effect only has to exist; a custom one is also skipped when its own
            // intensity is near zero.
            if (!ref.isCustom)
                return !ref.effect;
            return !ref.customEffect ||
                   std::fabs(ref.customEffect->intensity) <= kMakeupNoIntensity;
        },
        [&](const SEkMakeupEffectRef& ref, IEkVideoFrame* source, IEkVideoFrame* destination) {
            if (ref.isCustom)
                drawCustomEffect(state, *ref.customEffect, source, destination);
            else
                drawPackageEffect(state, ref, source, destination);
            // Neither call returns a result: failures are dealt with layer by layer in the inner
            // chains, so there is nothing to copy at this level.
            return true;
        },
        [&](IEkVideoFrame** frame) { return allocateFrame(state, frame); },
        [&](IEkVideoFrame* source, IEkVideoFrame* destination) {
            EkCopyGpuVideoFrame(source, destination, resourceManager());
        });
    // A failed layer has been replaced by a copy inside its chain, so it costs its own look and
    // does not fail the frame.
    return EkOk;
}

// source and destination belong to the outer chain, and the work frames between layers to this
// one. Two effects of three drawn layers each need one outer frame and two inner frames per
// effect.
void CEkMakeup::drawPackageEffect(SEkMakeupFrameState& state, const SEkMakeupEffectRef& ref,
                                  IEkVideoFrame* source, IEkVideoFrame* destination)
{
    runChain(
        ref.effect->layers, source, destination,
        [](const std::unique_ptr<CEkMakeupEffectLayer>& layer) {
            return !layer || layer->hasNoEffect();
        },
        [&](const std::unique_ptr<CEkMakeupEffectLayer>& layer, IEkVideoFrame* from,
            IEkVideoFrame* to) { return drawPackageLayer(state, ref.slot, *layer, from, to); },
        [&](IEkVideoFrame** frame) { return allocateFrame(state, frame); },
        [&](IEkVideoFrame* from, IEkVideoFrame* to) {
            EkCopyGpuVideoFrame(from, to, resourceManager());
        });
}

// Picks the sub-effect by layer kind and reports failure as false, on which the chain copies
// source on. The casts below rely on kind matching the layer's real class, so a new layer class
// needs its own kind and case here.
bool CEkMakeup::drawPackageLayer(SEkMakeupFrameState& state, int32_t slot,
                                 const CEkMakeupEffectLayer& layer, IEkVideoFrame* source,
                                 IEkVideoFrame* destination)
{
    IEkEffectContext* context = state.context->layerContext(slot, &layer);
    switch (layer.kind) {
    case CEkMakeupEffectLayer::Kind3D:
        // Only 3D layers insist on a context. The 2D and distortion cases pass on whatever the
        // lookup gave, and the highlight case passes none.
        if (!context) {
            ekCritical() << "No context found for layer: " << layer.id;
            return false;
        }
        return EkSucceeded(renderWith(m_subEffects[Storyboard3D], {source}, destination, context,
                                      [&](IEkEffectSettings* values) {
                                          EkSetPackage3DSettings(
                                              values, &state,
                                              static_cast<const CEkMakeupEffectLayer3D&>(layer));
                                      }));
    case CEkMakeupEffectLayer::Kind2D: {
        const auto& layer2D = static_cast<const CEkMakeupEffectLayer2D&>(layer);
        const auto set = [&](IEkEffectSettings* values) {
            EkSet2DSettings(values, state, layer2D);
        };
        // A layer for the whole picture can draw straight into destination. A regional one goes to
        // a work frame first, because the blend afterwards needs the untouched source beside the
        // treated picture.
        if (!layer2D.regional)
            return EkSucceeded(
                renderWith(m_subEffects[Storyboard], {source}, destination, context, set));
        SEkCountedHolder<IEkVideoFrame> treated;
        if (EkFailed(allocateFrame(state, &treated.object)) ||
            EkFailed(renderWith(m_subEffects[Storyboard], {source}, treated.object, context, set)))
            return false;
        // The effect's id serves as the part name. For a part other than "lip" there are no
        // polygons, so this returns false and the layer leaves the picture unchanged.
        return drawRegional(state, layer.effect->id, source, treated.object, destination);
    }
    case CEkMakeupEffectLayer::KindDistortion:
        return EkSucceeded(renderWith(
            m_subEffects[GeneralWarp], {source}, destination, context,
            [&](IEkEffectSettings* values) {
                EkSetDistortionSettings(values, &state,
                                        static_cast<const CEkMakeupEffectLayerDistortion&>(layer));
            }));
    case CEkMakeupEffectLayer::KindHighlight:
        return EkSucceeded(renderWith(
            m_subEffects[LocalHighlight], {source}, destination, nullptr,
            [&](IEkEffectSettings* values) {
                EkSetHighlightSettings(values, state,
                                       static_cast<const CEkMakeupEffectLayerHighlight&>(layer));
            }));
    }
    return false;
}

// Works like drawPackageEffect but takes no slot, as the contexts of custom layers are looked up
// by the layer alone. The effect's intensity was already tested when renderEffect chose what to
// skip.
void CEkMakeup::drawCustomEffect(SEkMakeupFrameState& state, const SEkCustomMakeupEffect& effect,
                                 IEkVideoFrame* source, IEkVideoFrame* destination)
{
    runChain(
        effect.layers, source, destination,
        [](const std::unique_ptr<CEkCustomMakeupEffectLayer>& layer) {
            return !layer || layer->hasNoEffect();
        },
        [&](const std::unique_ptr<CEkCustomMakeupEffectLayer>& layer, IEkVideoFrame* from,
            IEkVideoFrame* to) { return drawCustomLayer(state, *layer, from, to); },
        [&](IEkVideoFrame** frame) { return allocateFrame(state, frame); },
        [&](IEkVideoFrame* from, IEkVideoFrame* to) {
            EkCopyGpuVideoFrame(from, to, resourceManager());
        });
}

// Draws a 3D layer directly into destination, and a colour-table layer into a work frame that is
// then confined to the part's outline. Any other kind returns false and is passed over by a copy.
bool CEkMakeup::drawCustomLayer(SEkMakeupFrameState& state, const CEkCustomMakeupEffectLayer& layer,
                                IEkVideoFrame* source, IEkVideoFrame* destination)
{
    if (layer.kind == CEkCustomMakeupEffectLayer::Kind3D)
        return EkSucceeded(renderWith(
            m_subEffects[Storyboard3D], {source}, destination,
            state.context->customLayerContext(&layer), [&](IEkEffectSettings* values) {
                EkSetCustomStoryboard3DSettings(
                    values, &state, static_cast<const CEkCustomMakeupEffectLayer3D&>(layer));
            }));
    if (layer.kind != CEkCustomMakeupEffectLayer::KindLut)
        return false;
    const CEkString& part = layer.effect->id;
    // drawRegional would refuse such a part too, but only after the colour-table pass had been
    // rendered for nothing.
    if (EkMakeupPartPolygons(part, state.useExtraLayout).empty())
        return false;
    // Layer, effect and overall intensity multiply: 0.5, 0.8 and 0.5 give 0.2. The product has to
    // go into the table pass, since the later blend is given no strength.
    const float strength = layer.intensity * layer.effect->intensity * state.intensity;
    SEkCountedHolder<IEkVideoFrame> treated;
    // The order of the two tests matters: the frame must exist before the pass is asked to write
    // into it.
    if (EkFailed(allocateFrame(state, &treated.object)) ||
        EkFailed(renderWith(
            m_subEffects[Lut], {source}, treated.object, nullptr, [&](IEkEffectSettings* values) {
                values->SetFloatVal(LutIntensity, strength);
                values->SetStringVal(
                    LutTablePath,
                    static_cast<const CEkCustomMakeupEffectLayerLut&>(layer).tablePath);
            })))
        return false;
    return drawRegional(state, part, source, treated.object, destination);
}

// Confines a treated picture to a part of the face in three steps: the part's landmarks become
// regions, the regions are rendered as a feathered mask, and the mask blends treated with source
// into destination. Both input frames are only read, so after a false result the caller can still
// copy source.
bool CEkMakeup::drawRegional(SEkMakeupFrameState& state, const CEkString& part,
                             IEkVideoFrame* source, IEkVideoFrame* treated,
                             IEkVideoFrame* destination)
{
    const std::vector<EkMakeupPolygon>& polygons = EkMakeupPartPolygons(part, state.useExtraLayout);
    if (polygons.empty())
        return false;
    // Stays in scope across the mask pass, which is handed only the bare pointer.
    EkMakeupDataRef<CEkMaskGeneratorRegionInfo> regions(new CEkMaskGeneratorRegionInfo());
    for (const EkMakeupPolygon& polygon : polygons) {
        SEkMaskRegion region;
        for (const SEkMakeupLandmarkRef& point : polygon) {
            // A face without the outline's points leaves the part unchanged.
            if (!state.hasProjectedPoint(point.set, point.index))
                return false;
            const std::vector<float>& projected = state.projected[size_t(point.set)];
            // Points lie as x, y pairs, so landmark 84 is found at 168 and 169. The check above
            // tests the y position, which covers x as well.
            region.points.push_back(projected[size_t(point.index) * 2]);
            region.points.push_back(projected[size_t(point.index) * 2 + 1]);
        }
        // Each polygon becomes a region of its own, which keeps upper and lower lip as separate
        // outlines.
        regions->regions().push_back(std::move(region));
    }
    SEkCountedHolder<IEkVideoFrame> mask;
    if (EkFailed(allocateFrame(state, &mask.object)) ||
        EkFailed(
            renderWith(m_subEffects[ShapeMask], {treated}, mask.object, nullptr,
                       [&](IEkEffectSettings* values) {
                           values->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, regions.get());
                           values->SetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth, kMouthFeather);
                       })))
        return false;
    // The input order carries the meaning: untouched picture, treated picture, mask. Swapping the
    // first two would treat everything but the lips.
    return EkSucceeded(renderWith(m_subEffects[BlendWithMask], {source, treated, mask.object},
                                  destination, nullptr, [](IEkEffectSettings* values) {
                                      values->SetBooleanVal(
                                          CEkBlendWithMaskDesc::ParamBlackBackground, false);
                                  }));
}
