/*
 * Builds the description of a modular caption out of context, renderer and animation packages, and
 * keeps the animation times that shape it. The times live as parameters on the effect instance;
 * changing one clamps it and rebuilds the description. Changing a package builds with a trial set
 * of ids, and the set replaces m_packageIds only once the build has succeeded. The build first
 * fits the times to the caption's duration, then collects fragments for the inside and the outside
 * of the text track, and finally inserts them into the context's or the default description.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/captions/EkCaptionAnimation.h"
#include "engine/project/captions/EkCaptionPackages.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/captions/EkProjCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkCaptionDescEditing.h"

#include <algorithm>

namespace {

// The parts a modular description is assembled from.
struct SEkModularParts {
    CEkString inner;        // goes inside the text track
    CEkString outer;        // goes right after it
    CEkString lastFragment; // the last animation fragment re-timed
    // Overwritten by each animation added, so with both an in and an out animation it is the out
    // animation's report that supplies the karaoke mode.
    SEkCaptionRewriteReport lastReport;
    bool charAnimation = false;
    // Once one animation sets this it stays set, whatever a later one reports; hasKaraoke works
    // the same way.
    bool hasConstraint = false;
    bool hasKaraoke = false;
};

CEkStringHashMap textTrackAttributes(const SEkModularParts& parts, int32_t posterTime)
{
    // Keys are added only when they apply. An empty map tells the caller that the default
    // description needs no attribute edit.
    CEkStringHashMap map;
    if (parts.charAnimation)
        map["charAnimation"] = "1";
    if (parts.hasConstraint)
        map["hasConstraint"] = "1";
    if (parts.hasKaraoke) {
        map["hasKaraoke"] = "1";
        if (!parts.lastReport.karaokeMode.isEmpty())
            map["karaokeMode"] = parts.lastReport.karaokeMode;
    }
    // A zero poster time means there is no hint to give, and the attribute is left out.
    if (posterTime >= 1)
        map["posterTimeHint"] = CEkString::number(posterTime);
    return map;
}

// Inner goes before the first end of the text track, outer right after it.
CEkString insertAroundTextTrack(const CEkString& description, const CEkString& inner,
                                const CEkString& outer)
{
    // With nothing to insert the text is returned before the search, so a description without the
    // end tag is not reported in that case.
    if (inner.isEmpty() && outer.isEmpty())
        return description;
    const CEkString end("</textTrack>");
    const int at = description.indexOf(end);
    // Without an insertion point the description comes back unchanged, so the caption goes on
    // without its renderer and animation fragments.
    if (at < 0) {
        ekCritical("Failed to find text track xml insertion point!");
        return description;
    }
    CEkString result = description;
    // The later position is filled first, so that the earlier one stays valid. With the tag at
    // 100, outer goes in at 112 and inner then at 100; the other order would shift the tag by the
    // length of inner.
    result.insert(at + end.size(), outer);
    result.insert(at, inner);
    return result;
}

void logInvalid(const char* message, const CEkString& id)
{
    ekCritical("%s%s", message, id.toUtf8().constData());
}

} // namespace

int32_t CEkProjCaption::getModularCaptionAnimationPeriod() const
{
    return m_instance ? m_instance->getIntVal(EkCaptionParam::AnimPeriod) : 0;
}

int32_t CEkProjCaption::getModularCaptionInAnimationDuration() const
{
    return m_instance ? m_instance->getIntVal(EkCaptionParam::InDuration) : 0;
}

int32_t CEkProjCaption::getModularCaptionOutAnimationDuration() const
{
    return m_instance ? m_instance->getIntVal(EkCaptionParam::OutDuration) : 0;
}

void CEkProjCaption::setModularCaptionAnimationPeriod(int32_t milliseconds)
{
    if (!m_modular || !m_instance)
        return;
    // The result lies between 1 and the caption's duration: for 2000 ms, a request for 0 gives 1
    // and one for 5000 gives 2000.
    m_instance->setIntVal(EkCaptionParam::AnimPeriod,
                          std::min(getDurationMs(), std::max(milliseconds, 1)));
    rebuildModular();
}

void CEkProjCaption::setModularCaptionInAnimationDuration(int32_t milliseconds)
{
    if (!m_modular || !m_instance)
        return;
    // The in animation may take only what the out animation leaves: with 3000 ms and an out of
    // 1000, at most 2000. The out time is never shortened to make room.
    const int32_t limit = getDurationMs() - getModularCaptionOutAnimationDuration();
    m_instance->setIntVal(EkCaptionParam::InDuration, std::min(limit, std::max(milliseconds, 0)));
    rebuildModular();
}

void CEkProjCaption::setModularCaptionOutAnimationDuration(int32_t milliseconds)
{
    if (!m_modular || !m_instance)
        return;
    // The mirror of the in setter, so which of the two is set first decides which one is cut when
    // they do not fit together.
    const int32_t limit = getDurationMs() - getModularCaptionInAnimationDuration();
    m_instance->setIntVal(EkCaptionParam::OutDuration, std::min(limit, std::max(milliseconds, 0)));
    rebuildModular();
}

bool CEkProjCaption::applyModularCaptionContext(const CEkString& packageId)
{
    return applyModularPackage(ContextPackage, packageId,
                               "You can't apply caption context to a style caption!");
}

bool CEkProjCaption::applyModularCaptionAnimation(const CEkString& packageId)
{
    return applyModularPackage(AnimationPackage, packageId,
                               "You can't apply caption animation to a style caption!");
}

bool CEkProjCaption::applyModularCaptionInAnimation(const CEkString& packageId)
{
    return applyModularPackage(InAnimationPackage, packageId,
                               "You can't apply caption in animation to a style caption!");
}

bool CEkProjCaption::applyModularCaptionOutAnimation(const CEkString& packageId)
{
    return applyModularPackage(OutAnimationPackage, packageId,
                               "You can't apply caption out animation to a style caption!");
}

bool CEkProjCaption::applyModularPackage(int kind, const CEkString& id, const char* refusal)
{
    // The refusal text comes from the caller, so that the log names the kind of package that was
    // refused.
    if (!m_modular) {
        ekCritical("%s", refusal);
        return false;
    }
    if (!m_instance)
        return false;
    // Reapplying the current id succeeds without a rebuild. An empty id differs from a set one and
    // goes on to the build, which skips empty ids, so it removes the package.
    if (id == m_packageIds[kind])
        return true;
    return rebuildModularWith(kind, id);
}

bool CEkProjCaption::applyModularCaptionRenderer(const CEkString& packageId)
{
    if (!m_instance)
        return false;
    if (packageId == m_packageIds[RendererPackage])
        return true;
    // A modular caption builds the renderer into its own description; any other caption has to
    // have its style applied again with the new renderer.
    if (m_modular)
        return rebuildModularWith(RendererPackage, packageId);
    // The style would be applied without the renderer and the call answer
    // success: a renderer that cannot be had changes nothing.
    SEkCaptionPackageDescription renderer;
    if (!packageId.isEmpty() &&
        !loadPackageDescription(packageId, EkCaptionRendererAsset, &renderer)) {
        logInvalid("Invalid caption renderer package id ", packageId);
        return false;
    }
    // applyCaptionStyle receives only the style id, so the renderer id has to be in its member
    // before the call. The old id is kept to be put back if the style fails.
    const CEkString previous = std::exchange(m_packageIds[RendererPackage], packageId);
    if (applyCaptionStyle(m_styleId, true))
        return true;
    m_packageIds[RendererPackage] = previous;
    return false;
}

bool CEkProjCaption::rebuildModularWith(int kind, const CEkString& id)
{
    // The build works on a copy, so a package that cannot be loaded or read leaves the caption's
    // ids as they were.
    CEkString ids[PackageKindCount];
    std::copy(std::begin(m_packageIds), std::end(m_packageIds), std::begin(ids));
    // A kind of PackageKindCount or above replaces nothing, which rebuilds with the current ids.
    if (kind < PackageKindCount)
        ids[kind] = id;
    if (!buildModularDescription(ids[ContextPackage], ids[RendererPackage], ids[AnimationPackage],
                                 ids[InAnimationPackage], ids[OutAnimationPackage]))
        return false;
    std::copy(std::begin(ids), std::end(ids), std::begin(m_packageIds));
    return true;
}

void CEkProjCaption::fitAnimationDurations()
{
    // The instance is used without a check here; buildModularDescription tests it before calling.
    const int32_t duration = getDurationMs();
    if (duration < getModularCaptionAnimationPeriod())
        m_instance->setIntVal(EkCaptionParam::AnimPeriod, duration);
    const int32_t in = getModularCaptionInAnimationDuration();
    const int32_t out = getModularCaptionOutAnimationDuration();
    if (duration >= in + out)
        return;
    // Both times shrink by the same ratio: 1500 in and 1000 out on a 1000 ms caption give 0.4,
    // hence 600 and 400. The sum is above the duration at this point, so it is not zero for a
    // positive duration.
    const double x = double(duration) / double(in + out);
    // One millisecond is held back for the out animation, so an in time of 5000 with no out on
    // 2000 ms becomes 1999.
    const int32_t fittedIn = std::min(duration - 1, int32_t(x * in + 0.5));
    m_instance->setIntVal(EkCaptionParam::InDuration, fittedIn);
    // Capped by what the in time left, because rounding can push the sum over: 3 and 3 on 3 ms
    // would both round to 2, and the cap makes the out time 1.
    m_instance->setIntVal(EkCaptionParam::OutDuration,
                          std::min(duration - fittedIn, int32_t(x * out + 0.5)));
}

bool CEkProjCaption::buildModularDescription(const CEkString& contextId,
                                             const CEkString& rendererId,
                                             const CEkString& animationId, const CEkString& inId,
                                             const CEkString& outId)
{
    // A failure below returns before applyStyleDescription, so the description in use stays. The
    // fitted times are already stored by then and are not undone.
    if (!m_instance)
        return false;
    // Has to come before the timing is filled, since the getters below read back the fitted times.
    fitAnimationDurations();
    const CEkString root = getPackageRootDir();
    SEkAnimationTiming timing;
    timing.duration = getDurationMs();
    timing.period = getModularCaptionAnimationPeriod();
    timing.inDuration = getModularCaptionInAnimationDuration();
    timing.outDuration = getModularCaptionOutAnimationDuration();

    SEkModularParts parts;
    // One object serves all the loads in turn, so its contents must be used before the next
    // package is loaded.
    SEkCaptionPackageDescription package;
    if (!rendererId.isEmpty()) {
        if (!loadPackageDescription(rendererId, EkCaptionRendererAsset, &package)) {
            logInvalid("Invalid caption render package id ", rendererId);
            return false;
        }
        SEkCaptionRewriteReport report;
        parts.inner = EkRewriteRendererFragment(package.description,
                                                EkRelativePackageDir(package.directory, root),
                                                package.referenceFontHeight, &report);
        if (!EkCheckCaptionPackageRead(report, rendererId))
            return false;
    }
    // One animation: re-timed, and for in and out split into the tracks
    // that go after the text track and the rest that goes inside it.
    const auto addAnimation = [&](int32_t type, const CEkString& id, const char* invalid) {
        if (!loadPackageDescription(id, type, &package)) {
            logInvalid(invalid, id);
            return false;
        }
        // Set from the package just loaded, since the retiming needs each animation's own
        // reference duration; the rest of the timing is shared.
        timing.referenceDuration = package.referenceDuration;
        SEkCaptionRewriteReport report;
        const CEkString fragment = EkRetimeAnimationFragment(
            type, package.description, EkRelativePackageDir(package.directory, root), timing,
            &report, &parts.charAnimation);
        if (!EkCheckCaptionPackageRead(report, id))
            return false;
        parts.hasConstraint = parts.hasConstraint || report.hasConstraint;
        parts.hasKaraoke = parts.hasKaraoke || report.hasKaraoke;
        parts.lastReport = report;
        if (type == EkCaptionAnimationAsset) {
            parts.inner += fragment;
            return true;
        }
        CEkString outer;
        CEkString inner;
        EkSplitAnimationFragment(fragment, &outer, &inner);
        parts.outer += outer;
        parts.inner += inner.isEmpty() ? fragment : inner;
        return true;
    };
    // A whole animation takes precedence: while its id is set, the in and out ids are not loaded
    // at all.
    if (!animationId.isEmpty()) {
        if (!addAnimation(EkCaptionAnimationAsset, animationId,
                          "Invalid caption animation package id "))
            return false;
    }
    else {
        if (!inId.isEmpty() && !addAnimation(EkCaptionInAnimationAsset, inId,
                                             "Invalid caption animation in package id "))
            return false;
        if (!outId.isEmpty() && !addAnimation(EkCaptionOutAnimationAsset, outId,
                                              "Invalid caption animation out package id "))
            return false;
    }
    // The hint is the period of a whole animation or, failing that, the in time. An out animation
    // alone gives 0 and so no hint.
    const int32_t posterTime = !animationId.isEmpty() ? timing.period
                               : !inId.isEmpty()      ? timing.inDuration
                                                      : 0;
    const CEkStringHashMap attributes = textTrackAttributes(parts, posterTime);

    CEkString assembled;
    if (!contextId.isEmpty()) {
        if (!loadPackageDescription(contextId, EkCaptionContextAsset, &package)) {
            logInvalid("Invalid caption context package id ", contextId);
            return false;
        }
        if (!package.description.isEmpty()) {
            SEkCaptionRewriteReport report;
            assembled = EkRewriteContextDescription(package.description,
                                                    EkRelativePackageDir(package.directory, root),
                                                    attributes, &report);
            if (!EkCheckCaptionPackageRead(report, contextId))
                return false;
        }
    }
    // Reached with no context id, or when the context yields no text. The default description then
    // takes its place, and without one the build fails.
    if (assembled.isEmpty()) {
        assembled = getDefaultDescription();
        if (assembled.isEmpty())
            return false;
        // Needed on this path only: the context rewrite above was already given the attributes.
        if (!attributes.empty())
            assembled = EkCaptionDescSetTextTrackAttributes(assembled, attributes);
    }
    assembled = insertAroundTextTrack(assembled, parts.inner, parts.outer);
    // The directory is the package root because the fragments' directories were made relative to
    // it above.
    return applyStyleDescription(PackageStyle, CEkString(), assembled, root, true);
}

void CEkProjCaption::adjustAnimationToDuration()
{
    if (!m_instance)
        return;
    if (m_modular) {
        // The guard is held until the return, so it covers the whole rebuild, which fits the
        // animation times to the new duration.
        CEkCaptionReapplyGuard guard(this);
        rebuildModular();
        return;
    }
    // A caption that is not modular has no times to fit; only the duration in its description is
    // updated.
    storeDescription(EkCaptionDescSetDuration(description(), getDurationMs()));
}
