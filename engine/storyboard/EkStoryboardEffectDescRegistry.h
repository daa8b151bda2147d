#pragma once

#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

class CEkEasingCurve;

// The effect types of one owner by name: the 2D or 3D built-in set, the
// filters and a type per loaded filter plug-in. Built complete by the
// constructor and read afterwards, except for the easing tables, which
// keyframe evaluation fills on first use. Not locked: one thread at a time.
struct SEkStoryboardEffectDescRegistry {
    // "Bezier": a segment drawn by its keys' control points, not an easing type.
    static constexpr int32_t BezierCurveMode = 41;

    explicit SEkStoryboardEffectDescRegistry(bool is3D);
    ~SEkStoryboardEffectDescRegistry();
    SEkStoryboardEffectDescRegistry(const SEkStoryboardEffectDescRegistry&) = delete;
    SEkStoryboardEffectDescRegistry& operator=(const SEkStoryboardEffectDescRegistry&) = delete;

    SEkStoryboardEffectDesc* find(const CEkString& name) const;
    int typeCount() const { return int(types.size()); }

    // Constructor steps: the record of a built-in type number, when there is
    // one, and the types of the loaded filter plug-ins.
    void addBuiltinType(int kind);
    void addPluginTypes();
    // Takes the record; refused (and deleted) when its name is taken.
    bool insertType(SEkStoryboardEffectDesc* type);

    // The easing curve of a type 0 to 40 with the given parameters: created
    // on first use and kept, re-parameterised only when they change.
    CEkEasingCurve* easingCurve(int32_t type, float period, float amplitude, float overshoot)
    {
        SEasingSlot& slot = easingCurves[size_t(type)];
        if (slot.curve && slot.period == period && slot.amplitude == amplitude &&
            slot.overshoot == overshoot)
            return slot.curve.get();
        return prepareEasingCurve(type, period, amplitude, overshoot);
    }
    // The "curveMode" value of an easing name, -1 for an unknown name.
    int32_t easingModeOfName(const CEkString& name);

    std::unordered_map<CEkString, std::unique_ptr<SEkStoryboardEffectDesc>, SEkStoryboardNameHash>
        types;
    struct SEasingSlot {
        std::unique_ptr<CEkEasingCurve> curve;
        float period = 0.0f;
        float amplitude = 0.0f;
        float overshoot = 0.0f;
    };
    std::array<SEasingSlot, BezierCurveMode> easingCurves;
    std::unordered_map<CEkString, int32_t, SEkStoryboardNameHash> easingNames;

private:
    CEkEasingCurve* prepareEasingCurve(int32_t type, float period, float amplitude,
                                       float overshoot);
};

// The easing of a "curveMode" name: "linear" 0, the forty eased types and
// "Bezier" 41; an unknown name logs a critical line and gives 0.
int32_t EkParseEasingCurveMode(SEkStoryboardEffectDescRegistry* registry, const CEkString& name);
