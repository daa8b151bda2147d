/*
 * Sorts the ten transform parameters of an effect once by where their values come from, then
 * evaluates them for a given time. The constructor notes for each whether it is animated, computed
 * by an expression or constant; value reads from that source, and apply combines the results into
 * a transform and an opacity. The plan points into the effect, so the effect and its animations
 * must outlive it.
 */
#include "engine/storyboard/EkStoryboardTransformPlan.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include <cmath>

namespace {

// The order must match the Param enumerators, which serve as indexes into this array.
const std::array<CEkString, 10>& paramNames()
{
    static const std::array<CEkString, 10> kNames = {
        CEkString("scaleX"),    CEkString("scaleY"), CEkString("rotationX"), CEkString("rotationY"),
        CEkString("rotationZ"), CEkString("transX"), CEkString("transY"),    CEkString("anchorX"),
        CEkString("anchorY"),   CEkString("opacity")};
    return kNames;
}

struct SPlacement {
    float sx, sy, rx, ry, rz, tx, ty;
};

// The anchor is read only when the placement scales or turns.
template <class Anchor>
CEkTransform placementTransform(const SPlacement& p, Anchor anchor)
{
    // Differences of up to 0.001 count as none, so a scale of 1.0005 without rotation gives a
    // plain translation.
    const bool scaled = std::fabs(p.sx - 1) > 0.001f || std::fabs(p.sy - 1) > 0.001f;
    const bool tilted = std::fabs(p.rx) > 0.001f || std::fabs(p.ry) > 0.001f;
    const bool rotated = std::fabs(p.rz) > 0.001f || tilted;
    if (!scaled && !rotated)
        return CEkTransform::fromTranslate(p.tx, p.ty);
    float ax = 0.0f;
    float ay = 0.0f;
    anchor(&ax, &ay);
    // Points pass through these steps last to first: anchor to origin, scale, rotate, then back
    // with the translation added. With anchor (100, 50), scale 2 and no translation, (100, 50)
    // stays and (110, 50) moves to (120, 50).
    CEkTransform transform = CEkTransform::fromTranslate(ax + p.tx, ay + p.ty);
    if (rotated)
        transform.rotate(p.rz);
    if (scaled)
        transform.scale(p.sx, p.sy);
    transform.translate(-ax, -ay);
    if (!tilted)
        return transform;
    // The x and y tilts foreshorten the placed picture about the moved anchor.
    CEkMatrix4x4 tilt;
    tilt.translate(ax + p.tx, ay + p.ty, 0.0f);
    tilt.rotate(p.rx, 1.0f, 0.0f, 0.0f);
    tilt.rotate(p.ry, 0.0f, 1.0f, 0.0f);
    tilt.translate(-p.tx - ax, -p.ty - ay, 0.0f);
    // Drops the z row and column and swaps rows with columns for the 2D type. With ry = 60 alone,
    // a point 100 right of the anchor ends 50 right of it.
    const CEkTransform flat(tilt(0, 0), tilt(1, 0), tilt(3, 0), tilt(0, 1), tilt(1, 1), tilt(3, 1),
                            tilt(0, 3), tilt(1, 3), tilt(3, 3));
    return transform * flat;
}

} // namespace

CEkStoryboardTransformPlan::CEkStoryboardTransformPlan(SEkStoryboardEffectInfo* effect)
    : m_effect(effect)
{
    // An animation wins over an expression. Constants are read here once, so later changes to them
    // do not reach the plan.
    for (size_t param = 0; param < ParamCount; ++param) {
        const CEkString& name = paramNames()[param];
        const auto animation = effect->animations.find(name);
        if (animation != effect->animations.end())
            m_animation[param] = animation->second.get();
        else if (effect->expressions.count(name))
            m_computed[param] = true;
        else
            m_constant[param] = effect->getFloatParam(name, 0.0, nullptr);
    }
}

double CEkStoryboardTransformPlan::value(Param param, double time,
                                         const CEkExpressionVarCtx* vars) const
{
    const size_t index = size_t(param);
    if (m_animation[index])
        return m_effect->evaluateAnimation(*m_animation[index], time, vars);
    return m_computed[index] ? m_effect->getFloatParam(paramNames()[index], time, vars)
                             : m_constant[index];
}

void CEkStoryboardTransformPlan::apply(double time, const CEkExpressionVarCtx* vars,
                                       CEkTransform& transform, double& opacity) const
{
    const auto read = [&](Param param) { return float(value(param, time, vars)); };
    const SPlacement placement{read(ScaleX),    read(ScaleY), read(RotationX), read(RotationY),
                               read(RotationZ), read(TransX), read(TransY)};
    // Multiplies into the caller's transform and opacity, so several effects can be applied in
    // turn.
    transform *= placementTransform(placement, [&](float* ax, float* ay) {
        *ax = read(AnchorX);
        *ay = read(AnchorY);
    });
    opacity *= value(Opacity, time, vars);
}
