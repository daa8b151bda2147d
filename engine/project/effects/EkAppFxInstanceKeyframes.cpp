/*
 * Keeps a parameter's values over time and works out the value for a moment between them. Edits
 * resolve the name through the descriptor first and then change m_keyframes under the exclusive
 * lock; queries take the shared one. Rendering comes in through evaluateKeyframes, which picks the
 * neighbouring keyframes and leaves the mixing to EkInterpolateFxParamVal. A record carries the
 * parameter's engine id, so evaluating it needs no further descriptor lookup.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkAppFxParamNames.h"

#include <cmath>
#include <iterator>
#include <mutex>

namespace {

// T must begin with N packed floats, since its bytes are copied into float arrays and back.
template <typename T, size_t N>
T mixComponents(const T& a, const T& b, float p)
{
    float from[N], to[N];
    __builtin_memcpy(from, &a, sizeof from);
    __builtin_memcpy(to, &b, sizeof to);
    for (size_t i = 0; i < N; ++i)
        from[i] = from[i] + (to[i] - from[i]) * p;
    T result;
    __builtin_memcpy(&result, from, sizeof from);
    return result;
}

} // namespace

// The two times must differ, as their distance is the divisor. out must be neither earlier nor
// later, because it is reset before they are read.
void EkInterpolateFxParamVal(const SEkFxParamVal& earlier, int64_t earlierTime,
                             const SEkFxParamVal& later, int64_t laterTime, int64_t time,
                             SEkFxParamVal* out)
{
    *out = SEkFxParamVal();
    if (earlier.type != later.type) {
        ekWarning("Can't interpolate fx param values with different types!");
        return;
    }
    const float p = float(double(time - earlierTime) / double(laterTime - earlierTime));
    switch (earlier.type) {
    case EkFxParamInt: {
        // Taking the difference in double keeps it from overflowing int32. Halves round away from
        // zero: 10 to 15 at p 0.5 gives 12.5, stored as 13.
        const double a = earlier.intValue();
        *out = SEkFxParamVal::fromInt(int32_t(std::round(a + (later.intValue() - a) * p)));
        break;
    }
    case EkFxParamFloat: {
        const double a = earlier.floatValue();
        *out = SEkFxParamVal::fromFloat(a + (later.floatValue() - a) * p);
        break;
    }
    // These types have nothing in between, so the earlier value holds until p reaches 1.
    case EkFxParamBool:
    case EkFxParamMenu:
    case EkFxParamString:
        *out = p < 1.0f ? earlier : later;
        break;
    case EkFxParamColor:
        *out = SEkFxParamVal::fromColor(
            mixComponents<SEkColor, 4>(earlier.colorValue(), later.colorValue(), p));
        break;
    case EkFxParamPosition2D:
        *out = SEkFxParamVal::fromPosition2D(
            mixComponents<SEkPosition2D, 2>(earlier.position2DValue(), later.position2DValue(), p));
        break;
    case EkFxParamPosition3D:
        *out = SEkFxParamVal::fromPosition3D(
            mixComponents<SEkPosition3D, 3>(earlier.position3DValue(), later.position3DValue(), p));
        break;
    case EkFxParamArbitrary: {
        out->type = EkFxParamArbitrary;
        // Two objects mix themselves; with only one present, that one is used whatever p is.
        if (earlier.arbitraryData && later.arbitraryData)
            earlier.arbitraryData->interpolate(later.arbitraryData, p, &out->arbitraryData);
        else
            EkAssignCountedPtr(&out->arbitraryData,
                               earlier.arbitraryData ? earlier.arbitraryData : later.arbitraryData);
        break;
    }
    default:
        ekWarning("Interpolation: Invalid fx param type!");
        break;
    }
}

// Times outside the keyframes get the value of the nearest end. With keyframes at 0, 1000 and
// 2000, time -5 gives the first, 2500 the last, 1000 its own value unmixed, and 1500 mixes the
// last two at p 0.5.
bool CEkAppFxInstance::evaluateKeyframes(const SEkFxKeyframes& record, int64_t time,
                                         SEkFxParamVal* value) const
{
    const EkFxKeyframeList& keyframes = record.keyframes;
    if (!value || keyframes.empty())
        return false;
    const auto after = keyframes.upper_bound(time);
    if (after == keyframes.begin()) {
        *value = after->second;
        return true;
    }
    const auto atOrBefore = std::prev(after);
    if (after == keyframes.end() || atOrBefore->first == time) {
        *value = atOrBefore->second;
        return true;
    }
    EkInterpolateFxParamVal(atOrBefore->second, atOrBefore->first, after->second, after->first,
                            time, value);
    return true;
}

bool CEkAppFxInstance::setKeyframe(const char* name, int64_t time, const SEkFxParamVal& value)
{
    const Param* param = paramOf(name);
    if (!param)
        return false;
    const CEkByteArray& key = param->first;
    const SEkFxParamDef* definition = &param->second.definition;
    if (definition->type != value.type) {
        ekCritical("Set key frame: Parameter type mismatch!");
        return false;
    }
    // A NaN would spread through the mixing to the times between this keyframe and its neighbours.
    if (rejectsNaN(key, value))
        return false;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    SEkFxKeyframes& record = m_keyframes[key];
    record.engineId = definition->id;
    record.keyframes[time] = value;
    return true;
}

// The value is wrapped as a float, so setKeyframe refuses it for a parameter of another type,
// integers included.
bool CEkAppFxInstance::setFloatValAtTime(const char* name, double value, int64_t time)
{
    return setKeyframe(EkFxFloatParamAlias(name), time, SEkFxParamVal::fromFloat(value));
}

bool CEkAppFxInstance::copyKeyframesFrom(const char* name, EkFxKeyframeList keyframes)
{
    const Param* param = paramOf(name);
    if (!param)
        return false;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // The given list replaces the old one whole. An empty list leaves a record without keyframes,
    // which hasKeyframe and evaluateKeyframes treat as none.
    SEkFxKeyframes& record = m_keyframes[param->first];
    record.engineId = param->second.definition.id;
    record.keyframes = std::move(keyframes);
    return true;
}

bool CEkAppFxInstance::removeAllKeyframes(const char* name)
{
    const Param* param = paramOf(name);
    if (!param)
        return false;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    return m_keyframes.erase(param->first) != 0;
}

bool CEkAppFxInstance::hasKeyframe(const char* name) const
{
    const Param* param = paramOf(name);
    if (!param)
        return false;
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto record = m_keyframes.find(param->first);
    return record != m_keyframes.end() && !record->second.keyframes.empty();
}

void CEkAppFxInstance::getKeyframes(const char* name, EkFxKeyframeList* keyframes) const
{
    keyframes->clear();
    std::shared_lock<std::shared_mutex> lock(m_lock);
    CEkByteArray holder;
    const std::string_view latin1 = EkFxParamName(name, &holder);
    // The lookup skips the descriptor, so an unknown name simply yields an empty list. The view
    // may point into holder, which has to live until the key is built.
    const auto record = m_keyframes.find(CEkByteArray(latin1.data(), int(latin1.size())));
    if (record != m_keyframes.end())
        *keyframes = record->second.keyframes;
}

int64_t CEkAppFxInstance::findKeyframeTime(const char* name, int64_t time, int mode) const
{
    const Param* param = paramOf(name);
    if (!param)
        return -1;
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto record = m_keyframes.find(param->first);
    if (record == m_keyframes.end())
        return -1;
    const EkFxKeyframeList& keyframes = record->second.keyframes;
    if (mode == 0)
        return keyframes.count(time) ? time : -1;
    if (mode & 0x1) {
        // lower_bound finds the first keyframe not before time, so its predecessor is strictly
        // earlier: with 0, 1000 and 2000, time 1000 gives 0, while bit 0x2 alone gives 2000.
        const auto before = keyframes.lower_bound(time);
        return before == keyframes.begin() ? -1 : std::prev(before)->first;
    }
    if (mode & 0x2) {
        const auto after = keyframes.upper_bound(time);
        return after == keyframes.end() ? -1 : after->first;
    }
    return -1;
}
