#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/manager/EkAssetDescriptionTable.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/project/EkAssetPackages.h"

#include <array>
#include <unordered_map>

class CEkAnimatedStickerAnimationAssetPackage;
class CEkAnimatedStickerAssetPackage;
class CEkAnimatedStickerInOutAnimationAssetPackage;
class CEkAssetPackageManagerWorker;
class CEkCaptionAnimationAssetPackage;
class CEkCaptionContextAssetPackage;
class CEkCaptionInOutAnimationAssetPackage;
class CEkCaptionRendererAssetPackage;
class CEkCaptionStyleAssetPackage;
class CEkCaptureSceneAssetPackage;
class CEkCompoundCaptionAssetPackage;
class CEkExtractAssetPackageCompletionEvent;
class CEkThemeAssetPackage;
class CEkThread;
class CEkVideoFxAssetPackage;
class CEkVideoTransitionAssetPackage;
struct SEkTemplateInnerAsset;
class IEkProjectContext;

// Told on the GUI thread how an asynchronous installation ended.
class IEkAssetPackageManagerCallback {
public:
    virtual ~IEkAssetPackageManagerCallback() = default;
    // id: the id text without braces.
    virtual void installCompleted(const CEkString& id, const CEkString& packagePath,
                                  int32_t assetType, int32_t result) = 0;
};

// The registry of installed asset packages. Packages are installed into
// "<application data>/.corvidsdk/assetpackage/<type name>/<id>", extracted
// on the worker thread "Asset Package Worker" in the work area under the
// temporary folder; installed folders of a type are scanned at its first
// lookup. Everything but the description lookups runs on the GUI thread.
class CEkAssetPackageManager : public CEkPlatformEventHandler, public IEkAssetPackageManager {
public:
    CEkAssetPackageManager();
    ~CEkAssetPackageManager() override;

    // Installs a package file named by its id ("<id>.<type extension>").
    // Synchronous installations (never templates) return the outcome;
    // others return InstallQueued and report to the callback. The id text is
    // stored in idOut as soon as it is known. An EkAssetPackageResult.
    int32_t installAssetPackage(const CEkString& packagePath, int32_t assetType, bool synchronous,
                                CEkString* idOut = nullptr,
                                const SEkTemplateInnerAsset* innerAsset = nullptr);

    // The package of the id and type, or null with the error NotInstalled or
    // AssetTypeError (a type outside 0-19, or the id installed as another).
    CEkAssetPackage* GetAssetPackageByUuid(const CEkUuid& id, int32_t assetType,
                                           int32_t* error = nullptr);

    CEkVideoFxAssetPackage* getVideoFxPackage(const CEkString& id);
    CEkVideoTransitionAssetPackage* getVideoTransitionPackage(const CEkString& id);
    CEkCaptionStyleAssetPackage* getCaptionStylePackage(const CEkString& id);
    CEkAnimatedStickerAssetPackage* getAnimatedStickerPackage(const CEkString& id);
    CEkThemeAssetPackage* getThemePackage(const CEkString& id);
    CEkCaptureSceneAssetPackage* getCaptureScenePackage(const CEkString& id);
    CEkCompoundCaptionAssetPackage* getCompoundCaptionPackage(const CEkString& id);
    CEkCaptionContextAssetPackage* getCaptionContextPackage(const CEkString& id);
    CEkCaptionRendererAssetPackage* getCaptionRendererPackage(const CEkString& id);
    CEkCaptionAnimationAssetPackage* getCaptionAnimationPackage(const CEkString& id);
    CEkCaptionInOutAnimationAssetPackage* getCaptionInAnimationPackage(const CEkString& id);
    CEkCaptionInOutAnimationAssetPackage* getCaptionOutAnimationPackage(const CEkString& id);
    CEkAnimatedStickerAnimationAssetPackage* getAnimatedStickerAnimationPackage(
        const CEkString& id);
    CEkAnimatedStickerInOutAnimationAssetPackage* getAnimatedStickerInAnimationPackage(
        const CEkString& id);
    CEkAnimatedStickerInOutAnimationAssetPackage* getAnimatedStickerOutAnimationPackage(
        const CEkString& id);

    // IEkAssetPackageManager: any thread.
    CEkString getARSceneDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    CEkString getAvatarModelDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    CEkString getAvatarMaterialDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    CEkString getMakeupDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    bool getVideoFxDescription(const CEkString& id, uint32_t aspectFlag, CEkString* path,
                               CEkString* effectName) override;

    void setCallback(IEkAssetPackageManagerCallback* callback) { m_callback = callback; }
    // The effect registry that theme and capture scene packages build their
    // effects through; null until the streaming context gives its own.
    void setProjectContext(IEkProjectContext* context) { m_projectContext = context; }
    IEkProjectContext* projectContext() const { return m_projectContext; }
    const CEkString& installRoot() const { return m_installRoot; }
    // Fixed at construction; the worker reads it.
    const CEkString& tempRoot() const { return m_tempRoot; }
    // The worker's answer to a synchronous installation, written while the
    // GUI thread waits for its reply.
    void setSyncResult(const CEkString& extractedDir, int32_t result);

    void onEvent(CEkEvent* event) override;

private:
    template <class Package>
    Package* typed(const CEkString& id, int32_t assetType);
    void scan(int32_t assetType);
    bool registerPackage(CEkAssetPackage* package);
    void unregisterPackage(CEkAssetPackage* package);
    void dropPackage(CEkAssetPackage* package);
    // The table of a type's description files, or null for types without one.
    CEkAssetDescriptionTable* tableOf(int32_t assetType);
    void describe(const CEkAssetPackage& package);
    void ensureWorker();
    int32_t finishInstallation(CEkAssetPackage* package, const CEkString& extractedDir);
    void completeInstallation(const CEkExtractAssetPackageCompletionEvent& event);

    CEkString m_installRoot;
    CEkString m_tempRoot;
    IEkAssetPackageManagerCallback* m_callback = nullptr;
    IEkProjectContext* m_projectContext = nullptr;
    CEkAssetPackageManagerWorker* m_worker = nullptr;
    CEkThread* m_workerThread = nullptr;
    std::unordered_map<CEkUuid, CEkAssetPackage*, SEkUuidHash> m_packages;
    std::array<std::unordered_map<CEkUuid, CEkAssetPackage*, SEkUuidHash>,
               EkAssetPackageType::Count>
        m_packagesByType;
    std::array<bool, EkAssetPackageType::Count> m_scanned{};
    CEkString m_syncResultDir;
    int32_t m_syncResultCode = 0;
    CEkAssetDescriptionTable m_arSceneTable;
    CEkAssetDescriptionTable m_avatarModelTable;
    CEkAssetDescriptionTable m_avatarMaterialTable;
    CEkAssetDescriptionTable m_makeupTable;
    CEkAssetDescriptionTable m_videoFxTable;
};

// The id text (lower case, no braces) named by a package file or folder: its
// name after the last "/" (else "\"), cut at the first "."; empty when the
// path has no separator or the name is empty.
CEkString EkAssetPackageIdFromPath(const CEkString& path);

// The path without the "/" or "\" it may end with.
CEkString EkWithoutTrailingSeparators(CEkString path);
