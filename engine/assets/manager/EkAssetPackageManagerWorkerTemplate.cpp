#include "engine/assets/manager/EkAssetPackageManagerWorker.h"

#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/manager/EkAssetPackageEvents.h"
#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDirIterator.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

namespace {

namespace T = EkAssetPackageType;

// The types a template may carry, in the order their folder names are tried.
// Themes, capture scenes, templates, avatars and makeup are never inner
// assets.
constexpr int32_t kInnerAssetTypes[] = {
    T::VideoFx,
    T::VideoTransition,
    T::CaptionStyle,
    T::AnimatedSticker,
    T::AnimatedStickerAnimation,
    T::AnimatedStickerInAnimation,
    T::AnimatedStickerOutAnimation,
    T::ARScene,
    T::CompoundCaption,
    T::CaptionContext,
    T::CaptionRenderer,
    T::CaptionAnimation,
    T::CaptionInAnimation,
    T::CaptionOutAnimation,
};

// The inner asset type a subfolder name stands for (compared with case), or
// -1.
int32_t innerAssetTypeOf(const CEkString& folderName)
{
    for (const int32_t type : kInnerAssetTypes)
        if (folderName == EkAssetTypeName(type))
            return type;
    return -1;
}

// The "innerAssetTotalCount" of a template's info file, or false when the
// file is missing or cannot be opened.
bool readInnerAssetCount(const CEkString& templateDir, int32_t* count)
{
    const CEkString infoPath = templateDir + CEkLatin1String("/info.json");
    if (!CEkFile::exists(infoPath)) {
        ekCritical("template info file missed");
        return false;
    }
    CEkFile file(infoPath);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().warning() << "Failed to open template info file " << infoPath;
        return false;
    }
    const CEkJsonObject root = CEkJsonDocument::fromJson(file.readAll()).object();
    *count = root.value(CEkLatin1String("innerAssetTotalCount")).toInt(0);
    return true;
}

} // namespace

bool CEkAssetPackageManagerWorker::queueTemplateInnerAssets(const CEkString& templatePath,
                                                            const CEkUuid& templateId,
                                                            const CEkString& templateDir)
{
    int32_t count = 0;
    if (!EkDirExists(templateDir) || !readInnerAssetCount(templateDir, &count))
        return false;
    if (count <= 0) {
        CEkPlatformEventHandler::postEvent(
            m_manager, new CEkExtractAssetPackageCompletionEvent(templatePath, templateId,
                                                                 T::Template, templateDir,
                                                                 EkAssetPackageResult::Ok, false));
        return true;
    }

    SEkTemplateInnerAsset record;
    record.total = count;
    record.templateId = templateId;
    record.templateDir = templateDir;
    record.templatePath = templatePath;
    int32_t index = 0;
    CEkDirIterator typeFolders(templateDir, CEkDirIterator::Dirs | CEkDirIterator::NoDotAndDotDot);
    while (typeFolders.hasNext()) {
        typeFolders.next();
        const int32_t type = innerAssetTypeOf(typeFolders.fileInfo().fileName());
        if (type < 0) {
            ekCritical("invalid template inner asset type");
            continue;
        }
        CEkDirIterator files(typeFolders.fileInfo().absoluteFilePath(),
                             CEkDirIterator::Files | CEkDirIterator::NoDotAndDotDot);
        while (files.hasNext()) {
            files.next();
            record.index = index++;
            CEkPlatformEventHandler::postEvent(
                m_manager, new CEkInstallTemplateInnerPackageEvent(
                               EkWithoutTrailingSeparators(files.fileInfo().absoluteFilePath()),
                               type, record));
        }
    }
    if (index != count) {
        ekCritical("template inner asset count is mismatched");
        return false;
    }
    return true;
}
