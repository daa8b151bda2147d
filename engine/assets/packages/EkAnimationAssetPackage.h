#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/metadata/EkPackageMetadata.h"
#include "engine/io/json/EkJsonObject.h"

// A caption or sticker animation: a storyboard fragment per aspect ratio
// ("animation", "in-animation" or "out-animation" files) authored for a
// reference duration in milliseconds. One loader serves every kind.
template <class Interface>
class CEkAnimationAssetPackage : public CEkProjectAssetPackage<Interface> {
public:
    // pattern: the description file, "%1/<name>%2.xml".
    CEkAnimationAssetPackage(int32_t assetType, int32_t status, const CEkUuid& id,
                             const CEkString& idString, const char* pattern)
        : CEkProjectAssetPackage<Interface>(assetType, status, id, idString), m_pattern(pattern)
    {
    }

    int32_t load(const CEkString& folder) override
    {
        CEkJsonObject root;
        const int32_t result = this->readJsonMetadata(folder, "Failed to open meta file: ", &root);
        if (result != EkAssetPackageResult::Ok)
            return result;
        m_refDuration = EkReadRefDuration(root);
        readTypeKeys(root);
        return EkAssetPackageResult::Ok;
    }

    CEkString animationDescription(uint32_t aspectFlag) const override
    {
        return this->variantContents(m_pattern, int32_t(aspectFlag));
    }
    int32_t refDuration() const { return m_refDuration; }

protected:
    // The path pattern of an in (true) or out animation.
    static const char* inOutPattern(bool in)
    {
        return in ? "%1/in-animation%2.xml" : "%1/out-animation%2.xml";
    }
    virtual void readTypeKeys(const CEkJsonObject&) {}

private:
    const char* m_pattern;
    int32_t m_refDuration = 1000;
};
