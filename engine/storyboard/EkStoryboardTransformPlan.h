#pragma once

#include "engine/core/geometry/EkTransform.h"

#include <array>

class CEkExpressionVarCtx;
struct SEkStoryboardEffectInfo;
struct SEkStoryboardParamAnimation;

// A "transform" effect read for evaluation every frame: the parameters that
// are neither keyframed nor expressions are read once, so a frame evaluates
// only what moves. The placement moves the anchor to the origin, scales,
// rotates about z, moves back and translates; x and y tilts then
// foreshorten the placed picture about the moved anchor.
class CEkStoryboardTransformPlan {
public:
    explicit CEkStoryboardTransformPlan(SEkStoryboardEffectInfo* effect);

    SEkStoryboardEffectInfo* effect() const { return m_effect; }
    // Multiplies the effect's placement at time onto transform (on the
    // right) and its opacity into opacity.
    void apply(double time, const CEkExpressionVarCtx* vars, CEkTransform& transform,
               double& opacity) const;

private:
    enum Param {
        ScaleX,
        ScaleY,
        RotationX,
        RotationY,
        RotationZ,
        TransX,
        TransY,
        AnchorX,
        AnchorY,
        Opacity,
        ParamCount
    };

    double value(Param param, double time, const CEkExpressionVarCtx* vars) const;

    SEkStoryboardEffectInfo* m_effect;
    // Per parameter: its animation, or whether an expression computes it,
    // or else its value.
    std::array<const SEkStoryboardParamAnimation*, ParamCount> m_animation{};
    std::array<bool, ParamCount> m_computed{};
    std::array<double, ParamCount> m_constant{};
};
