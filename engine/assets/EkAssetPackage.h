#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkUuid.h"

#include <cstdint>
#include <unordered_map>

class CEkAssetPackageManager;
class CEkJsonObject;

// Asset types; the folder of each type under the install root is named by
// EkAssetTypeName.
namespace EkAssetPackageType {
enum Value : int32_t {
    VideoFx = 0,
    VideoTransition = 1,
    CaptionStyle = 2,
    AnimatedSticker = 3,
    Theme = 4,
    CaptureScene = 5,
    ARScene = 6,
    CompoundCaption = 7,
    CaptionContext = 8,
    CaptionRenderer = 9,
    CaptionAnimation = 10,
    CaptionInAnimation = 11,
    CaptionOutAnimation = 12,
    Template = 13,
    AvatarModel = 14,
    AvatarMaterial = 15,
    AnimatedStickerAnimation = 16,
    AnimatedStickerInAnimation = 17,
    AnimatedStickerOutAnimation = 18,
    Makeup = 19,
    Count = 20,
};
}

namespace EkAssetPackageStatus {
enum Value : int32_t { Installing = 1, Ready = 2 };
}

// What installing and loading a package report; the values are fixed.
namespace EkAssetPackageResult {
enum Value : int32_t {
    Ok = 0,
    NoPackageId = 1,
    AlreadyInstalled = 2,
    InstallQueued = 3,
    NotInstalled = 4,
    Busy = 5,
    ExtractFailed = 6,
    InvalidPackage = 7,
    AssetTypeError = 8,
    BadMetadata = 10,
    EngineTooOld = 11,
    FileError = 13,
    OutOfResources = 14,
};
}

struct SEkUuidHash {
    size_t operator()(const CEkUuid& id) const { return id.hash(); }
};
struct SEkStringHash {
    size_t operator()(const CEkString& text) const;
};
using CEkTranslationTable = std::unordered_map<CEkString, CEkString, SEkStringHash>;

// One installed package: what every type shares. Subclasses read their
// metadata file in load and answer for their per-ratio description files.
// Owned by the package manager's registry.
class CEkAssetPackage {
public:
    CEkAssetPackage(int32_t assetType, int32_t status, const CEkUuid& id,
                    const CEkString& idString);
    virtual ~CEkAssetPackage();
    CEkAssetPackage(const CEkAssetPackage&) = delete;
    CEkAssetPackage& operator=(const CEkAssetPackage&) = delete;

    // Reads the metadata of the package folder (no trailing separator) into
    // this object; an EkAssetPackageResult.
    virtual int32_t load(const CEkString& folder) = 0;

    int32_t assetType() const { return m_assetType; }
    int32_t status() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    const CEkUuid& id() const { return m_id; }
    // Lower case, without braces; folder and file names use it.
    const CEkString& idString() const { return m_idString; }
    // The installed folder; empty until installed.
    const CEkString& directory() const { return m_directory; }
    void setDirectory(const CEkString& directory) { m_directory = directory; }
    int32_t version() const { return m_version; }
    int32_t supportedAspectRatio() const { return m_supportedAspectRatio; }
    const CEkTranslationTable& translations() const { return m_translations; }
    // The manager whose registry holds the package; null before it is registered.
    CEkAssetPackageManager* manager() const { return m_manager; }
    void setManager(CEkAssetPackageManager* manager) { m_manager = manager; }

    // The flag whose variant serves a requested ratio: the request itself
    // when supported, else the nearest supported ratio.
    int32_t resolveAspectRatio(int32_t requested) const;
    // The translation of a text, or the text itself; empty stays empty.
    CEkString translate(const CEkString& text) const;

protected:
    // The pattern with %1 the folder, then the given name when there is one,
    // then the suffix of the resolved ratio.
    CEkString variantPath(const char* pattern, int32_t aspectFlag,
                          const CEkString* name = nullptr) const;
    // The contents of that file as UTF-8 up to its first zero byte; empty
    // when it cannot be read.
    CEkString variantContents(const char* pattern, int32_t aspectFlag) const;

    // Opens folder + "/info.json" and checks what every JSON metadata file
    // holds: the id, the lowest engine version, then stores the version and
    // the supported ratios. Ok with the root object, else the result to
    // return; openFailure (followed by the path) is logged when the file
    // cannot be opened.
    int32_t readJsonMetadata(const CEkString& folder, const char* openFailure,
                             CEkJsonObject* root);
    // The same checks on attribute texts of an XML metadata file.
    int32_t checkMetadata(const CEkUuid& id, const CEkString& minSdkVersion, int32_t version,
                          const CEkString& supportedAspectRatio);

    // Refills the translations from the root's "translation" array.
    void readJsonTranslations(const CEkJsonObject& root);

    CEkTranslationTable m_translations;

private:
    const int32_t m_assetType;
    int32_t m_status;
    const CEkUuid m_id;
    const CEkString m_idString;
    CEkString m_directory;
    int32_t m_version = 0;
    int32_t m_supportedAspectRatio = 0;
    CEkAssetPackageManager* m_manager = nullptr;
};

// A package that the project model reads through its interface: the
// interface's status and folder are the package's.
template <class Interface>
class CEkProjectAssetPackage : public CEkAssetPackage, public Interface {
public:
    using CEkAssetPackage::CEkAssetPackage;

    int32_t status() const override { return CEkAssetPackage::status(); }
    CEkString directory() const override { return CEkAssetPackage::directory(); }
};

// A new package object of the type's class, or null for a type outside 0-19.
CEkAssetPackage* EkCreateAssetPackage(int32_t assetType, int32_t status, const CEkUuid& id,
                                      const CEkString& idString);

// The folder name of a type; "unknown" outside 0-19.
CEkString EkAssetTypeName(int32_t assetType);
