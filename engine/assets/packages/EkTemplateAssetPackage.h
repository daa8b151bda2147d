#pragma once

#include "engine/assets/EkAssetPackage.h"

// A template: other packages brought together, with the ratio it opens in.
class CEkTemplateAssetPackage : public CEkAssetPackage {
public:
    CEkTemplateAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    int32_t defaultAspectRatio() const { return m_defaultAspectRatio; }

private:
    int32_t m_defaultAspectRatio = 0;
};
