#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardExpression.h"

#include <cstdint>
#include <map>
#include <memory>

struct SEkFxParamDef;
struct SEkStoryboardEffectDescRegistry;
struct SEkStoryboardEffectInfo;

// One key of a float parameter; its easing shapes the segment that starts here.
struct SEkStoryboardKeyframe {
    // Clamped to the parameter's range; for a key with an expression the
    // clamped value of 0.
    double value = 0.0;
    std::unique_ptr<CEkStoryboardExpression> expression;
    int32_t curveMode = 0;
    // Bezier control points, absolute time and value.
    double forwardTime = 0.0;
    double forwardValue = 0.0;
    double backwardTime = 0.0;
    double backwardValue = 0.0;
    double curvePeriod = 0.5;
    double curveAmplitude = 1.0;
    double curveOvershoot = 1.7;
};

// The keys of one float or string parameter, with how time wraps over them.
// Times are milliseconds of the description's time line.
struct SEkStoryboardParamAnimation {
    enum WrapMode : int32_t {
        NoWrap = 0,
        Repeat = 1,
        MirroredRepeat = 2,
        IntervalRepeat = 3,
        IntervalMirroredRepeat = 4,
    };

    SEkStoryboardParamAnimation(SEkStoryboardEffectDescRegistry* registry,
                                SEkStoryboardEffectInfo* owner, double animationDuration);

    // The value at a time: the parameter's default without keys, the end
    // keys' values outside them, eased, Bezier or linear segments between.
    // A value that is not finite gives the parameter's default.
    double evaluate(double time, const SEkExpressionContext& context) const;
    CEkString evaluateString(double time) const;
    // The time inside the keys that a time maps to under the wrap mode.
    double mapTime(double time) const;
    double keyValue(const SEkStoryboardKeyframe& key, const SEkExpressionContext& context) const;

    int keyCount() const;
    bool hasKeys() const { return keyCount() > 0; }
    // Sets a lone Bezier key among other kinds back to linear and records
    // the first and last key times; called once the keys are read.
    void finishKeys();

    SEkStoryboardEffectDescRegistry* effectTypes;
    SEkStoryboardEffectInfo* effect;
    double duration;
    CEkString paramName;
    const SEkFxParamDef* param = nullptr;
    int32_t wrapMode = NoWrap;
    double intervalLength = 0.0;
    double intervalEndOffset = 0.0;
    std::map<double, SEkStoryboardKeyframe> floatKeys;
    std::map<double, CEkString> stringKeys;
    double firstKeyTime = 0.0;
    double lastKeyTime = 0.0;

private:
    double defaultValue() const;
    double intervalTime(double time, double start) const;
    double segmentValue(const std::map<double, SEkStoryboardKeyframe>::const_iterator& next,
                        double time, const SEkExpressionContext& context) const;
};
