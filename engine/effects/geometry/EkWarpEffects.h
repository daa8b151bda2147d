#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// The parameters both face-shape warps share: the landmarks, as an object or
// as per-face matrices and points, and the landmark layout of the input.
namespace EkWarpParams {
enum : int32_t {
    ParamFaceMatrices = -100, // 16 floats a face
    ParamFacePoints = -110,   // 3 floats a point
    ParamFaceLandmarks = 100,
    ParamInputLandmarkType = 110, // bit 0: landmarks from the object
};
}

// "general warp": one warp description file applied with one strength.
class CEkGeneralWarpEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamWarpDegree = 120,
        ParamDescriptionFile = 130,
        ParamDescription = 140, // not read
        ParamNoWarpInfoCache = 160,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    void defineParameters() override;
    // A warp context that the instances of this descriptor share.
    EkResult createEffectContext(IEkEffectContext** context) override;
};

// "specific warp": the built-in face-part warps, each with its own strength,
// variant and description file.
class CEkSpecificWarpEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamProcessLandmarkType = 120, // 2: 68 points, 4: 106 points
        ParamWarpEnabled = 130,
    };
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }
    // A face model set for the landmarks; nothing for other ids.
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
    // A warp context that also remembers the parts' description files.
    EkResult createEffectContext(IEkEffectContext** context) override;
};
