/*
 * Turns a grading text file into a baked 3D table. Reading gathers the lines in a local grading
 * and hands it over only once the curve as a whole passes; baking then visits the grid points and
 * grades each colour in place. Curve lookup relies on that check, as it needs a first input of 0
 * and rising inputs.
 */
#include "tools/lutconv/grading/LutGrading.h"

#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutTable.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

bool readNumbers(const QStringList& parts, int count, float* numbers)
{
    if (parts.size() != count + 1)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        numbers[i] = parts[i + 1].toFloat(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// A known keyword with the wrong number of values falls through to false, like an unknown one.
// Points add up in file order, while other repeated lines replace the earlier value.
bool readLine(const QStringList& parts, LutGrading* grading)
{
    float numbers[3];
    const QString& key = parts[0];
    if (key == QLatin1String("levels") && readNumbers(parts, 1, numbers)) {
        // The comparison turns away negatives and fractions: -3 becomes 0 and 16.5 becomes 16,
        // neither equal to the number read.
        grading->levelCount = uint32_t(std::max(numbers[0], 0.0f));
        return float(grading->levelCount) == numbers[0];
    }
    if (key == QLatin1String("point") && readNumbers(parts, 2, numbers)) {
        grading->curve.emplace_back(numbers[0], numbers[1]);
        return true;
    }
    if (key == QLatin1String("gain") && readNumbers(parts, 3, numbers)) {
        std::copy_n(numbers, 3, grading->gain);
        return true;
    }
    if (key == QLatin1String("saturation") && readNumbers(parts, 1, numbers)) {
        grading->saturation = numbers[0];
        return true;
    }
    return false;
}

// Inputs rise strictly from exactly 0 to exactly 1.
bool curveIsWhole(const std::vector<std::pair<float, float>>& curve)
{
    if (curve.size() < 2 || curve.front().first != 0.0f || curve.back().first != 1.0f)
        return false;
    // Negated so that a NaN input fails too.
    for (size_t i = 1; i < curve.size(); ++i)
        if (!(curve[i].first > curve[i - 1].first))
            return false;
    return true;
}

float applyCurve(const std::vector<std::pair<float, float>>& curve, float value)
{
    // Finds the first point past value; from 1 up there is none, and the last output holds. A
    // value of at least 0 has a point before upper. With points (0, 0), (0.5, 0.7), (1, 1), 0.25
    // gives 0.35.
    const auto upper = std::upper_bound(curve.begin(), curve.end(), value,
                                        [](float v, const auto& point) { return v < point.first; });
    if (upper == curve.end())
        return curve.back().second;
    const auto& [x1, y1] = *upper;
    const auto& [x0, y0] = *(upper - 1);
    return y0 + (value - x0) / (x1 - x0) * (y1 - y0);
}

} // namespace

EkResult LutReadGrading(const QString& path, LutGrading* grading)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return EkErrFileOpen;
    LutGrading read;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!readLine(line.split(QLatin1Char(' '), Qt::SkipEmptyParts), &read))
            return EkErrInvalidArg;
    }
    if (!curveIsWhole(read.curve))
        return EkErrInvalidArg;
    *grading = read;
    return EkOk;
}

void LutApplyGrading(const LutGrading& grading, float rgb[3])
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = applyCurve(grading.curve, rgb[c]) * grading.gain[c];
    // Taken before the loop overwrites the channels. At saturation 0.5, (1, 0, 0) has luma 0.2126
    // and becomes about (0.606, 0.106, 0.106).
    const float luma = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::clamp(luma + grading.saturation * (rgb[c] - luma), 0.0f, 1.0f);
}

EkResult LutBakeGrading(const LutGrading& grading, LutInfo* lut)
{
    const EkResult prepared = LutPrepare(lut, true, grading.levelCount);
    if (prepared < 0)
        return prepared;
    const uint32_t n = lut->N;
    float* entry = lut->tableF.data();
    // Blue varies fastest: with N = 2, point (1, 0, 1) is entry (1 * 2 + 0) * 2 + 1 = 5, floats 15
    // to 17.
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t g = 0; g < n; ++g)
            for (uint32_t b = 0; b < n; ++b, entry += 3) {
                entry[0] = lut->levels[r];
                entry[1] = lut->levels[g];
                entry[2] = lut->levels[b];
                LutApplyGrading(grading, entry);
            }
    return LutFinish(lut);
}
