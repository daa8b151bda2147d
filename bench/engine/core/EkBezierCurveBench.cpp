// Evaluating a 10^4-keyframe curve through the curve's time index (_Ek)
// beside the same evaluation that finds the segment by walking the keyframes
// in order (_LinearScan). One iteration is 10^4 evaluations at random times;
// the indexed side runs it a few hundred times (well over 10^6 evaluations),
// the scan about once. EkBenchMain prints the ratio per iteration.
#include "engine/core/geometry/EkBezierCurve.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kKeyframes = 10000;
constexpr int kEvaluations = 10000;

EkBezierCurve* makeCurve()
{
    EkBezierCurve* curve = EkCreateBezierCurve();
    for (int i = 0; i < kKeyframes; ++i) {
        const double point[2] = {double(i), double(i % 13)};
        const double in[2] = {i - 0.4, double(i % 13) - 1};
        const double out[2] = {i + 0.4, double(i % 13) + 1};
        EkAddBezierCurvePoint(curve, point, in, out);
    }
    return curve;
}

std::vector<double> times()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> time(0.0, kKeyframes - 1);
    std::vector<double> all(kEvaluations, 0.0);
    for (double& t : all)
        t = time(random);
    return all;
}

void CurveEvaluation_Ek(benchmark::State& state)
{
    EkBezierCurve* curve = makeCurve();
    const std::vector<double> at = times();
    for (auto _ : state) {
        double sum = 0.0;
        for (double x : at)
            sum += EkEvaluateBezierCurve(curve, x);
        benchmark::DoNotOptimize(sum);
    }
    EkDestroyBezierCurve(curve);
}

void CurveEvaluation_LinearScan(benchmark::State& state)
{
    EkBezierCurve* curve = makeCurve();
    const std::vector<double> at = times();
    for (auto _ : state) {
        double sum = 0.0;
        for (double x : at) {
            EkBezierCurvePoint* k = EkGetBezierCurveFirstPoint(curve);
            EkBezierCurvePoint* next = EkGetBezierCurveNextPoint(curve, k);
            double start[10], end[10];
            EkGetBezierCurvePointData(curve, next, end);
            while (end[0] < x) {
                k = next;
                next = EkGetBezierCurveNextPoint(curve, k);
                EkGetBezierCurvePointData(curve, next, end);
            }
            EkGetBezierCurvePointData(curve, k, start);
            sum += EkBezierCurve::evaluateSegment(start, end, x);
        }
        benchmark::DoNotOptimize(sum);
    }
    EkDestroyBezierCurve(curve);
}

BENCHMARK(CurveEvaluation_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(CurveEvaluation_LinearScan)->Unit(benchmark::kMillisecond);

} // namespace
