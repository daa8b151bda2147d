#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/packages/EkAnimationAssetPackage.h"
#include "engine/project/EkAssetPackages.h"

// The caption packages: a style ("style" files, metadata in "/info.xml"), a
// context, a renderer drawn for a reference font size, and loop, in and out
// animations.

class CEkCaptionStyleAssetPackage : public CEkProjectAssetPackage<IEkCaptionStyleAssetPackage> {
public:
    CEkCaptionStyleAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString styleDescription(uint32_t aspectFlag) const override;
};

class CEkCaptionContextAssetPackage
    : public CEkProjectAssetPackage<IEkCaptionContextAssetPackage> {
public:
    CEkCaptionContextAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString contextDescription(uint32_t aspectFlag) const override;
};

class CEkCaptionRendererAssetPackage
    : public CEkProjectAssetPackage<IEkCaptionRendererAssetPackage> {
public:
    CEkCaptionRendererAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString rendererDescription(uint32_t aspectFlag) const override;
    float fontSize() const { return m_fontSize; }
    int32_t referenceFontHeight() const override;

private:
    float m_fontSize = 72.0f;
};

class CEkCaptionAnimationAssetPackage
    : public CEkAnimationAssetPackage<IEkCaptionAnimationAssetPackage> {
public:
    CEkCaptionAnimationAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t referenceDuration() const override { return refDuration(); }
    bool fontSize() const { return m_fontSize; }

private:
    void readTypeKeys(const CEkJsonObject& root) override;

    bool m_fontSize = false;
};

// Type 11 (in) or 12 (out).
class CEkCaptionInOutAnimationAssetPackage
    : public CEkAnimationAssetPackage<IEkCaptionAnimationAssetPackage> {
public:
    CEkCaptionInOutAnimationAssetPackage(bool in, int32_t status, const CEkUuid& id,
                                         const CEkString& idString);

    int32_t referenceDuration() const override { return refDuration(); }
};
