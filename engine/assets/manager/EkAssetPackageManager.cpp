#include "engine/assets/manager/EkAssetPackageManager.h"

#include "engine/assets/packages/EkARSceneAssetPackage.h"
#include "engine/assets/packages/EkCaptionAssetPackages.h"
#include "engine/assets/packages/EkCaptureSceneAssetPackage.h"
#include "engine/assets/packages/EkCompoundCaptionAssetPackage.h"
#include "engine/assets/packages/EkFaceAssetPackages.h"
#include "engine/assets/packages/EkStickerAssetPackages.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/assets/packages/EkVideoFxAssetPackage.h"
#include "engine/assets/packages/EkVideoTransitionAssetPackage.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDirIterator.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/io/files/EkStandardLocations.h"

#include <unistd.h>

namespace T = EkAssetPackageType;

CEkString EkAssetPackageIdFromPath(const CEkString& path)
{
    int slash = path.lastIndexOf(CEkChar('/'));
    if (slash < 0)
        slash = path.lastIndexOf(CEkChar('\\'));
    if (slash < 0)
        return CEkString();
    CEkString name = path.mid(slash + 1);
    const int dot = name.indexOf(CEkChar('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return CEkString();
    return CEkUuid(name).toString().mid(1, 36);
}

CEkString EkWithoutTrailingSeparators(CEkString path)
{
    while (path.endsWith(CEkChar('/')) || path.endsWith(CEkChar('\\')))
        path.chop(1);
    return path;
}

CEkAssetPackageManager::CEkAssetPackageManager()
    : m_installRoot(EkWritableLocation(EkAppDataLocation) +
                    CEkLatin1String("/.corvidsdk/assetpackage")),
      // Unpacking is staged per process: two editors installing the same
      // package at once would otherwise unpack over each other.
      m_tempRoot(EkWritableLocation(EkTempLocation) +
                 CEkLatin1String("/.corvidsdk/tmpassetpackage/") +
                 CEkString::number(int(getpid())))
{
}

template <class Package>
Package* CEkAssetPackageManager::typed(const CEkString& id, int32_t assetType)
{
    return static_cast<Package*>(GetAssetPackageByUuid(CEkUuid(id), assetType));
}

CEkAssetPackage* CEkAssetPackageManager::GetAssetPackageByUuid(const CEkUuid& id,
                                                               int32_t assetType, int32_t* error)
{
    if (error)
        *error = EkAssetPackageResult::Ok;
    if (assetType < 0 || assetType >= T::Count) {
        ekCritical("assetType is out of range in GetAssetPackageByUuid");
        if (error)
            *error = EkAssetPackageResult::AssetTypeError;
        return nullptr;
    }
    scan(assetType);
    const auto found = m_packages.find(id);
    if (found == m_packages.end()) {
        if (error)
            *error = EkAssetPackageResult::NotInstalled;
        return nullptr;
    }
    CEkAssetPackage* package = found->second;
    if (package->assetType() != assetType) {
        CEkMessageLogger().critical() << "asset package " << id.toString() << " is not of type "
                                      << assetType;
        if (error)
            *error = EkAssetPackageResult::AssetTypeError;
        return nullptr;
    }
    // A template uses the effects and AR scenes it brought along.
    if (assetType == T::Template) {
        scan(T::VideoFx);
        scan(T::ARScene);
    }
    return package;
}

CEkVideoFxAssetPackage* CEkAssetPackageManager::getVideoFxPackage(const CEkString& id)
{
    return typed<CEkVideoFxAssetPackage>(id, T::VideoFx);
}

CEkVideoTransitionAssetPackage*
CEkAssetPackageManager::getVideoTransitionPackage(const CEkString& id)
{
    return typed<CEkVideoTransitionAssetPackage>(id, T::VideoTransition);
}

CEkCaptionStyleAssetPackage* CEkAssetPackageManager::getCaptionStylePackage(const CEkString& id)
{
    return typed<CEkCaptionStyleAssetPackage>(id, T::CaptionStyle);
}

CEkAnimatedStickerAssetPackage*
CEkAssetPackageManager::getAnimatedStickerPackage(const CEkString& id)
{
    return typed<CEkAnimatedStickerAssetPackage>(id, T::AnimatedSticker);
}

CEkThemeAssetPackage* CEkAssetPackageManager::getThemePackage(const CEkString& id)
{
    return typed<CEkThemeAssetPackage>(id, T::Theme);
}

CEkCaptureSceneAssetPackage* CEkAssetPackageManager::getCaptureScenePackage(const CEkString& id)
{
    return typed<CEkCaptureSceneAssetPackage>(id, T::CaptureScene);
}

CEkCompoundCaptionAssetPackage*
CEkAssetPackageManager::getCompoundCaptionPackage(const CEkString& id)
{
    return typed<CEkCompoundCaptionAssetPackage>(id, T::CompoundCaption);
}

CEkCaptionContextAssetPackage*
CEkAssetPackageManager::getCaptionContextPackage(const CEkString& id)
{
    return typed<CEkCaptionContextAssetPackage>(id, T::CaptionContext);
}

CEkCaptionRendererAssetPackage*
CEkAssetPackageManager::getCaptionRendererPackage(const CEkString& id)
{
    return typed<CEkCaptionRendererAssetPackage>(id, T::CaptionRenderer);
}

CEkCaptionAnimationAssetPackage*
CEkAssetPackageManager::getCaptionAnimationPackage(const CEkString& id)
{
    return typed<CEkCaptionAnimationAssetPackage>(id, T::CaptionAnimation);
}

CEkCaptionInOutAnimationAssetPackage*
CEkAssetPackageManager::getCaptionInAnimationPackage(const CEkString& id)
{
    return typed<CEkCaptionInOutAnimationAssetPackage>(id, T::CaptionInAnimation);
}

CEkCaptionInOutAnimationAssetPackage*
CEkAssetPackageManager::getCaptionOutAnimationPackage(const CEkString& id)
{
    return typed<CEkCaptionInOutAnimationAssetPackage>(id, T::CaptionOutAnimation);
}

CEkAnimatedStickerAnimationAssetPackage*
CEkAssetPackageManager::getAnimatedStickerAnimationPackage(const CEkString& id)
{
    return typed<CEkAnimatedStickerAnimationAssetPackage>(id, T::AnimatedStickerAnimation);
}

CEkAnimatedStickerInOutAnimationAssetPackage*
CEkAssetPackageManager::getAnimatedStickerInAnimationPackage(const CEkString& id)
{
    return typed<CEkAnimatedStickerInOutAnimationAssetPackage>(id,
                                                               T::AnimatedStickerInAnimation);
}

CEkAnimatedStickerInOutAnimationAssetPackage*
CEkAssetPackageManager::getAnimatedStickerOutAnimationPackage(const CEkString& id)
{
    return typed<CEkAnimatedStickerInOutAnimationAssetPackage>(id,
                                                               T::AnimatedStickerOutAnimation);
}

CEkString CEkAssetPackageManager::getARSceneDescriptionPath(const CEkString& id,
                                                            uint32_t aspectFlag)
{
    return m_arSceneTable.path(id, aspectFlag);
}

CEkString CEkAssetPackageManager::getAvatarModelDescriptionPath(const CEkString& id,
                                                                uint32_t aspectFlag)
{
    return m_avatarModelTable.path(id, aspectFlag);
}

CEkString CEkAssetPackageManager::getAvatarMaterialDescriptionPath(const CEkString& id,
                                                                   uint32_t aspectFlag)
{
    return m_avatarMaterialTable.path(id, aspectFlag);
}

CEkString CEkAssetPackageManager::getMakeupDescriptionPath(const CEkString& id,
                                                           uint32_t aspectFlag)
{
    return m_makeupTable.path(id, aspectFlag);
}

bool CEkAssetPackageManager::getVideoFxDescription(const CEkString& id, uint32_t aspectFlag,
                                                   CEkString* path, CEkString* effectName)
{
    return m_videoFxTable.describe(id, aspectFlag, path, effectName);
}

void CEkAssetPackageManager::scan(int32_t assetType)
{
    if (m_scanned[size_t(assetType)])
        return;
    m_scanned[size_t(assetType)] = true;
    const CEkString typeFolder = m_installRoot + CEkChar('/') + EkAssetTypeName(assetType);
    if (!EkDirExists(typeFolder))
        return;
    CEkDirIterator folders(typeFolder, CEkDirIterator::Dirs | CEkDirIterator::NoDotAndDotDot);
    while (folders.hasNext()) {
        folders.next();
        const CEkString folder = EkWithoutTrailingSeparators(folders.fileInfo().absoluteFilePath());
        const CEkString idText = EkAssetPackageIdFromPath(folder);
        if (idText.isEmpty())
            continue;
        CEkAssetPackage* package =
            EkCreateAssetPackage(assetType, EkAssetPackageStatus::Ready, CEkUuid(idText), idText);
        if (package->load(folder) != EkAssetPackageResult::Ok) {
            delete package;
            continue;
        }
        package->setDirectory(folder);
        const auto registered = m_packages.find(package->id());
        if (registered != m_packages.end()) {
            if (registered->second->version() >= package->version()) {
                delete package;
                continue;
            }
            dropPackage(registered->second);
        }
        registerPackage(package);
    }
}

bool CEkAssetPackageManager::registerPackage(CEkAssetPackage* package)
{
    if (!m_packages.emplace(package->id(), package).second)
        return false;
    m_packagesByType[size_t(package->assetType())].emplace(package->id(), package);
    package->setManager(this);
    if (package->status() == EkAssetPackageStatus::Ready)
        describe(*package);
    return true;
}

void CEkAssetPackageManager::unregisterPackage(CEkAssetPackage* package)
{
    m_packages.erase(package->id());
    m_packagesByType[size_t(package->assetType())].erase(package->id());
    if (CEkAssetDescriptionTable* table = tableOf(package->assetType()))
        table->remove(package->id());
}

void CEkAssetPackageManager::dropPackage(CEkAssetPackage* package)
{
    unregisterPackage(package);
    delete package;
}

CEkAssetDescriptionTable* CEkAssetPackageManager::tableOf(int32_t assetType)
{
    switch (assetType) {
    case T::VideoFx:
        return &m_videoFxTable;
    case T::ARScene:
        return &m_arSceneTable;
    case T::AvatarModel:
        return &m_avatarModelTable;
    case T::AvatarMaterial:
        return &m_avatarMaterialTable;
    case T::Makeup:
        return &m_makeupTable;
    default:
        return nullptr;
    }
}

void CEkAssetPackageManager::describe(const CEkAssetPackage& package)
{
    CEkAssetDescriptionTable* table = tableOf(package.assetType());
    if (!table)
        return;
    switch (package.assetType()) {
    case T::VideoFx: {
        const auto& fx = static_cast<const CEkVideoFxAssetPackage&>(package);
        table->insert(fx.id(), fx.effectName(),
                      [&](uint32_t flag) { return fx.descriptionFilePath(flag); });
        break;
    }
    case T::ARScene: {
        const auto& scene = static_cast<const CEkARSceneAssetPackage&>(package);
        table->insert(scene.id(), CEkString(),
                      [&](uint32_t flag) { return scene.descriptionFilePath(flag); });
        break;
    }
    case T::AvatarModel: {
        const auto& model = static_cast<const CEkAvatarModelAssetPackage&>(package);
        table->insert(model.id(), CEkString(),
                      [&](uint32_t flag) { return model.descriptionFilePath(flag); });
        break;
    }
    case T::AvatarMaterial: {
        const auto& material = static_cast<const CEkAvatarMaterialAssetPackage&>(package);
        table->insert(material.id(), CEkString(),
                      [&](uint32_t) { return material.materialFilePath(); });
        break;
    }
    case T::Makeup: {
        const auto& makeup = static_cast<const CEkMakeupAssetPackage&>(package);
        table->insert(makeup.id(), CEkString(),
                      [&](uint32_t flag) { return makeup.descriptionFilePath(flag); });
        break;
    }
    }
}
