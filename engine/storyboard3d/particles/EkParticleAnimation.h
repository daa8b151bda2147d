#pragma once

#include "engine/core/text/EkString.h"

#include <array>
#include <cstdint>
#include <map>

class CEkXmlStreamReader;

// A keyed animation of one particle quantity over the particle's life. Key
// times are fractions of the life; the value is a number or a colour.
struct SEkParticleAnimation {
    enum ValueKind : int32_t { Number = 2, Color = 6 };

    struct Value {
        double number = 0.0;
        std::array<float, 4> color{};
    };

    CEkString name;
    int32_t valueKind = Number;
    std::map<float, Value> keys;
    float firstKeyTime = -1.0f;
    float lastKeyTime = -1.0f;

    // Reads the "key" children up to the element's end; the first key given
    // for a time wins.
    void read(CEkXmlStreamReader& reader);
    void readKey(CEkXmlStreamReader& reader);

    // Fills count entries sampled evenly over the life (numbers only, colours
    // only). Before the first key the first value holds; past the last key
    // the last segment's slope continues.
    void bakeNumbers(float* table, int32_t count, float defaultValue) const;
    void bakeColors(uint8_t* table, int32_t count, const uint8_t defaultColor[4]) const;

private:
    // Calls write(entry, prev, next, u) for each of count entries.
    template <typename Write>
    void bake(int32_t count, Write write) const;
};
