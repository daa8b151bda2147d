#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "segmentation": cuts a person or the sky out of the frame by the human
// detector's mask, smoothed along its "tangent field" and "gaussian blur".
// The effect is CEkSegmentation (EkSegmentationEffect.h).
class CEkSegmentationDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamSegmentType = 100, // "background" or "sky"; anything else passes through
        ParamInverseSegment = 200,
        ParamOutputMask = 300,
    };

    explicit CEkSegmentationDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"tangent field", "gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// "segmentation edge": a soft coloured edge around the opaque region of its
// input, blurred outwards by its "gaussian blur" (CEkSegmentationEdge).
class CEkSegmentationEdgeDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamWidth = 100, // blur radius of the edge
        ParamColor = 200,
    };

    explicit CEkSegmentationEdgeDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
