/*
 * Holds what all package types share: checking metadata, translating texts and finding the file
 * for an aspect ratio. A subclass's load passes its id, versions and ratios through checkMetadata,
 * directly or by way of readJsonMetadata. The ratios stored there steer every later variant path,
 * and the directory must be set before such a path is built.
 */
#include "engine/assets/EkAssetPackage.h"

#include "engine/assets/EkAspectRatioVariants.h"
#include "engine/assets/metadata/EkPackageMetadata.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

size_t SEkStringHash::operator()(const CEkString& text) const
{
    return EkHashString(text);
}

CEkAssetPackage::CEkAssetPackage(int32_t assetType, int32_t status, const CEkUuid& id,
                                 const CEkString& idString)
    : m_assetType(assetType), m_status(status), m_id(id), m_idString(idString)
{
}

CEkAssetPackage::~CEkAssetPackage() = default;

// Before metadata has been accepted the supported set is 0, so the answer is 1 (16:9) whatever is
// requested.
int32_t CEkAssetPackage::resolveAspectRatio(int32_t requested) const
{
    return EkResolveAspectRatio(requested, m_supportedAspectRatio);
}

CEkString CEkAssetPackage::translate(const CEkString& text) const
{
    if (text.isEmpty())
        return CEkString();
    const auto found = m_translations.find(text);
    // A text without an entry is returned as it came, so callers can show the result without
    // checking for a miss.
    return found != m_translations.end() ? found->second : text;
}

CEkString CEkAssetPackage::variantPath(const char* pattern, int32_t aspectFlag,
                                       const CEkString* name) const
{
    CEkString path = CEkString(CEkLatin1String(pattern)).arg(m_directory);
    if (name)
        path = path.arg(*name);
    // The suffix fills %2, or %3 when a name was given. With the supported set 5, flag 2 (1:1) is
    // nearer to 9:16 than to 16:9, so the suffix is "9v16"; had 16:9 been chosen it would be
    // empty.
    return path.arg(EkAspectRatioSuffix(uint32_t(resolveAspectRatio(aspectFlag))));
}

// A file that cannot be opened and an empty one look the same to the caller.
CEkString CEkAssetPackage::variantContents(const char* pattern, int32_t aspectFlag) const
{
    CEkFile file(variantPath(pattern, aspectFlag));
    if (!file.open(CEkIODevice::ReadOnly))
        return CEkString();
    const CEkByteArray bytes = file.readAll();
    file.close();
    return CEkString::fromUtf8(bytes);
}

int32_t CEkAssetPackage::readJsonMetadata(const CEkString& folder, const char* openFailure,
                                          CEkJsonObject* root)
{
    const CEkString path = folder + CEkLatin1String("/info.json");
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical() << openFailure << path;
        return EkAssetPackageResult::AssetTypeError;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    *root = CEkJsonDocument::fromJson(bytes).object();
    // The root is already filled here, even when a check then fails, so callers must go by the
    // result and not by the object.
    return checkMetadata(CEkUuid(root->value(CEkLatin1String("uuid")).toString()),
                         root->value(CEkLatin1String("minSdkVersion")).toString(),
                         root->value(CEkLatin1String("version")).toInt(0),
                         root->value(CEkLatin1String("supportedAspectRatio")).toString());
}

// The order decides which result a package with several faults reports: a null id, then an id
// other than the one this object was created with, then the engine version.
int32_t CEkAssetPackage::checkMetadata(const CEkUuid& id, const CEkString& minSdkVersion,
                                       int32_t version, const CEkString& supportedAspectRatio)
{
    if (id.isNull())
        return EkAssetPackageResult::InvalidPackage;
    if (id != m_id)
        return EkAssetPackageResult::BadMetadata;
    if (!EkCheckMinSdkVersion(minSdkVersion))
        return EkAssetPackageResult::EngineTooOld;
    // Stored only after every check has passed; a refused package leaves the earlier version and
    // ratios as they were.
    m_version = version;
    m_supportedAspectRatio = EkParseAspectRatioFlags(supportedAspectRatio);
    return EkAssetPackageResult::Ok;
}

void CEkAssetPackage::readJsonTranslations(const CEkJsonObject& root)
{
    // Cleared first, so that loading again does not keep entries the new metadata no longer has.
    m_translations.clear();
    EkReadJsonTranslations(root.value(CEkLatin1String("translation")).toArray(), m_translations);
}

CEkString EkAssetTypeName(int32_t assetType)
{
    // Indexed by the type's value, so the order must follow EkAssetPackageType: 11 gives
    // "captioninanimation". A new type needs its name at the same position, or later types get the
    // wrong folder.
    static const char* const kNames[EkAssetPackageType::Count] = {
        "videofx",
        "videotransition",
        "captionstyle",
        "animatedsticker",
        "theme",
        "capturescene",
        "arscene",
        "compoundcaption",
        "captioncontext",
        "captionrenderer",
        "captionanimation",
        "captioninanimation",
        "captionoutanimation",
        "template",
        "avatarmodel",
        "avatarmaterial",
        "animatedstickeranimation",
        "animatedstickerinanimation",
        "animatedstickeroutanimation",
        "makeup",
    };
    const bool known = assetType >= 0 && assetType < EkAssetPackageType::Count;
    return CEkString(CEkLatin1String(known ? kNames[assetType] : "unknown"));
}
