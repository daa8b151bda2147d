/*
 * Puts video effects on a clip's ordinary and raw chains, and manages its positioner and theme
 * effects. Each append call passes the current length of its chain as the index to the matching
 * insert call, which checks the name and the attachment, makes an engine instance, wraps it in a
 * CEkProjVideoFx and hands that to insertFx. Failures end before insertFx, so the chain is then
 * unchanged. The positioner has an enable switch of its own, separate from the effect.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkPackagedVideoFx.h"
#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <mutex>

namespace {

constexpr int kAspectRatioIndexCount = 11;

} // namespace

bool CEkProjVideoClip::insertFx(CEkProjVideoFx* fx, int index, bool raw, CEkProjVideoFx** out)
{
    // Holds the creator's reference on the new effect. With an out pointer, take() passes that
    // reference to the caller; otherwise it is dropped on return.
    CEkProjRef<CEkProjVideoFx> owned(fx);
    insertFxInternal(fx, index, raw, true);
    if (out)
        *out = owned.take();
    return true;
}

bool CEkProjVideoClip::insertBuiltinFx(const CEkString& name, int index, bool raw,
                                       CEkProjVideoFx** out)
{
    if (name.isEmpty() || !isAttached())
        return false;
    CEkAppFxInstance* instance = createVideoFxInstance(name);
    if (!instance)
        return false;
    return insertFx(new CEkProjVideoFx(this, EkBuiltinFxSource, instance, context()), index, raw,
                    out);
}

bool CEkProjVideoClip::appendBuiltinFx(const CEkString& name, CEkProjVideoFx** fx)
{
    // With three effects at indices 0 to 2, the index passed is 3, just past the last one.
    return insertBuiltinFx(name, getVideoFxCount(), false, fx);
}

bool CEkProjVideoClip::appendRawBuiltinFx(const CEkString& name, CEkProjVideoFx** fx)
{
    return insertBuiltinFx(name, getRawVideoFxCount(), true, fx);
}

CEkProjVideoFx* CEkProjVideoClip::createPackagedFx(const CEkString& packageId)
{
    const CEkProjTimeline* timeline = getOwningTimeline();
    // Without an owning timeline the instance is made for aspect flag 1.
    const uint32_t aspectFlag = timeline ? timeline->getAspectRatioFlag() : 1;
    CEkAppFxInstance* instance = EkCreatePackagedVideoFxInstance(context(), packageId, aspectFlag);
    if (!instance)
        return nullptr;
    CEkProjVideoFx* fx = new CEkProjVideoFx(this, EkPackagedFxSource, instance, context());
    fx->setPackageId(packageId);
    // Every variant up front, so that the engine's aspect ratio can switch
    // files without the package manager.
    std::map<int64_t, CEkString> files;
    const IEkVideoFxAssetPackage* package = context()->getVideoFxPackage(packageId);
    // The keys are the aspect ratio indices 0 to 10, not the flags; the flag serves only to ask
    // the package for the path.
    for (int index = 0; index < kAspectRatioIndexCount; ++index)
        files[index] = package->descriptionFilePath(EkAspectRatioIndexToFlag(index));
    fx->setDescriptionFiles(std::move(files));
    return fx;
}

bool CEkProjVideoClip::insertPackagedFx(const CEkString& packageId, int index, bool raw,
                                        CEkProjVideoFx** out)
{
    if (packageId.isEmpty() || !isAttached())
        return false;
    CEkProjVideoFx* fx = createPackagedFx(packageId);
    return fx && insertFx(fx, index, raw, out);
}

bool CEkProjVideoClip::appendPackagedFx(const CEkString& packageId, CEkProjVideoFx** fx)
{
    return insertPackagedFx(packageId, getVideoFxCount(), false, fx);
}

bool CEkProjVideoClip::appendRawPackagedFx(const CEkString& packageId, CEkProjVideoFx** fx)
{
    return insertPackagedFx(packageId, getRawVideoFxCount(), true, fx);
}

bool CEkProjVideoClip::removeRawFx(int index)
{
    return removeFx(index, true, true);
}

CEkProjVideoFx* CEkProjVideoClip::getPositionerFx()
{
    return isAttached() ? positionerFx() : nullptr;
}

void CEkProjVideoClip::enablePositionerFx(bool enabled)
{
    // Fetching the effect creates it if needed, even when the call is switching it off. On a
    // detached clip the switch keeps its value.
    if (!getPositionerFx())
        return;
    writeLocked(m_positionerEnabled, enabled);
}

bool CEkProjVideoClip::isPositionerFxEnabled() const
{
    return readLocked(m_positionerEnabled);
}

void CEkProjVideoClip::applyThemeFx(const CEkProjTheme& theme, int count, int position)
{
    if (!isAttached())
        return;
    // The role is read once, so both tests see the same value. Any role other than title or
    // trailer takes the last branch, the only one that uses count and position.
    const int32_t role = getThemeRole();
    addThemeFx(role == ThemeTitle     ? theme.createPartFx(theme.title())
               : role == ThemeTrailer ? theme.createPartFx(theme.trailer())
                                      : theme.createClipFx(count, position));
}
