#pragma once

// Pi and the degree-radian factors, in the precision of the code that uses
// them (a float computation keeps float constants, so its results do not change).
constexpr double kEkPi = 3.14159265358979323846;
constexpr float kEkPiF = 3.1415927f;
constexpr float kEkRadiansPerDegree = kEkPiF / 180.0f;
constexpr float kEkDegreesPerRadian = 180.0f / kEkPiF;
