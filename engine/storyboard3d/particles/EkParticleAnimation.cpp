/*
 * Reads key frames from XML into a time-ordered map and resamples them into evenly spaced tables.
 * The reader fills one field of a value according to valueKind, so the kind must be set before
 * read runs. The two public bake functions reject a wrong kind or count and cover an empty map
 * with the default. They leave the walk over the segments to bake, which hands their lambdas two
 * keys and a blend factor.
 */
#include "engine/storyboard3d/particles/EkParticleAnimation.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/storyboard3d/particles/EkParticleMath.h"
#include "engine/storyboard3d/particles/EkParticleXml.h"

void SEkParticleAnimation::read(CEkXmlStreamReader& reader)
{
    EkReadParticleChildren(reader, [&](const CEkStringRef& name) {
        if (CEkLatin1String("key") == name)
            readKey(reader);
        else
            reader.skipCurrentElement();
    });
}

void SEkParticleAnimation::readKey(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    // Skipping before the checks leaves the reader past this key on either early return, so the
    // loop in read stays in step.
    reader.skipCurrentElement();
    if (!attributes.has("time")) {
        ekCritical("time attribute is missing!");
        return;
    }
    // Times are given in hundredths of the life: 25 is stored as 0.25.
    const float time = float(attributes.integer("time")) / 100.0f;
    if (keys.count(time))
        return;
    Value value;
    if (valueKind == Color) {
        const SEkColor color = EkStringRefToColor(attributes.value("value"));
        value.color = {color.red, color.green, color.blue, color.alpha};
    }
    else {
        value.number = attributes.realDouble("value");
    }
    keys.emplace(time, value);
    firstKeyTime = keys.begin()->first;
    lastKeyTime = keys.rbegin()->first;
}

// Needs at least one key, since it steps back from the map's end. With keys at 0.25 and 0.75, prev
// and next both start at 0.25 and u is 0; from t = 0.25 they span the segment, and at t = 1 u is
// 0.75 / 0.5 = 1.5.
template <typename Write>
void SEkParticleAnimation::bake(int32_t count, Write write) const
{
    using Key = std::map<float, Value>::const_iterator;
    const Key last = std::prev(keys.end());
    Key next = keys.upper_bound(0.0f);
    Key prev;
    if (next == keys.end())
        prev = next = last;
    else if (next == keys.begin())
        prev = next;
    else
        prev = std::prev(next);

    const float step = count > 1 ? 1.0f / float(count - 1) : 0.0f;
    float t = 0.0f;
    for (int32_t i = 0; i < count; ++i, t += step) {
        // A loop, because several keys can lie between two samples; next stops at the last key, so
        // it stays dereferenceable.
        while (t >= next->first && next != last)
            prev = next++;
        const float u = prev == next ? 0.0f : (t - prev->first) / (next->first - prev->first);
        write(i, prev->second, next->second, u);
    }
}

void SEkParticleAnimation::bakeNumbers(float* table, int32_t count, float defaultValue) const
{
    // A mismatched kind leaves the table untouched, so whatever the caller filled in beforehand
    // stays.
    if (valueKind != Number || count < 1)
        return;
    if (keys.empty()) {
        std::fill(table, table + count, defaultValue);
        return;
    }
    bake(count, [table](int32_t i, const Value& a, const Value& b, float u) {
        const float from = float(a.number);
        table[i] = from + (float(b.number) - from) * u;
    });
}

void SEkParticleAnimation::bakeColors(uint8_t* table, int32_t count,
                                      const uint8_t defaultColor[4]) const
{
    if (valueKind != Color || count < 1)
        return;
    if (keys.empty()) {
        for (int32_t i = 0; i < count; ++i)
            std::copy(defaultColor, defaultColor + 4, table + 4 * i);
        return;
    }
    bake(count, [table](int32_t i, const Value& a, const Value& b, float u) {
        for (int c = 0; c < 4; ++c) {
            const float value = a.color[c] + (b.color[c] - a.color[c]) * u;
            table[4 * i + c] = uint8_t(EkParticleTruncate(value * 255.0f));
        }
    });
}
