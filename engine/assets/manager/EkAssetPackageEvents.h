#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkUuid.h"

#include <cstdint>

// Which template an installation belongs to; total and index are -1 for a
// package installed on its own.
struct SEkTemplateInnerAsset {
    int32_t total = -1;
    int32_t index = -1;
    CEkUuid templateId;
    CEkString templateDir;
    CEkString templatePath;

    bool isInner() const { return total != -1; }
    // The last inner asset of its template.
    bool isLast() const { return total == index + 1; }
};

// Event types between the manager and its worker.
enum EkAssetPackageEventType : uint16_t {
    EkExtractAssetPackageEventType = 1000,
    EkTemplateInnerAssetEventType = 1002,
};

// Manager to worker: unpack and extract a package file. A synchronous
// installation carries the caller's sync event, answered once the result is
// in the manager's slot.
class CEkExtractAssetPackageEvent : public CEkReplyEvent {
public:
    CEkExtractAssetPackageEvent(uint16_t type, CEkSyncEvent* reply, const CEkString& packagePath,
                                const CEkUuid& id, int32_t assetType,
                                const SEkTemplateInnerAsset& innerAsset)
        : CEkReplyEvent(type, reply), packagePath(packagePath), id(id), assetType(assetType),
          innerAsset(innerAsset), synchronous(reply != nullptr)
    {
    }

    const CEkString packagePath;
    const CEkUuid id;
    const int32_t assetType;
    const SEkTemplateInnerAsset innerAsset;
    const bool synchronous;
};

// Manager to worker: an inner asset of a template was installed already.
class CEkTemplateInnerAssetAlreadyInstalledEvent : public CEkExtractAssetPackageEvent {
public:
    CEkTemplateInnerAssetAlreadyInstalledEvent(const CEkString& packagePath, const CEkUuid& id,
                                               int32_t assetType,
                                               const SEkTemplateInnerAsset& innerAsset)
        : CEkExtractAssetPackageEvent(EkTemplateInnerAssetEventType, nullptr, packagePath, id,
                                      assetType, innerAsset)
    {
    }
};

// Worker to manager: how an asynchronous extraction ended.
class CEkExtractAssetPackageCompletionEvent : public CEkEvent {
public:
    CEkExtractAssetPackageCompletionEvent(const CEkString& packagePath, const CEkUuid& id,
                                          int32_t assetType, const CEkString& extractedDir,
                                          int32_t result, bool inner)
        : CEkEvent(EkExtractAssetPackageEventType), packagePath(packagePath), id(id),
          assetType(assetType), extractedDir(extractedDir), result(result), inner(inner)
    {
    }

    const CEkString packagePath;
    const CEkUuid id;
    const int32_t assetType;
    const CEkString extractedDir;
    const int32_t result;
    const bool inner;
};

// Worker to manager: install one inner asset of a template.
class CEkInstallTemplateInnerPackageEvent : public CEkEvent {
public:
    CEkInstallTemplateInnerPackageEvent(const CEkString& packagePath, int32_t assetType,
                                        const SEkTemplateInnerAsset& innerAsset)
        : CEkEvent(EkTemplateInnerAssetEventType), packagePath(packagePath),
          assetType(assetType), innerAsset(innerAsset)
    {
    }

    const CEkString packagePath;
    const int32_t assetType;
    const SEkTemplateInnerAsset innerAsset;
};
