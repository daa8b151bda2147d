#include "engine/assets/manager/EkAssetPackageManager.h"

#include "engine/assets/manager/EkAssetPackageEvents.h"
#include "engine/assets/manager/EkAssetPackageManagerWorker.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkMakePath.h"

namespace {

namespace R = EkAssetPackageResult;

// Every failed installation names its package file once.
int32_t reportOutcome(const CEkString& packagePath, int32_t result)
{
    if (result != R::Ok && result != R::InstallQueued && result != R::AlreadyInstalled)
        CEkMessageLogger().critical()
            << "Failed to install asset package " << packagePath << " (error " << result << ")";
    return result;
}

} // namespace

CEkAssetPackageManager::~CEkAssetPackageManager()
{
    if (m_worker) {
        m_worker->deleteLater();
        m_workerThread->quit();
        m_workerThread->wait(CEkSyncEvent::kWaitForever);
        delete m_workerThread;
    }
    for (auto& entry : m_packages)
        delete entry.second;
}

void CEkAssetPackageManager::setSyncResult(const CEkString& extractedDir, int32_t result)
{
    m_syncResultDir = extractedDir;
    m_syncResultCode = result;
}

void CEkAssetPackageManager::ensureWorker()
{
    if (m_worker)
        return;
    m_worker = new CEkAssetPackageManagerWorker(this);
    m_workerThread = new CEkThread;
    m_workerThread->setObjectName(CEkString(CEkLatin1String("Asset Package Worker")));
    m_worker->moveToThread(m_workerThread);
    m_workerThread->start(EkInheritPriority);
}

int32_t CEkAssetPackageManager::installAssetPackage(const CEkString& packagePath,
                                                    int32_t assetType, bool synchronous,
                                                    CEkString* idOut,
                                                    const SEkTemplateInnerAsset* innerAsset)
{
    if (idOut)
        idOut->clear();
    if (assetType < 0 || assetType >= EkAssetPackageType::Count) {
        ekCritical("assetType is out of range");
        return reportOutcome(packagePath, R::AssetTypeError);
    }
    const CEkString idText = EkAssetPackageIdFromPath(packagePath);
    if (idText.isEmpty())
        return reportOutcome(packagePath, R::NoPackageId);
    if (idOut)
        *idOut = idText;
    const CEkUuid id(idText);

    int32_t lookupError = R::Ok;
    if (CEkAssetPackage* installed = GetAssetPackageByUuid(id, assetType, &lookupError)) {
        if (installed->status() == EkAssetPackageStatus::Installing)
            return R::Busy;
        if (innerAsset) {
            ensureWorker();
            CEkObject::postEvent(m_worker, new CEkTemplateInnerAssetAlreadyInstalledEvent(
                                               packagePath, id, assetType, *innerAsset));
        }
        return R::AlreadyInstalled;
    }
    // The id belongs to a package of another type: installing it would move
    // its folder into place under a registration that can never be made.
    if (lookupError == R::AssetTypeError)
        return reportOutcome(packagePath, R::AssetTypeError);

    ensureWorker();
    CEkAssetPackage* package =
        EkCreateAssetPackage(assetType, EkAssetPackageStatus::Installing, id, idText);
    if (!package) {
        ekCritical("failed to Create AssetPackage By Type");
        return reportOutcome(packagePath, R::AssetTypeError);
    }
    registerPackage(package);

    if (synchronous && assetType != EkAssetPackageType::Template) {
        m_syncResultDir.clear();
        m_syncResultCode = 0;
        CEkSyncEvent answered;
        CEkObject::postEvent(m_worker, new CEkExtractAssetPackageEvent(
                                           EkExtractAssetPackageEventType, &answered, packagePath,
                                           id, assetType, SEkTemplateInnerAsset()));
        answered.wait(CEkSyncEvent::kWaitForever);
        if (m_syncResultCode != R::Ok) {
            dropPackage(package);
            return reportOutcome(packagePath, m_syncResultCode);
        }
        return reportOutcome(packagePath, finishInstallation(package, m_syncResultDir));
    }
    CEkObject::postEvent(m_worker,
                         new CEkExtractAssetPackageEvent(
                             EkExtractAssetPackageEventType, nullptr, packagePath, id, assetType,
                             innerAsset ? *innerAsset : SEkTemplateInnerAsset()));
    return R::InstallQueued;
}

int32_t CEkAssetPackageManager::finishInstallation(CEkAssetPackage* package,
                                                   const CEkString& extractedDir)
{
    int32_t result = package->load(extractedDir);
    const CEkString typeFolder =
        m_installRoot + CEkChar('/') + EkAssetTypeName(package->assetType());
    const CEkString target = typeFolder + CEkChar('/') + package->idString();
    if (result == R::Ok && !EkMakePath(typeFolder))
        result = R::FileError;
    if (result == R::Ok) {
        if (CEkFile::exists(target) && !CEkDir::removeRecursively(target))
            CEkMessageLogger().critical()
                << "Failed to remove old asset package directory " << target;
        if (!CEkFile::rename(extractedDir, target)) {
            CEkMessageLogger().critical() << "Failed to rename extracted asset package directory "
                                          << extractedDir << " to " << target;
            result = R::FileError;
        }
    }
    if (result == R::Ok) {
        package->setDirectory(target);
        package->setStatus(EkAssetPackageStatus::Ready);
        describe(*package);
    } else {
        dropPackage(package);
    }
    if (CEkFile::exists(extractedDir))
        CEkDir::removeRecursively(extractedDir);
    return result;
}

void CEkAssetPackageManager::onEvent(CEkEvent* event)
{
    if (event->type() == EkExtractAssetPackageEventType) {
        completeInstallation(static_cast<const CEkExtractAssetPackageCompletionEvent&>(*event));
    } else if (event->type() == EkTemplateInnerAssetEventType) {
        const auto& inner = static_cast<const CEkInstallTemplateInnerPackageEvent&>(*event);
        const int32_t result = installAssetPackage(inner.packagePath, inner.assetType, false,
                                                   nullptr, &inner.innerAsset);
        // An inner asset refused here never reaches the worker, which counts
        // the template's inner assets: it is counted through the same notice
        // as one installed already, so the template still completes, after
        // the inner assets queued before it.
        if (result != R::InstallQueued && result != R::AlreadyInstalled) {
            ensureWorker();
            CEkObject::postEvent(m_worker, new CEkTemplateInnerAssetAlreadyInstalledEvent(
                                               inner.packagePath, CEkUuid(), inner.assetType,
                                               inner.innerAsset));
        }
    }
}

void CEkAssetPackageManager::completeInstallation(
    const CEkExtractAssetPackageCompletionEvent& event)
{
    const auto found = m_packages.find(event.id);
    if (found == m_packages.end())
        return;
    CEkAssetPackage* package = found->second;
    if (package->status() != EkAssetPackageStatus::Installing) {
        ekCritical("Asset package was in a wrong status!");
        return;
    }
    const CEkString idText = package->idString();
    int32_t result = event.result;
    if (result == R::Ok)
        result = finishInstallation(package, event.extractedDir);
    else
        dropPackage(package);
    reportOutcome(event.packagePath, result);
    if (m_callback && !event.inner)
        m_callback->installCompleted(idText, event.packagePath, event.assetType, result);
}
