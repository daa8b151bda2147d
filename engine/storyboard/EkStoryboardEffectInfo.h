#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxParamVal.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"
#include "engine/storyboard/EkStoryboardExpression.h"
#include "engine/storyboard/EkStoryboardParamAnimation.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CEkExpressionVarCtx;
class CEkXmlStreamReader;
struct SEkStoryboardEffectDescRegistry;

// One parsed "effect" element: a type with static parameter values,
// expressions and keyframe animations. Built once by the parser, then read
// through the getters, which log and fall back to defaults, never fail.
// Evaluation writes the TIME variable, so one thread at a time.
struct SEkStoryboardEffectInfo {
    enum CaptionRole : int32_t { NoCaptionRole = 0, CaptionIn = 1, CaptionOut = 2 };

    template <typename T>
    using NameMap = std::unordered_map<CEkString, T, SEkStoryboardNameHash>;

    // Without a type until the parser finds one, or with the type a 3D scene
    // object looked up itself.
    explicit SEkStoryboardEffectInfo(SEkStoryboardEffectDescRegistry* registry,
                                     const SEkStoryboardEffectDesc* effectType = nullptr);
    SEkStoryboardEffectInfo(const SEkStoryboardEffectInfo&) = delete;
    SEkStoryboardEffectInfo& operator=(const SEkStoryboardEffectInfo&) = delete;

    // Element steps of the parser; the reader stands on the element's start
    // tag and is left after its end tag.
    void parseParam(CEkXmlStreamReader& reader);
    void parseAnimation(CEkXmlStreamReader& reader, SEkStoryboardParamAnimation& animation);
    void parseKeyframe(CEkXmlStreamReader& reader, SEkStoryboardParamAnimation& animation);
    void parseStringKey(CEkXmlStreamReader& reader, SEkStoryboardParamAnimation& animation);

    CEkString getEffectName() const;
    bool isUnknownEffect() const { return type == nullptr; }

    // vars: the effect instance's expression variables, or null.
    double getFloatParam(const CEkString& name, double time, const CEkExpressionVarCtx* vars);
    // One of this effect's animations at time, as getFloatParam evaluates it.
    double evaluateAnimation(const SEkStoryboardParamAnimation& animation, double time,
                             const CEkExpressionVarCtx* vars)
    {
        return animation.evaluate(time, contextAt(time, vars));
    }
    bool getBooleanParam(const CEkString& name) const;
    CEkString getStringParam(const CEkString& name, double time, const CEkExpressionVarCtx* vars);
    CEkString getStringParamAtStart(const CEkString& name, const CEkExpressionVarCtx* vars)
    {
        return getStringParam(name, 0.0, vars);
    }
    SEkColor getColorParam(const CEkString& name) const;

    void setInstanceVariable(const CEkString& name, const CEkVariant& value);
    // Invalid (type -1) when absent.
    CEkVariant getInstanceVariable(const CEkString& name) const;

    // Whether this effect at timeA draws what other draws at timeB: the same
    // type, the same static values and expression texts on both sides, and
    // the same animated parameters with equal values at the two times.
    bool isEquivalentAt(double timeA, SEkStoryboardEffectInfo* other, double timeB,
                        const CEkExpressionVarCtx* vars);

    // Frees the animations with their keys, the variables, the expressions
    // and the static values.
    void clear();

    SEkStoryboardEffectDescRegistry* effectTypes;
    const SEkStoryboardEffectDesc* type;
    int32_t captionRole = NoCaptionRole;
    NameMap<SEkFxParamVal> staticValues;
    NameMap<std::unique_ptr<CEkStoryboardExpression>> expressions;
    NameMap<std::unique_ptr<SEkStoryboardParamAnimation>> animations;
    NameMap<CEkVariant> instanceVariables;
    bool hasExpressions = false;
    SEkExprVarTable builtinVars;

private:
    // The context of an evaluation at a time; sets TIME when this effect
    // holds expressions.
    SEkExpressionContext contextAt(double time, const CEkExpressionVarCtx* vars);
    // The definition of a parameter of the given kind, null (logged) otherwise.
    const SEkFxParamDef* definitionOf(const CEkString& name, int32_t kind,
                                      const char* kindName) const;
    bool sameStaticValuesAndExpressions(const SEkStoryboardEffectInfo& other) const;
};

// Reads an "effect" element (or, with endName, another element that carries
// effect parameters) into effect. duration (milliseconds) goes to every
// animation; nameOverride, when not empty, replaces the "name" attribute;
// endName is "effect" when empty. A missing or unknown name is logged and the
// element skipped, leaving the effect unknown.
void EkParseStoryboardEffectElement(SEkStoryboardEffectInfo* effect, CEkXmlStreamReader& reader,
                                    double duration, const CEkString& nameOverride,
                                    const CEkString& endName);

// Stores a built-in expression variable of the effect; id -1 is refused
// with a warning.
void EkExprSetBuiltinVariable(SEkStoryboardEffectInfo* effect, int32_t id, const CEkVariant& value);
