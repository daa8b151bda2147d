// Evaluating a parsed description at one moment into track and group
// instances: clip timing, transforms, opacity, alpha patterns, then the
// groups that draw nothing of their own are dissolved and what cannot be
// seen is pruned.
#include "engine/storyboard/EkStoryboardDescription.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"

#include <cmath>

namespace {

// The alpha pattern's source names, read for every instance.
const CEkString& sourceName()
{
    static const CEkString kName("source");
    return kName;
}

const CEkString& alphaChannelSourceName()
{
    static const CEkString kName("alphaChannelSource");
    return kName;
}

// Whether an effect is active at time: a CaptionIn effect before inDuration is over, a CaptionOut
// effect during the last outDuration, any other effect throughout. With effectDuration 5000 and
// outDuration 1000, a CaptionOut effect starts at exactly 4000. Without a window nothing is held
// back.
bool passesCaptionWindow(const SEkStoryboardEffectInfo& effect, double time,
                         const SEkStoryboardCaptionWindow* window)
{
    if (!window)
        return true;
    if (effect.captionRole == SEkStoryboardEffectInfo::CaptionIn)
        return time < window->inDuration;
    if (effect.captionRole == SEkStoryboardEffectInfo::CaptionOut)
        return time >= window->effectDuration - window->outDuration;
    return true;
}

SEkStoryboardAlphaSources alphaSourcesOf(SEkStoryboardEffectInfo* pattern,
                                         const CEkExpressionVarCtx* vars)
{
    SEkStoryboardAlphaSources alpha;
    if (!pattern)
        return alpha;
    alpha.alphaPattern = pattern;
    alpha.alphaSource = pattern->getStringParamAtStart(sourceName(), vars);
    alpha.alphaSourceIsCaf = EkIsCafSource(alpha.alphaSource);
    alpha.alphaChannelSource = pattern->getStringParamAtStart(alphaChannelSourceName(), vars);
    alpha.alphaChannelSourceIsCaf = EkIsCafSource(alpha.alphaChannelSource);
    return alpha;
}

std::vector<SEkStoryboardEffectInfo*>
pointersOf(const std::vector<std::unique_ptr<SEkStoryboardEffectInfo>>& effects)
{
    // Plain pointers in the order the effects were added. The lists keep ownership, so the
    // description has to outlive its instances.
    std::vector<SEkStoryboardEffectInfo*> pointers;
    pointers.reserve(effects.size());
    for (const auto& effect : effects)
        pointers.push_back(effect.get());
    return pointers;
}

// Applies the transform effects at time onto transform and opacity; the
// caption window is checked against filterTime.
void applyTransforms(const std::vector<CEkStoryboardTransformPlan>& plans, double time,
                     double filterTime, const CEkExpressionVarCtx* vars,
                     const SEkStoryboardCaptionWindow* window, CEkTransform& transform,
                     double& opacity)
{
    // The plans share one transform and one opacity and run in the order in which the effects were
    // added.
    for (const CEkStoryboardTransformPlan& plan : plans)
        if (passesCaptionWindow(*plan.effect(), filterTime, window))
            plan.apply(time, vars, transform, opacity);
}

// Adds one entry's instance to out, or nothing for a track outside its clip. With dropEmptyGroups
// false, as at the top level, an empty group is still added; flatten or prune removes it later.
void appendInstance(const SEkStoryboardEntry& entry, double time, double stretchFactor,
                    const CEkExpressionVarCtx* vars, const SEkStoryboardCaptionWindow* window,
                    bool dropEmptyGroups, SEkStoryboardInstanceList& out)
{
    SEkStoryboardInstanceEntry instance;
    if (entry.isGroup()) {
        instance.group.reset(entry.group->instantiate(time, stretchFactor, vars, window));
        if (dropEmptyGroups && instance.group->children.empty())
            return;
    }
    else {
        instance.track.reset(entry.track->instantiate(time, stretchFactor, vars, window));
        if (!instance.track)
            return;
    }
    out.push_back(std::move(instance));
}

// Whether every track and group below, at any depth, has the given setting. A dissolved group can
// no longer carry the setting itself, so flatten asks this first. An empty list passes.
bool allBelowShareAntiAliasing(const SEkStoryboardInstanceList& children, bool disabled)
{
    for (const SEkStoryboardInstanceEntry& child : children) {
        const bool childDisabled =
            child.isGroup() ? child.group->disableAntiAliasing : child.track->disableAntiAliasing;
        if (childDisabled != disabled)
            return false;
        if (child.isGroup() && !allBelowShareAntiAliasing(child.group->children, disabled))
            return false;
    }
    return true;
}

// The group's placement onto every track below it; nested groups keep theirs.
void pushDown(SEkStoryboardInstanceList& children, const CEkTransform& transform, bool identity,
              double opacity)
{
    for (SEkStoryboardInstanceEntry& child : children) {
        if (child.isGroup()) {
            pushDown(child.group->children, transform, identity, opacity);
            continue;
        }
        // An identity transform would change nothing, but the opacity is still applied: 0.5 over a
        // track of 0.8 gives 0.4.
        if (!identity)
            child.track->transform *= transform;
        child.track->opacity *= opacity;
    }
}

// Dissolves groups from the innermost outwards and puts their children in their place, so the
// order of the list is kept. If no group has to stay, t1, A(t2, B(t3)), t4 becomes t1, t2, t3, t4,
// and t3 carries the transform and opacity of both B and A.
void flatten(SEkStoryboardInstanceList& list)
{
    SEkStoryboardInstanceList result;
    result.reserve(list.size());
    for (SEkStoryboardInstanceEntry& entry : list) {
        if (!entry.isGroup()) {
            result.push_back(std::move(entry));
            continue;
        }
        SEkStoryboardGroupInstance& group = *entry.group;
        flatten(group.children);
        // Filters and an alpha pattern belong to the group as a whole, and a mixed anti-aliasing
        // setting needs the group to carry its own; such a group stays, with its transform and
        // opacity.
        if (!group.filters.empty() || group.alpha.alphaPattern ||
            !allBelowShareAntiAliasing(group.children, group.disableAntiAliasing)) {
            result.push_back(std::move(entry));
            continue;
        }
        pushDown(group.children, group.transform, group.transform.type() == CEkTransform::TypeNone,
                 group.opacity);
        for (SEkStoryboardInstanceEntry& child : group.children)
            result.push_back(std::move(child));
    }
    list = std::move(result);
}

// Whether the track's opacity hides it. Values within 0.001 of zero count as zero, but only in
// blending modes 0 and 2 to 5; in any other mode the track stays. A track with a text layout also
// stays when a caption window is given.
bool isHiddenByOpacity(const SEkStoryboardTrackInstance& track, bool captionWindowGiven)
{
    if (std::fabs(track.opacity) > 0.001)
        return false;
    if (track.textLayout && captionWindowGiven)
        return false;
    const int32_t mode = track.blendingMode;
    return mode == 0 || (mode >= 2 && mode <= 5);
}

bool isVisible(const SEkStoryboardTrackInstance& track, const SEkRect& scene,
               bool captionWindowGiven)
{
    if (isHiddenByOpacity(track, captionWindowGiven))
        return false;
    if (track.textLayout)
        return !track.source.isEmpty();
    // An empty rect has no extent to compare, and a track with a caption constraint is not
    // compared either; both are kept.
    if (track.captionConstraint || track.rect.isEmpty())
        return true;
    // Top is the larger value here, and touching edges do not overlap: in a scene from -960 to
    // 960, a track that starts at x = 960 is pruned.
    const SEkRect mapped = track.rect.mapped(track.transform);
    return !(scene.left >= mapped.right || mapped.left >= scene.right ||
             scene.bottom >= mapped.top || mapped.bottom >= scene.top);
}

void prune(SEkStoryboardInstanceList& list, const SEkRect& scene, bool captionWindowGiven)
{
    SEkStoryboardInstanceList kept;
    kept.reserve(list.size());
    for (SEkStoryboardInstanceEntry& entry : list) {
        if (entry.isGroup()) {
            // Children go first, so that a group left without any goes too. The tracks' transforms
            // already include those of dissolved groups, because flatten has run before.
            prune(entry.group->children, scene, captionWindowGiven);
            if (entry.group->children.empty())
                continue;
        }
        else if (!isVisible(*entry.track, scene, captionWindowGiven)) {
            continue;
        }
        kept.push_back(std::move(entry));
    }
    list = std::move(kept);
}

// A track instance that gets only a transform and an opacity, from all the given effects at time
// and without a caption window. The caller owns it.
SEkStoryboardTrackInstance*
wipeInstance(const std::vector<std::unique_ptr<SEkStoryboardEffectInfo>>& transforms, double time,
             const CEkExpressionVarCtx* vars)
{
    auto* instance = new SEkStoryboardTrackInstance;
    for (const auto& effect : transforms)
        CEkStoryboardTransformPlan(effect.get())
            .apply(time, vars, instance->transform, instance->opacity);
    return instance;
}

void collectCaf(const std::vector<SEkStoryboardEntry>& entries,
                std::vector<SEkStoryboardCafSourceInfo>& out)
{
    for (const SEkStoryboardEntry& entry : entries) {
        if (entry.isGroup()) {
            collectCaf(entry.group->children, out);
            continue;
        }
        const SEkStoryboardTrack& track = *entry.track;
        // A source used by several tracks is listed once for each of them.
        if (track.isValid() && EkIsCafSource(track.source))
            out.push_back(SEkStoryboardCafSourceInfo{track.source, nullptr, track.cafLoopMode});
    }
}

// Takes the effect over, leaving the caller's pointer null, and returns true so that addEffect can
// return the call directly.
bool fileEffect(std::unique_ptr<SEkStoryboardEffectInfo>& effect,
                std::vector<std::unique_ptr<SEkStoryboardEffectInfo>>& list)
{
    list.push_back(std::move(effect));
    return true;
}

bool refuseCategory(const SEkStoryboardEffectInfo& effect)
{
    ekCritical() << "Invalid effect category " << int(effect.type->category);
    return false;
}

} // namespace

bool EkIsCafSource(const CEkString& source)
{
    return source.endsWith(CEkLatin1String(".caf"), CaseInsensitive);
}

bool EkIsStoryboardTransformEffect(const SEkStoryboardEffectInfo& effect)
{
    return effect.type && effect.type->category == SEkStoryboardEffectDesc::SceneElement2D &&
           effect.type->kind == SEkStoryboardTrack::Transforms;
}

bool SEkStoryboardTrack::isValid() const
{
    // The clip must have a positive length, which instantiate relies on when it computes the local
    // time.
    if (source.isEmpty() || clipStart >= clipEnd)
        return false;
    if (sourceType == InputVideo || sourceType == Text)
        return true;
    return !(rect.left >= rect.right && rect.bottom >= rect.top);
}

bool SEkStoryboardTrack::addEffect(std::unique_ptr<SEkStoryboardEffectInfo>& effect)
{
    // The type must be set, since it is read here without a test.
    const SEkStoryboardEffectDesc& type = *effect->type;
    // The plan needs the raw pointer before fileEffect empties effect. Moving the unique_ptr into
    // the list does not move the effect itself, so the plan's pointer stays valid.
    if (type.category == SEkStoryboardEffectDesc::SceneElement2D && type.kind == Transforms)
        transformPlans.emplace_back(effect.get());
    if (type.category == SEkStoryboardEffectDesc::SceneElement2D &&
        (type.kind == AlphaPatterns || type.kind == Transforms))
        return fileEffect(effect, effects[size_t(type.kind)]);
    if (type.category == SEkStoryboardEffectDesc::Filter)
        return fileEffect(effect, effects[Filters]);
    return refuseCategory(*effect);
}

// The track at time, owned by the caller, or null when the track is invalid or outside its clip.
// The time is first turned into a local time counted from the clip's start.
SEkStoryboardTrackInstance*
SEkStoryboardTrack::instantiate(double time, double stretchFactor, const CEkExpressionVarCtx* vars,
                                const SEkStoryboardCaptionWindow* captionWindow) const
{
    if (!isValid())
        return nullptr;
    const double clipLength = double(clipEnd) - double(clipStart);
    double local = 0.0;
    if (repeat) {
        if (time < clipStart)
            return nullptr;
        // Clip and pause form one cycle. With a clip from 1000 to 3000 and an interval of 500,
        // time 4000 gives 3000 mod 2500 = 500 and is drawn, while 3200 gives 2200, past the length
        // of 2000, and falls in the pause.
        local = std::fmod(time - clipStart, double(repeatInterval) + clipLength);
        if (local >= clipLength)
            return nullptr;
    }
    else {
        // The clip's own times stay unscaled, so the time is scaled instead: with factor 0.5, time
        // 4000 is checked as 2000. Repeating tracks do not use the factor.
        if (stretch)
            time *= stretchFactor;
        if (time < clipStart || time >= clipEnd)
            return nullptr;
        local = time - clipStart;
    }
    auto* instance = new SEkStoryboardTrackInstance;
    instance->source = source;
    instance->sourceGroupName = sourceGroupName;
    instance->sourceType = sourceType;
    instance->externalIndex = externalIndex;
    instance->cafLoopMode = cafLoopMode;
    instance->rect = rect;
    instance->roi = roi;
    instance->blendingMode = blendingMode;
    instance->disableAntiAliasing = disableAntiAliasing;
    instance->textLayout = textLayout.get();
    instance->captionConstraint = captionConstraint;
    instance->glyph = glyph;
    instance->localTime = local;
    instance->opacity = description->opacityFactor;
    // Transforms run on the clip's local time, but the caption window is checked against time
    // itself, which does not restart with the clip.
    applyTransforms(transformPlans, local, time, vars, captionWindow, instance->transform,
                    instance->opacity);
    // The first pattern the caption window lets through wins; later ones are ignored.
    for (const auto& pattern : effects[AlphaPatterns]) {
        if (passesCaptionWindow(*pattern, time, captionWindow)) {
            instance->alpha = alphaSourcesOf(pattern.get(), vars);
            break;
        }
    }
    instance->filters = pointersOf(effects[Filters]);
    return instance;
}

bool SEkStoryboardTrackGroup::addEffect(std::unique_ptr<SEkStoryboardEffectInfo>& effect)
{
    const SEkStoryboardEffectDesc& type = *effect->type;
    if (type.category == SEkStoryboardEffectDesc::SceneElement2D &&
        type.kind == SEkStoryboardTrack::Transforms) {
        transformPlans.emplace_back(effect.get());
        return fileEffect(effect, transforms);
    }
    if (type.category == SEkStoryboardEffectDesc::SceneElement2D &&
        type.kind == SEkStoryboardTrack::AlphaPatterns) {
        // A group has room for one pattern. A second one is refused and stays with the caller.
        if (alphaPattern) {
            ekCritical() << "You can't have more than one effect " << type.name;
            return false;
        }
        alphaPattern = std::move(effect);
        return true;
    }
    if (type.category == SEkStoryboardEffectDesc::Filter)
        return fileEffect(effect, filters);
    return refuseCategory(*effect);
}

void SEkStoryboardTrackGroup::instantiateChildren(double time, double stretchFactor,
                                                  const CEkExpressionVarCtx* vars,
                                                  const SEkStoryboardCaptionWindow* captionWindow,
                                                  SEkStoryboardInstanceList& out) const
{
    for (const SEkStoryboardEntry& child : children)
        appendInstance(child, time, stretchFactor, vars, captionWindow, true, out);
}

SEkStoryboardGroupInstance*
SEkStoryboardTrackGroup::instantiate(double time, double stretchFactor,
                                     const CEkExpressionVarCtx* vars,
                                     const SEkStoryboardCaptionWindow* captionWindow) const
{
    auto* instance = new SEkStoryboardGroupInstance;
    instance->disableAntiAliasing = disableAntiAliasing;
    instance->filters = pointersOf(filters);
    // The children get the unscaled time because each track applies the stretch itself; scaling
    // here as well would count it twice.
    instantiateChildren(time, stretchFactor, vars, captionWindow, instance->children);
    instance->time = stretch ? time * stretchFactor : time;
    // The null window lets all of the group's transforms apply, whatever their caption role.
    applyTransforms(transformPlans, time, time, vars, nullptr, instance->transform,
                    instance->opacity);
    instance->alpha = alphaSourcesOf(alphaPattern.get(), vars);
    return instance;
}

// Appends what can be seen at time to out, keeping what is already there. The order of the steps
// matters: flatten moves the placement of dissolved groups into their tracks, and prune then
// compares those tracks with the scene.
void SEkStoryboardDescription::instantiate(double time,
                                           const SEkStoryboardCaptionWindow* captionWindow,
                                           float opacity, double stretchFactor,
                                           const CEkExpressionVarCtx* vars,
                                           SEkStoryboardInstanceList& out)
{
    if (isEmpty())
        return;
    // Must be set before the entries are instantiated, since each track reads it from the
    // description. It is shared state, so two calls on one description must not run at the same
    // time.
    opacityFactor = opacity;
    SEkStoryboardInstanceList instances;
    for (const SEkStoryboardEntry& entry : entries)
        appendInstance(entry, time, stretchFactor, vars, captionWindow, false, instances);
    flatten(instances);
    prune(instances, sceneRect, captionWindow != nullptr);
    for (SEkStoryboardInstanceEntry& instance : instances)
        out.push_back(std::move(instance));
}

// Null when the description has no wipe source; otherwise the caller owns the result.
SEkStoryboardTrackInstance*
SEkStoryboardDescription::instantiateWipeSource(double time, const CEkExpressionVarCtx* vars) const
{
    return hasWipeSource ? wipeInstance(wipeSourceTransforms, time, vars) : nullptr;
}

SEkStoryboardTrackInstance*
SEkStoryboardDescription::instantiateWipeDestination(double time,
                                                     const CEkExpressionVarCtx* vars) const
{
    return hasWipeDestination ? wipeInstance(wipeDestinationTransforms, time, vars) : nullptr;
}

void SEkStoryboardDescription::collectCafSources(std::vector<SEkStoryboardCafSourceInfo>& out) const
{
    collectCaf(entries, out);
}
