#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/project/EkAssetPackages.h"

// A packaged video effect: a storyboard, 3D storyboard or particle system
// drawn from its "fx.xml" variants.
class CEkVideoFxAssetPackage : public CEkProjectAssetPackage<IEkVideoFxAssetPackage> {
public:
    CEkVideoFxAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;

    CEkString descriptionFilePath(uint32_t aspectFlag) const override;
    bool noBackground() const override { return m_noBackground; }
    // The built-in effect that draws the package.
    CEkString innerFxName() const override { return m_effectName; }
    const CEkString& effectName() const { return m_effectName; }
    // The "effectDesc" object as indented JSON text, or empty.
    const CEkString& effectDesc() const { return m_effectDesc; }
    bool isParticleSystem() const;

private:
    bool m_noBackground = true;
    CEkString m_effectName;
    CEkString m_effectDesc;
};
