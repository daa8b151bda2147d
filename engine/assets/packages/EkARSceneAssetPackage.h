#pragma once

#include "engine/assets/EkAssetPackage.h"

#include <memory>

// The beauty settings an AR scene starts with.
struct SEkArBeautyPreset {
    bool enabled = false;
    float amplitude = 0.5f;
    float whitening = 0;
    float reddening = 0;
    bool sharpenEnabled = false;
    bool defaultBeautyEnabled = true;
    float defaultBeautyIntensity = 1.0f;
};

// The face-shape warps an AR scene starts with.
struct SEkArShapePreset {
    bool enabled = false;
    float eyeSizeWarp = 0, eyeCornerStretch = 0, faceWidthWarp = 0, faceLengthWarp = 0,
          foreheadWarp = 0, hairlineWarp = 0, malarWarp = 0, jawWarp = 0, chinWarp = 0,
          eyebrowWarp = 0, eyeDistanceWarp = 0, noseLengthWarp = 0, noseWidthWarp = 0,
          mouthSizeWarp = 0, mouthWidthWarp = 0, mouthCornerLift = 0, faceSizeWarp = 0;
};

// An AR scene ("arscene" files) with its prompt and optional presets.
class CEkARSceneAssetPackage : public CEkAssetPackage {
public:
    CEkARSceneAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString descriptionFilePath(uint32_t aspectFlag) const;

    // Translated.
    const CEkString& prompt() const { return m_prompt; }
    // Null when the metadata has none.
    const SEkArBeautyPreset* beautyPreset() const { return m_beautyPreset.get(); }
    const SEkArShapePreset* shapePreset() const { return m_shapePreset.get(); }

private:
    CEkString m_prompt;
    std::unique_ptr<SEkArBeautyPreset> m_beautyPreset;
    std::unique_ptr<SEkArShapePreset> m_shapePreset;
};
