/*
 * Seeds a new generator on each call, so equal count and seed repeat the same floats with one
 * standard library.
 */
#pragma once

#include <random>
#include <vector>

// Reproducible benchmark input: `count` floats uniform in [-1, 1).
inline std::vector<float> EkBenchRandomFloats(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> values(-1.0f, 1.0f);
    std::vector<float> data(count);
    for (float& value : data)
        value = values(random);
    return data;
}
