// The "effect", "param", "animation" and "key" elements of storyboard
// descriptions. Every structural error is logged once and its element
// skipped; the parse as a whole never fails.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <memory>

namespace {

// The length constant below must match this prefix, because it is the offset at which the
// expression text starts: "expr:TIME*2" leaves "TIME*2".
const CEkLatin1String kExpressionPrefix("expr:");
constexpr int kExpressionPrefixLength = 5;

// An attribute that is read only when present counts only with a value.
bool isPresent(const CEkStringRef& value)
{
    return !value.isNull() && !value.isEmpty();
}

// The compiled text after "expr:", or null with a warning.
std::unique_ptr<CEkStoryboardExpression> compileValueExpression(const CEkStringRef& value,
                                                                int32_t flags)
{
    // A bare "expr:" leaves an empty text, for which EkCompileExpression returns null, so it ends
    // in the same warning as a syntax error.
    const CEkByteArray text = value.mid(kExpressionPrefixLength).toLatin1();
    std::unique_ptr<CEkStoryboardExpression> expression(EkCompileExpression(text, flags));
    if (!expression)
        ekWarning() << "Invalid expression: " << text;
    return expression;
}

// An empty attribute counts as absent, so a caller can pass a field's current value as the
// fallback to keep it.
double doubleAttribute(const CEkXmlStreamAttributes& attributes, const char* name, double fallback)
{
    const CEkStringRef value = attributes.value(CEkLatin1String(name));
    return isPresent(value) ? value.toDouble() : fallback;
}

int32_t wrapModeOfName(const CEkStringRef& name)
{
    // The position in this table is the mode number returned, so "mirroredRepeat" gives 2. The
    // order has to stay in step with the wrap mode constants. A name that is not listed means no
    // wrapping.
    static const char* const kNames[] = {"none", "repeat", "mirroredRepeat", "intervalRepeat",
                                         "intervalMirroredRepeat"};
    for (int32_t mode = 0; mode < int32_t(sizeof(kNames) / sizeof(kNames[0])); ++mode)
        if (CEkLatin1String(kNames[mode]) == name)
            return mode;
    return SEkStoryboardParamAnimation::NoWrap;
}

// The key's time, or false (logged, element skipped) without one.
bool readKeyTime(CEkXmlStreamReader& reader, const CEkXmlStreamAttributes& attributes, double* time)
{
    const CEkStringRef value = attributes.value(CEkLatin1String("time"));
    // On failure the key element is already consumed, so callers must return without moving the
    // reader again. On success the reader still stands on the start tag and the caller has to skip
    // the element itself.
    if (!isPresent(value)) {
        ekCritical("time attribute is missing!");
        reader.skipCurrentElement();
        return false;
    }
    *time = value.toInt();
    return true;
}

} // namespace

void EkParseStoryboardEffectElement(SEkStoryboardEffectInfo* effect, CEkXmlStreamReader& reader,
                                    double duration, const CEkString& nameOverride,
                                    const CEkString& endName)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    const CEkString name = nameOverride.isEmpty()
                               ? attributes.value(CEkLatin1String("name")).toString()
                               : nameOverride;
    if (name.isEmpty()) {
        ekCritical("name is empty!");
        reader.skipCurrentElement();
        return;
    }
    // The type has to be set before the loop below, because parseParam and parseAnimation look up
    // their parameters through it.
    effect->type = effect->effectTypes->find(name);
    if (!effect->type) {
        ekCritical() << "Invalid effect name " << name;
        reader.skipCurrentElement();
        return;
    }
    // Without the attribute the role keeps its current value; a value other than "in" or "out"
    // resets it to none.
    const CEkStringRef role = attributes.value(CEkLatin1String("captionRole"));
    if (isPresent(role))
        effect->captionRole = CEkLatin1String("in") == role ? SEkStoryboardEffectInfo::CaptionIn
                              : CEkLatin1String("out") == role
                                  ? SEkStoryboardEffectInfo::CaptionOut
                                  : SEkStoryboardEffectInfo::NoCaptionRole;
    const CEkString end = endName.isEmpty() ? CEkString::fromLatin1("effect") : endName;
    // Each child start tag goes to a step that consumes that element through its end tag. A nested
    // element with the same name as this one, inside a skipped child, therefore cannot end the
    // loop early. Input that stops before the end tag leaves through atEnd().
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement && end == reader.name())
            break;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        const CEkStringRef child = reader.name();
        if (CEkLatin1String("param") == child) {
            effect->parseParam(reader);
        }
        else if (CEkLatin1String("animation") == child) {
            // The animation is owned locally while it is filled, so one that parseAnimation
            // rejects, or that ends up without keys, is freed when this branch ends. Only a usable
            // one moves into the effect's map.
            auto animation = std::make_unique<SEkStoryboardParamAnimation>(effect->effectTypes,
                                                                           effect, duration);
            effect->parseAnimation(reader, *animation);
            // A later animation of a parameter replaces an earlier one.
            if (animation->param && animation->hasKeys())
                effect->animations[animation->paramName] = std::move(animation);
        }
        else {
            reader.skipCurrentElement();
        }
    }
}

// Files the value either as a compiled expression or as a static value converted to the declared
// type. Both maps are filled with emplace, so a repeated parameter keeps its first entry in each,
// whereas for animations the last one wins.
void SEkStoryboardEffectInfo::parseParam(CEkXmlStreamReader& reader)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    const CEkStringRef nameRef = attributes.value(CEkLatin1String("name"));
    const CEkStringRef value = attributes.value(CEkLatin1String("value"));
    if (nameRef.isNull() || value.isNull()) {
        ekCritical(nameRef.isNull() ? "name attribute is missing!" : "value attribute is missing!");
        reader.skipCurrentElement();
        return;
    }
    const CEkString name = nameRef.toString();
    const SEkFxParamDef* definition = type->findParam(name);
    if (!definition) {
        ekCritical() << "Invalid param name " << name;
        reader.skipCurrentElement();
        return;
    }
    // The prefix is tested before the declared type, so a parameter of any type can carry an
    // expression. A text that does not compile stores nothing and leaves hasExpressions as it was.
    if (value.startsWith(kExpressionPrefix)) {
        if (std::unique_ptr<CEkStoryboardExpression> expression =
                compileValueExpression(value, 0)) {
            expressions.emplace(name, std::move(expression));
            hasExpressions = true;
        }
    }
    else {
        // The definition decides the conversion, not the look of the text: "1" becomes a number
        // for a float parameter and stays text for a string parameter. Other parameter types are
        // passed over without a message.
        switch (definition->type) {
        case EkFxParamFloat:
            staticValues.emplace(name, SEkFxParamVal::fromFloat(value.toDouble()));
            break;
        case EkFxParamBool:
            staticValues.emplace(name, SEkFxParamVal::fromBool(EkStringRefToBool(value)));
            break;
        case EkFxParamString:
            staticValues.emplace(name, SEkFxParamVal::fromString(value.toString()));
            break;
        case EkFxParamColor:
            staticValues.emplace(name, SEkFxParamVal::fromColor(EkStringRefToColor(value)));
            break;
        default:
            break;
        }
    }
    // The reader is still on the start tag here; moving past the end tag lets the caller's loop go
    // on with the next sibling.
    reader.skipCurrentElement();
}

void SEkStoryboardEffectInfo::parseAnimation(CEkXmlStreamReader& reader,
                                             SEkStoryboardParamAnimation& animation)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    const CEkString name = attributes.value(CEkLatin1String("paramName")).toString();
    const SEkFxParamDef* definition = name.isEmpty() ? nullptr : type->findParam(name);
    if (name.isEmpty())
        ekCritical("paramName is empty!");
    else if (!definition)
        ekCritical() << "Invalid paramName " << name;
    else if (definition->type != EkFxParamFloat && definition->type != EkFxParamString)
        ekCritical() << "paramName " << name << " is not of type float or string!";
    // A null definition covers both the empty and the unknown name, so this test rejects all three
    // cases logged above. It returns before animation.param is assigned, and the caller stores
    // only animations whose param is set.
    if (!definition ||
        (definition->type != EkFxParamFloat && definition->type != EkFxParamString)) {
        reader.skipCurrentElement();
        return;
    }
    animation.paramName = name;
    animation.param = definition;
    const CEkStringRef wrapMode = attributes.value(CEkLatin1String("wrapMode"));
    if (isPresent(wrapMode))
        animation.wrapMode = wrapModeOfName(wrapMode);
    // The interval attributes are read for these two modes only. The length is held at 0 or above
    // and the end offset at 0 or below: a length of -200 becomes 0, an offset of 50 becomes 0 and
    // an offset of -50 stays.
    if (animation.wrapMode == SEkStoryboardParamAnimation::IntervalRepeat ||
        animation.wrapMode == SEkStoryboardParamAnimation::IntervalMirroredRepeat) {
        animation.intervalLength =
            std::max(0, attributes.value(CEkLatin1String("intervalLength")).toInt());
        animation.intervalEndOffset =
            std::min(0, attributes.value(CEkLatin1String("intervalEndOffset")).toInt());
    }
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement &&
            CEkLatin1String("animation") == reader.name())
            break;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        // The parameter's type, not the key element, decides which key map is filled, so one
        // animation never mixes float and string keys.
        if (CEkLatin1String("key") != reader.name())
            reader.skipCurrentElement();
        else if (definition->type == EkFxParamFloat)
            parseKeyframe(reader, animation);
        else
            parseStringKey(reader, animation);
    }
    // Runs once, after the last key has been added; a rejected animation returns earlier and does
    // not get here.
    animation.finishKeys();
}

void SEkStoryboardEffectInfo::parseKeyframe(CEkXmlStreamReader& reader,
                                            SEkStoryboardParamAnimation& animation)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    double time = 0.0;
    if (!readKeyTime(reader, attributes, &time))
        return;
    SEkStoryboardKeyframe key;
    const CEkStringRef curveMode = attributes.value(CEkLatin1String("curveMode"));
    // Without a curve mode the key keeps its default curve fields. The two attribute groups are
    // alternatives: curvePeriod is ignored on a Bezier key, and forwardTime on a key of another
    // mode.
    if (isPresent(curveMode)) {
        key.curveMode = EkParseEasingCurveMode(effectTypes, curveMode.toString());
        if (key.curveMode == SEkStoryboardEffectDescRegistry::BezierCurveMode) {
            key.backwardTime = doubleAttribute(attributes, "backwardTime", 0.0);
            key.backwardValue = doubleAttribute(attributes, "backwardValue", 0.0);
            key.forwardTime = doubleAttribute(attributes, "forwardTime", 0.0);
            key.forwardValue = doubleAttribute(attributes, "forwardValue", 0.0);
        }
        else {
            key.curvePeriod = doubleAttribute(attributes, "curvePeriod", key.curvePeriod);
            key.curveAmplitude = doubleAttribute(attributes, "curveAmplitude", key.curveAmplitude);
            key.curveOvershoot = doubleAttribute(attributes, "curveOvershoot", key.curveOvershoot);
        }
    }
    const CEkStringRef value = attributes.value(CEkLatin1String("value"));
    double number = 0.0;
    if (value.startsWith(kExpressionPrefix)) {
        // Key expressions keep their random draws, unlike those of parseParam, which compiles with
        // flags 0. A key whose expression fails is dropped whole instead of being stored with the
        // number 0.
        key.expression = compileValueExpression(value, CEkStoryboardExpression::KeepRandomValues);
        if (!key.expression) {
            reader.skipCurrentElement();
            return;
        }
        hasExpressions = true;
    }
    else if (isPresent(value)) {
        number = value.toDouble();
    }
    // Reading the limits as float limits relies on parseAnimation sending only float parameters
    // here. With limits 0 to 1, a value of 1.5 is stored as 1 and -0.5 as 0. A key with an
    // expression, or without a value, starts from 0 and is clamped as well; the expression's own
    // result is not clamped here.
    const auto range = animation.param->limitsAs<SEkFxParamDef::FloatLimits>();
    key.value = number < range.minimum ? range.minimum : std::min(number, range.maximum);
    // The first key at a time wins.
    animation.floatKeys.emplace(time, std::move(key));
    reader.skipCurrentElement();
}

void SEkStoryboardEffectInfo::parseStringKey(CEkXmlStreamReader& reader,
                                             SEkStoryboardParamAnimation& animation)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    double time = 0.0;
    if (!readKeyTime(reader, attributes, &time))
        return;
    // The text is stored as written: an "expr:" prefix is not compiled in a string key, and
    // hasExpressions stays unchanged. As with float keys, a second key at the same time is
    // ignored.
    animation.stringKeys.emplace(time, attributes.value(CEkLatin1String("value")).toString());
    reader.skipCurrentElement();
}
