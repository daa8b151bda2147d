#include "engine/assets/manager/EkAssetPackageManagerWorker.h"

#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/container/EkAssetPackageUnpacker.h"
#include "engine/assets/container/EkExtractZipToDirectory.h"
#include "engine/assets/manager/EkAssetPackageEvents.h"
#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkMakePath.h"

namespace {

// Removes a folder tree when it exists; false only when it stays.
bool removeFolder(const CEkString& folder)
{
    return !CEkFile::exists(folder) || CEkDir::removeRecursively(folder);
}

} // namespace

CEkAssetPackageManagerWorker::CEkAssetPackageManagerWorker(CEkAssetPackageManager* manager)
    : m_manager(manager)
{
}

CEkString CEkAssetPackageManagerWorker::workArea(int32_t assetType) const
{
    return m_manager->tempRoot() + CEkChar('/') + EkAssetTypeName(assetType);
}

int32_t CEkAssetPackageManagerWorker::unpackAssetPackageFile(const CEkString& idText,
                                                             int32_t assetType,
                                                             const CEkString& packagePath,
                                                             CEkString* outputPath)
{
    *outputPath = workArea(assetType) + CEkLatin1String("/packages/") + idText +
                  CEkLatin1String(".assetpackage");
    return EkUnpackAssetPackageFile(packagePath, assetType, *outputPath);
}

int32_t CEkAssetPackageManagerWorker::extractPackageArchive(const CEkString& idText,
                                                            int32_t assetType,
                                                            const CEkString& zipPath,
                                                            CEkString* extractedDir)
{
    const CEkString area = workArea(assetType);
    if (!EkMakePath(area))
        return EkAssetPackageResult::FileError;
    *extractedDir = area + CEkChar('/') + idText;
    if (!removeFolder(*extractedDir))
        CEkMessageLogger().critical() << "Failed to remove directory " << *extractedDir;
    // Whatever else the archive holds at its top stays in the staging folder,
    // which is dropped: it never lands on another package's work folder.
    const CEkString staging = area + CEkLatin1String("/.staging-") + idText;
    if (!removeFolder(staging))
        CEkMessageLogger().critical() << "Failed to remove directory " << staging;
    int32_t result = EkAssetPackageResult::Ok;
    const CEkString unpacked = staging + CEkChar('/') + idText;
    if (!EkExtractZipToDirectory(zipPath, staging)) {
        CEkMessageLogger().critical() << "Failed to extract " << zipPath << " to " << area;
        result = EkAssetPackageResult::ExtractFailed;
    } else if (!EkDirExists(unpacked)) {
        CEkMessageLogger().critical() << "Failed to find directory " << *extractedDir;
        result = EkAssetPackageResult::InvalidPackage;
    } else if (!CEkFile::rename(unpacked, *extractedDir)) {
        CEkMessageLogger().critical()
            << "Failed to move extracted directory " << unpacked << " to " << *extractedDir;
        result = EkAssetPackageResult::FileError;
    }
    removeFolder(staging);
    if (result != EkAssetPackageResult::Ok)
        removeFolder(*extractedDir);
    return result;
}

void CEkAssetPackageManagerWorker::customEvent(CEkEvent* event)
{
    if (event->type() == EkExtractAssetPackageEventType) {
        extract(static_cast<CEkExtractAssetPackageEvent*>(event));
    } else if (event->type() == EkTemplateInnerAssetEventType) {
        const auto* notice = static_cast<CEkExtractAssetPackageEvent*>(event);
        if (notice->innerAsset.isLast())
            postTemplateCompletion(*notice);
    }
}

void CEkAssetPackageManagerWorker::extract(CEkExtractAssetPackageEvent* event)
{
    const CEkString idText = event->id.toString().mid(1, 36);
    CEkString zipPath;
    CEkString extractedDir;
    int32_t result = unpackAssetPackageFile(idText, event->assetType, event->packagePath, &zipPath);
    if (result == EkAssetPackageResult::Ok)
        result = extractPackageArchive(idText, event->assetType, zipPath, &extractedDir);
    if (zipPath != event->packagePath)
        CEkFile::remove(zipPath);

    if (event->synchronous) {
        m_manager->setSyncResult(extractedDir, result);
        event->reply();
        return;
    }
    // An extracted template completes once its last inner asset is through.
    if (event->assetType == EkAssetPackageType::Template && result == EkAssetPackageResult::Ok) {
        if (!queueTemplateInnerAssets(event->packagePath, event->id, extractedDir))
            CEkPlatformEventHandler::postEvent(
                m_manager, new CEkExtractAssetPackageCompletionEvent(
                               event->packagePath, event->id, EkAssetPackageType::Template,
                               extractedDir, EkAssetPackageResult::InvalidPackage, false));
        return;
    }
    const bool inner = event->innerAsset.isInner();
    CEkPlatformEventHandler::postEvent(
        m_manager, new CEkExtractAssetPackageCompletionEvent(event->packagePath, event->id,
                                                             event->assetType, extractedDir,
                                                             result, inner));
    if (!inner)
        return;
    if (result != EkAssetPackageResult::Ok)
        CEkMessageLogger().critical() << "template inner asset is error: " << event->packagePath;
    if (event->innerAsset.isLast())
        postTemplateCompletion(*event);
}

void CEkAssetPackageManagerWorker::postTemplateCompletion(const CEkExtractAssetPackageEvent& event)
{
    const SEkTemplateInnerAsset& record = event.innerAsset;
    CEkPlatformEventHandler::postEvent(
        m_manager, new CEkExtractAssetPackageCompletionEvent(
                       record.templatePath, record.templateId, EkAssetPackageType::Template,
                       record.templateDir, EkAssetPackageResult::Ok, false));
}
