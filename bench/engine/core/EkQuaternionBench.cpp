// Quaternion rotations by the engine (_Ek) beside QQuaternion (_Qt) on the
// same 1,000 inputs: Euler angles to quaternions and back, normalising, and
// the rotation between two directions.
#include "engine/core/geometry/EkQuaternion.h"

#include <benchmark/benchmark.h>

#include <QQuaternion>

#include <random>
#include <vector>

namespace {

// One iteration of each bench covers all 1,000 inputs, so a reported time is for the thousand, not
// for one call.
constexpr int kInputs = 1000;

// Flat arrays with a stride of 3, 4 and 6 floats per input; each bench must index with the stride
// of its own array.
struct SInputs {
    std::vector<float> angles;     // pitch, yaw, roll
    std::vector<float> components; // scalar, x, y, z, not of unit length
    std::vector<float> directions; // from x, y, z, to x, y, z
};

// Made once and shared, so the two sides of a pair read the very same floats and generation stays
// outside the timed loops.
const SInputs& inputs()
{
    static const SInputs made = [] {
        std::mt19937 random(105);
        // component also fills the directions, so those are not of unit length either.
        std::uniform_real_distribution<float> angle(-180.0f, 180.0f), component(-2.0f, 2.0f);
        SInputs values;
        // The three loops draw from one generator in turn. Changing their order or kInputs changes
        // the values that later loops get.
        for (int i = 0; i < kInputs * 3; ++i)
            values.angles.push_back(angle(random));
        for (int i = 0; i < kInputs * 4; ++i)
            values.components.push_back(component(random));
        for (int i = 0; i < kInputs * 6; ++i)
            values.directions.push_back(component(random));
        return values;
    }();
    return made;
}

void BM_FromEulerAngles_Ek(benchmark::State& state)
{
    // Input i takes pitch, yaw and roll from i * 3 onwards; input 2 reads a[6], a[7] and a[8].
    const std::vector<float>& a = inputs().angles;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i)
            benchmark::DoNotOptimize(
                CEkQuaternion::fromEulerAngles(a[i * 3], a[i * 3 + 1], a[i * 3 + 2]));
}
BENCHMARK(BM_FromEulerAngles_Ek);

void BM_FromEulerAngles_Qt(benchmark::State& state)
{
    const std::vector<float>& a = inputs().angles;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i)
            benchmark::DoNotOptimize(
                QQuaternion::fromEulerAngles(a[i * 3], a[i * 3 + 1], a[i * 3 + 2]));
}
BENCHMARK(BM_FromEulerAngles_Qt);

void BM_GetEulerAngles_Ek(benchmark::State& state)
{
    const std::vector<float>& q = inputs().components;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            float pitch, yaw, roll;
            // The braces build the quaternion in the order scalar, x, y, z, the same order the
            // QQuaternion constructor takes.
            CEkQuaternion::getEulerAngles({q[i * 4], q[i * 4 + 1], q[i * 4 + 2], q[i * 4 + 3]},
                                          &pitch, &yaw, &roll);
            // The sum uses all three outputs, so the compiler cannot drop the work for one of
            // them.
            benchmark::DoNotOptimize(pitch + yaw + roll);
        }
}
BENCHMARK(BM_GetEulerAngles_Ek);

void BM_GetEulerAngles_Qt(benchmark::State& state)
{
    const std::vector<float>& q = inputs().components;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            float pitch, yaw, roll;
            // The temporary is built inside the timed loop, as on the engine's side.
            QQuaternion(q[i * 4], q[i * 4 + 1], q[i * 4 + 2], q[i * 4 + 3])
                .getEulerAngles(&pitch, &yaw, &roll);
            benchmark::DoNotOptimize(pitch + yaw + roll);
        }
}
BENCHMARK(BM_GetEulerAngles_Qt);

void BM_Normalized_Ek(benchmark::State& state)
{
    const std::vector<float>& q = inputs().components;
    // The components are not of unit length, so the division by the length does real work.
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i)
            benchmark::DoNotOptimize(
                CEkQuaternion::normalized({q[i * 4], q[i * 4 + 1], q[i * 4 + 2], q[i * 4 + 3]}));
}
BENCHMARK(BM_Normalized_Ek);

void BM_Normalized_Qt(benchmark::State& state)
{
    const std::vector<float>& q = inputs().components;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i)
            benchmark::DoNotOptimize(
                QQuaternion(q[i * 4], q[i * 4 + 1], q[i * 4 + 2], q[i * 4 + 3]).normalized());
}
BENCHMARK(BM_Normalized_Qt);

void BM_RotationTo_Ek(benchmark::State& state)
{
    const std::vector<float>& d = inputs().directions;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            // Six floats per input: input 2 starts at d[12], with "from" in 12 to 14 and "to" in
            // 15 to 17.
            const float* v = &d[size_t(i) * 6];
            benchmark::DoNotOptimize(CEkQuaternion::rotationTo(CEkVector3D(v[0], v[1], v[2]),
                                                               CEkVector3D(v[3], v[4], v[5])));
        }
}
BENCHMARK(BM_RotationTo_Ek);

void BM_RotationTo_Qt(benchmark::State& state)
{
    const std::vector<float>& d = inputs().directions;
    for (auto _ : state)
        for (int i = 0; i < kInputs; ++i) {
            const float* v = &d[size_t(i) * 6];
            // QQuaternion::rotationTo normalises both vectors itself, so raw directions are valid
            // input and that step is part of the time.
            benchmark::DoNotOptimize(
                QQuaternion::rotationTo(QVector3D(v[0], v[1], v[2]), QVector3D(v[3], v[4], v[5])));
        }
}
BENCHMARK(BM_RotationTo_Qt);

} // namespace
