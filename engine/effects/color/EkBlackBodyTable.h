#pragma once

// Chromaticities (x, y) of a black-body radiator under the CIE 1964
// 10-degree observer, rounded to four decimals: row i is 1000 + 100 i
// kelvin, up to 40000 K. Generated at build time from colord's
// colour-matching functions and Planck's law.
constexpr int kEkBlackBodyRowCount = 391;
extern const float kEkBlackBodyChromaticities[kEkBlackBodyRowCount][2];
