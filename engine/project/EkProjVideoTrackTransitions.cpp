// The video track's transitions set by built-in name or by package.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <string>

namespace {

// The package id that asks for the applied theme's transition.
const char* const kThemeTransition = "theme";

} // namespace

// A cut can take a transition only where a clip follows and the two clips touch. An out point of
// 4000000 followed by an in point of 4000000 passes; a next in point of 5000000 leaves a gap,
// which is logged and refused.
bool CEkProjVideoTrack::checkCutPoint(int sourceClipIndex) const
{
    // Has to come first, since the comparison below reads the clip at sourceClipIndex + 1.
    if (!hasClipAfter(sourceClipIndex))
        return false;
    if (getClipByIndex(sourceClipIndex)->getOutPoint() !=
        getClipByIndex(sourceClipIndex + 1)->getInPoint()) {
        ekCritical("This is not a valid cut point!");
        return false;
    }
    return true;
}

// The step both setters end in: it clears the cut, then wraps the instance, if there is one, in a
// new transition. The returned pointer carries no reference for the caller, while a transition
// handed back through out carries one that the caller must release.
CEkProjVideoTransition* CEkProjVideoTrack::replaceTransition(int sourceClipIndex,
                                                             CEkAppFxInstance* instance,
                                                             int32_t sourceKind, int32_t role,
                                                             CEkProjVideoTransition** out)
{
    // Runs for a null instance too, which is how an empty name or id clears the cut.
    removeTransitionAfter(sourceClipIndex);
    CEkProjVideoTransition* added = nullptr;
    if (instance) {
        // This reference ends with the block; from then on the returned pointer relies on the
        // track keeping the stored transition.
        CEkProjRef<CEkProjVideoTransition> transition(new CEkProjVideoTransition(
            this, sourceClipIndex, instance, context(), sourceKind, role));
        storeTransition(sourceClipIndex, transition.get());
        added = transition.get();
    }
    // With no new transition the caller's pointer is set to null rather than left as it was.
    if (out) {
        if (added)
            added->addRef();
        *out = added;
    }
    return added;
}

// An empty name removes the transition and still succeeds. On a false return replaceTransition has
// not run, so *transition is not written.
bool CEkProjVideoTrack::setBuiltinTransition(int sourceClipIndex, const CEkString& name,
                                             CEkProjVideoTransition** transition)
{
    if (!isAttached() || !checkCutPoint(sourceClipIndex))
        return false;
    notifyTimelineChanged(getTimeline());
    CEkAppFxInstance* instance = nullptr;
    // The effect is created before the old transition is removed, so an unknown name leaves the
    // cut as it was.
    if (!name.isEmpty() && !(instance = createVideoFxInstance(name)))
        return false;
    // Byte for byte: "fade" is a transition the user chose.
    const int32_t role = name == CEkString("Fade") ? CEkProjVideoTransition::DefaultRole
                                                   : CEkProjVideoTransition::UserRole;
    replaceTransition(sourceClipIndex, instance, EkBuiltinFxSource, role, transition);
    return true;
}

bool CEkProjVideoTrack::setPackagedTransition(int sourceClipIndex, const CEkString& packageId,
                                              CEkProjVideoTransition** transition)
{
    if (!isAttached() || !checkCutPoint(sourceClipIndex))
        return false;
    notifyTimelineChanged(getTimeline());
    // The applied theme's transition for the cut; where the theme gives none
    // (or none is applied) the cut is left without one.
    if (packageId.isEmpty() || packageId == CEkString(kThemeTransition)) {
        // A null instance still ends in success with a bare cut, unlike an unknown package id,
        // which fails below.
        CEkAppFxInstance* instance =
            packageId.isEmpty() ? nullptr : createThemeTransitionFx(sourceClipIndex);
        replaceTransition(sourceClipIndex, instance, EkPackagedFxSource,
                          instance ? CEkProjVideoTransition::ThemeRole
                                   : CEkProjVideoTransition::UserRole,
                          transition);
        return true;
    }
    CEkAppFxInstance* instance = createPackagedTransitionFx(packageId);
    if (!instance)
        return false;
    // The instance is not null here, so added is not null either and needs no check.
    CEkProjVideoTransition* added = replaceTransition(sourceClipIndex, instance, EkPackagedFxSource,
                                                      CEkProjVideoTransition::UserRole, transition);
    added->setPackageId(packageId);
    // Sets the package's files for the timeline's aspect ratio and builds
    // the storyboard sub-effects.
    added->onTimelineAspectRatioChanged(getTimeline()->getAspectRatioFlag());
    return true;
}

// The package only decides which of two built-in storyboard effects is created; its id is attached
// later by setPackagedTransition.
CEkAppFxInstance* CEkProjVideoTrack::createPackagedTransitionFx(const CEkString& packageId)
{
    // Copied because toUtf8() returns a temporary, whose bytes would be gone by the time a message
    // is logged.
    const std::string id = packageId.toUtf8().constData();
    const IEkVideoTransitionAssetPackage* package = context()->getVideoTransitionPackage(packageId);
    if (!package) {
        ekCritical("Invalid video transition package id %s", id.c_str());
        return nullptr;
    }
    if (!package->isUsable()) {
        ekCritical("Packaged video transiion %s was not in an usable status!", id.c_str());
        return nullptr;
    }
    return createVideoFxInstance(CEkString(package->is3D() ? "Storyboard 3D" : "Storyboard Wipe"));
}

CEkAppFxInstance* CEkProjVideoTrack::createThemeTransitionFx(int sourceClipIndex)
{
    const CEkProjTimeline* timeline = getTimeline();
    const std::unique_ptr<CEkProjTheme> theme =
        timeline->findThemePackage(timeline->getThemePackageId());
    CEkAppFxInstance* instance = nullptr;
    CEkString name;
    // The second argument is the number of cuts: 4 clips give 3, with source indexes 0 to 2.
    // Without a theme the instance stays null.
    if (theme)
        theme->createTransition(sourceClipIndex, getClipCount() - 1, &instance, &name);
    return instance;
}
