/*
 * Answers what value each parameter of one storyboard effect has at a given time. Float and string
 * getters look for an animation first, then an expression, then a stored static value, and end at
 * the default from the effect type; boolean and colour getters use just the last two. Expressions
 * see the time through builtinVars, which contextAt updates before each float or string read. The
 * same lookups serve isEquivalentAt, which compares two effects at two times.
 */
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/params/EkExpressionVarCtx.h"

#include <cmath>

SEkStoryboardEffectInfo::SEkStoryboardEffectInfo(SEkStoryboardEffectDescRegistry* registry,
                                                 const SEkStoryboardEffectDesc* effectType)
    : effectTypes(registry), type(effectType)
{
}

// An effect without a type has an empty name, so two such effects count as the same type in
// isEquivalentAt.
CEkString SEkStoryboardEffectInfo::getEffectName() const
{
    return type ? type->name : CEkString();
}

// The returned context points at this object's builtinVars instead of copying them. Evaluate with
// it before the next contextAt call, which overwrites the time, and before the effect goes away.
// Without expressions the context stays empty and the time is not written.
SEkExpressionContext SEkStoryboardEffectInfo::contextAt(double time,
                                                        const CEkExpressionVarCtx* vars)
{
    SEkExpressionContext context;
    if (hasExpressions) {
        EkExprSetVariable(builtinVars, EkExprVarTime, time);
        context.builtinVars = &builtinVars;
        if (vars)
            context.effectVars = &vars->variables();
    }
    return context;
}

// Reads type without a check, so each getter must return early for a null type before calling
// this. A null result has already been logged, and the getters then answer with a zero, empty or
// default-constructed value.
const SEkFxParamDef* SEkStoryboardEffectInfo::definitionOf(const CEkString& name, int32_t kind,
                                                           const char* kindName) const
{
    const SEkFxParamDef* definition = type->findParam(name);
    if (!definition) {
        ekCritical() << "Invalid parameter name " << name;
        return nullptr;
    }
    if (definition->type != kind) {
        ekCritical() << "Parameter " << name << " type is not " << kindName << "!";
        return nullptr;
    }
    return definition;
}

double SEkStoryboardEffectInfo::getFloatParam(const CEkString& name, double time,
                                              const CEkExpressionVarCtx* vars)
{
    if (!type)
        return 0.0;
    const SEkExpressionContext context = contextAt(time, vars);
    // An animation answers at once, before the name is checked against the type's definitions and
    // before any expression or stored value is considered.
    const auto animation = animations.find(name);
    if (animation != animations.end())
        return animation->second->evaluate(time, context);
    const SEkFxParamDef* definition = definitionOf(name, EkFxParamFloat, "float");
    if (!definition)
        return 0.0;
    // The definition is known to be a float here, which is what makes reading its float limits
    // valid.
    const double fallback = definition->limitsAs<SEkFxParamDef::FloatLimits>().defaultValue;
    double value = fallback;
    const auto expression = expressions.find(name);
    if (expression != expressions.end()) {
        value = expression->second->evaluate(context).toDouble();
    }
    else {
        const auto stored = staticValues.find(name);
        if (stored != staticValues.end())
            value = stored->second.floatValue();
    }
    // Expression values stay unclamped, but NaN and infinities (log(-1),
    // a folded division) must not reach transforms and opacities.
    return std::isfinite(value) ? value : fallback;
}

CEkString SEkStoryboardEffectInfo::getStringParam(const CEkString& name, double time,
                                                  const CEkExpressionVarCtx* vars)
{
    if (!type)
        return CEkString();
    const SEkExpressionContext context = contextAt(time, vars);
    const auto animation = animations.find(name);
    // evaluateString takes the time alone, so the expression context built above does not reach an
    // animated string.
    if (animation != animations.end())
        return animation->second->evaluateString(time);
    const SEkFxParamDef* definition = definitionOf(name, EkFxParamString, "string");
    if (!definition)
        return CEkString();
    const auto expression = expressions.find(name);
    if (expression != expressions.end()) {
        const CEkVariant result = expression->second->evaluate(context);
        if (result.type() == EkVariantString)
            return result.toString();
        // Any result that is not a string goes through a double before it becomes text.
        return CEkString::number(result.toDouble(), 'g', 6);
    }
    const auto stored = staticValues.find(name);
    return stored != staticValues.end() ? stored->second.string : definition->defaultString;
}

// Takes no time because neither animations nor expressions are consulted; the value is the stored
// one or the type's default.
bool SEkStoryboardEffectInfo::getBooleanParam(const CEkString& name) const
{
    if (!type)
        return false;
    const SEkFxParamDef* definition = definitionOf(name, EkFxParamBool, "boolean");
    if (!definition)
        return false;
    const auto stored = staticValues.find(name);
    return stored != staticValues.end() ? stored->second.boolValue()
                                        : definition->defaultValue().boolValue();
}

SEkColor SEkStoryboardEffectInfo::getColorParam(const CEkString& name) const
{
    if (!type)
        return SEkColor();
    const SEkFxParamDef* definition = definitionOf(name, EkFxParamColor, "SEkColor");
    if (!definition)
        return SEkColor();
    const auto stored = staticValues.find(name);
    return stored != staticValues.end() ? stored->second.colorValue()
                                        : definition->defaultValue().colorValue();
}

// Adds the variable or overwrites its earlier value.
void SEkStoryboardEffectInfo::setInstanceVariable(const CEkString& name, const CEkVariant& value)
{
    instanceVariables[name] = value;
}

// An unknown name gives a default-constructed variant, which a caller cannot tell from a stored
// variant of that kind.
CEkVariant SEkStoryboardEffectInfo::getInstanceVariable(const CEkString& name) const
{
    const auto found = instanceVariables.find(name);
    return found == instanceVariables.end() ? CEkVariant() : found->second;
}

bool SEkStoryboardEffectInfo::sameStaticValuesAndExpressions(
    const SEkStoryboardEffectInfo& other) const
{
    // Equal sizes and every entry found equal in the other: equal both ways.
    if (staticValues.size() != other.staticValues.size() ||
        expressions.size() != other.expressions.size())
        return false;
    for (const auto& [name, value] : staticValues) {
        const auto found = other.staticValues.find(name);
        if (found == other.staticValues.end() || !(found->second == value))
            return false;
    }
    for (const auto& [name, expression] : expressions) {
        const auto found = other.expressions.find(name);
        // Expressions match by their source text and are not evaluated, so two spellings of one
        // formula count as different.
        if (found == other.expressions.end() || found->second->text() != expression->text())
            return false;
    }
    return true;
}

// The cheap checks run first, and the equal animation counts let one pass over this side's names
// cover both sides. Neither object is const because reading a float may write the time into
// builtinVars. Instance variables take no part in the comparison.
bool SEkStoryboardEffectInfo::isEquivalentAt(double timeA, SEkStoryboardEffectInfo* other,
                                             double timeB, const CEkExpressionVarCtx* vars)
{
    if (!other || getEffectName() != other->getEffectName() ||
        !sameStaticValuesAndExpressions(*other) || animations.size() != other->animations.size())
        return false;
    for (const auto& [name, animation] : animations) {
        const auto found = other->animations.find(name);
        if (found == other->animations.end())
            return false;
        // An animation with no param, or with one that is not a string, is compared as a float.
        // Both values come from the animations, since getFloatParam prefers them, and must match
        // exactly; there is no tolerance.
        if (animation->param && animation->param->type == EkFxParamString) {
            if (animation->evaluateString(timeA) != found->second->evaluateString(timeB))
                return false;
        }
        else if (getFloatParam(name, timeA, vars) != other->getFloatParam(name, timeB, vars)) {
            return false;
        }
    }
    return true;
}

// The type and the registry are kept, so the effect stays usable and its getters fall back to the
// type's defaults. hasExpressions is reset with the expressions, so contextAt stops filling in
// variables.
void SEkStoryboardEffectInfo::clear()
{
    animations.clear();
    builtinVars.clear();
    instanceVariables.clear();
    expressions.clear();
    staticValues.clear();
    hasExpressions = false;
}

// The id -1 stands for an unknown variable and is refused with a warning; other ids are passed on,
// with the value converted to double. A time set this way lasts until the next contextAt on an
// effect with expressions, which writes its own.
void EkExprSetBuiltinVariable(SEkStoryboardEffectInfo* effect, int32_t id, const CEkVariant& value)
{
    if (id == -1) {
        ekWarning("can't set an unknown type build-in var.");
        return;
    }
    EkExprSetVariable(effect->builtinVars, id, value.toDouble());
}
