#pragma once

#include "engine/core/kernel/EkObject.h"

#include <cstdint>

class CEkAssetPackageManager;
class CEkExtractAssetPackageEvent;
class CEkString;
class CEkUuid;

// Unpacks and extracts package files on the thread "Asset Package Worker",
// one event at a time, and hands the extracted folder back: through the
// manager's result slot for a synchronous installation, else as a completion
// event delivered on the GUI thread. It never touches the registry.
class CEkAssetPackageManagerWorker : public CEkObject {
public:
    explicit CEkAssetPackageManagerWorker(CEkAssetPackageManager* manager);

    // The plain ZIP of a packed package, written to the type's work area;
    // outputPath is set before anything is checked.
    int32_t unpackAssetPackageFile(const CEkString& idText, int32_t assetType,
                                   const CEkString& packagePath, CEkString* outputPath);
    // Extracts the ZIP into a staging folder of its own and moves only the
    // folder named by the id to the work area; extractedDir is set from the
    // start.
    int32_t extractPackageArchive(const CEkString& idText, int32_t assetType,
                                  const CEkString& zipPath, CEkString* extractedDir);

    // Reads the extracted template's "info.json" and asks the manager to
    // install each package file of its inner-asset folders; false when the
    // template cannot be read or the files counted differ from the count it
    // declares (the inner assets asked for stay asked for). A template that
    // declares none completes at once.
    bool queueTemplateInnerAssets(const CEkString& templatePath, const CEkUuid& templateId,
                                  const CEkString& templateDir);

protected:
    void customEvent(CEkEvent* event) override;

private:
    void extract(CEkExtractAssetPackageEvent* event);
    // Tells the manager the template of the last inner asset is through.
    void postTemplateCompletion(const CEkExtractAssetPackageEvent& event);
    CEkString workArea(int32_t assetType) const;

    CEkAssetPackageManager* const m_manager;
};
