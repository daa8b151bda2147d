/*
 * Bridges installed video effect packages and effect instances. Creation looks the package up,
 * refuses it unless it is usable and names an inner effect, then copies its settings onto a new
 * instance of that effect. A later change of aspect ratio rewrites only the description file, so
 * the instance and its other parameters stay. The storyboard test reads back the same "Description
 * File" parameter that the other two functions write.
 */
#include "engine/project/EkPackagedVideoFx.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <string>

CEkAppFxInstance* EkCreatePackagedVideoFxInstance(IEkProjectContext* context,
                                                  const CEkString& packageId, uint32_t aspectFlag)
{
    const std::string id = packageId.toUtf8().constData();
    const IEkVideoFxAssetPackage* package = context->getVideoFxPackage(packageId);
    if (!package) {
        ekCritical("Invalid asset package id %s", id.c_str());
        return nullptr;
    }
    if (!package->isUsable()) {
        ekCritical("Packaged Video FX %s was not in an usable status!", id.c_str());
        return nullptr;
    }
    const CEkString innerName = package->innerFxName();
    if (innerName.isEmpty()) {
        ekCritical("Packaged Video FX %s was not in an valid fx!", id.c_str());
        return nullptr;
    }
    CEkAppFxInstance* instance = context->createVideoAppFxInstance(innerName);
    if (!instance)
        return nullptr;
    const bool noBackground = package->noBackground();
    instance->setStringVal("Description File", package->descriptionFilePath(aspectFlag));
    instance->setBooleanVal("No Background", noBackground);
    // Only the 3D storyboard gets a colour: black, with alpha 0 when the package declares no
    // background and 1 otherwise.
    if (innerName == CEkString("Storyboard 3D"))
        instance->setColorVal("Background Color", {0.0f, 0.0f, 0.0f, noBackground ? 0.0f : 1.0f});
    return instance;
}

bool EkIsPackagedStoryboard(const CEkAppFxInstance* instance, bool allow3D)
{
    if (!instance)
        return false;
    const CEkByteArray name = instance->getDescriptor()->getName();
    if (name != CEkByteArray("Storyboard") && !(allow3D && name == CEkByteArray("Storyboard 3D")))
        return false;
    // The name alone is not enough: a storyboard set up through "Description String" with no
    // description file answers false.
    return !instance->getStringVal("Description File").isEmpty();
}

void EkApplyPackagedFxAspectRatio(CEkAppFxInstance* instance, IEkProjectContext* context,
                                  const CEkString& packageId, uint32_t aspectFlag)
{
    const IEkVideoFxAssetPackage* package = context->getVideoFxPackage(packageId);
    // A missing or unusable package leaves the instance with the description file it already had.
    if (!package || !package->isUsable())
        return;
    instance->setStringVal("Description File", package->descriptionFilePath(aspectFlag));
}
