#include "engine/core/geometry/EkBezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Keyframe {
    double x, y, inX, inY, outX, outY;
};

// Owns a curve for the test's lifetime.
struct Curve {
    EkBezierCurve* handle = EkCreateBezierCurve();
    Curve() = default;
    explicit Curve(EkBezierCurve* adopted) { EkDestroyBezierCurve(handle), handle = adopted; }
    explicit Curve(const std::vector<Keyframe>& keyframes)
    {
        for (const Keyframe& k : keyframes)
            add(k);
    }
    ~Curve() { EkDestroyBezierCurve(handle); }
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    EkBezierCurvePoint* add(const Keyframe& k)
    {
        const double point[2] = {k.x, k.y}, in[2] = {k.inX, k.inY}, out[2] = {k.outX, k.outY};
        return EkAddBezierCurvePoint(handle, point, in, out);
    }
    double operator()(double x) const { return EkEvaluateBezierCurve(handle, x); }
    std::vector<std::vector<double>> records() const
    {
        std::vector<std::vector<double>> all;
        for (EkBezierCurvePoint* k = EkGetBezierCurveFirstPoint(handle); k;
             k = EkGetBezierCurveNextPoint(handle, k)) {
            std::vector<double> record(10);
            EkGetBezierCurvePointData(handle, k, record.data());
            all.push_back(record);
        }
        return all;
    }
};

// A curve with random keyframes at increasing times and handles that stay
// inside the neighbouring time spans.
std::vector<Keyframe> randomKeyframes(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> step(0.2, 2.0), value(-5.0, 5.0), share(0.0, 1.0);
    std::vector<double> times{0.0};
    for (int i = 1; i < count; ++i)
        times.push_back(times.back() + step(random));
    std::vector<Keyframe> keyframes;
    for (int i = 0; i < count; ++i) {
        const double before = i > 0 ? times[i] - times[i - 1] : 1.0;
        const double after = i + 1 < count ? times[i + 1] - times[i] : 1.0;
        keyframes.push_back({times[i], value(random), times[i] - share(random) * before,
                             value(random), times[i] + share(random) * after, value(random)});
    }
    return keyframes;
}

// The value at x by walking the segment's parameter densely.
double sampledValue(const std::vector<std::vector<double>>& records, double x)
{
    for (size_t i = 1; i < records.size(); ++i) {
        const std::vector<double>& s = records[i - 1];
        const std::vector<double>& e = records[i];
        if (x > e[0])
            continue;
        const double px[4] = {s[0], s[8], e[6], e[0]}, py[4] = {s[1], s[9], e[7], e[1]};
        const auto at = [](const double* v, double t) {
            const double u = 1 - t;
            return u * u * u * v[0] + 3 * u * u * t * v[1] + 3 * u * t * t * v[2] +
                   t * t * t * v[3];
        };
        const int steps = 200000;
        double previousX = px[0], previousY = py[0];
        for (int k = 1; k <= steps; ++k) {
            const double t = double(k) / steps;
            const double cx = at(px, t), cy = at(py, t);
            if (cx >= x)
                return previousY + (cy - previousY) * (x - previousX) / (cx - previousX);
            previousX = cx;
            previousY = cy;
        }
    }
    return NAN;
}

} // namespace

TEST(EkBezierCurve, EvaluationAgreesWithDenseSampling)
{
    std::mt19937 random(17);
    for (int round = 0; round < 10; ++round) {
        const Curve curve(randomKeyframes(random, 8));
        const auto records = curve.records();
        std::uniform_real_distribution<double> time(records.front()[0], records.back()[0]);
        for (int i = 0; i < 50; ++i) {
            const double x = time(random);
            EXPECT_NEAR(curve(x), sampledValue(records, x), 1e-3) << "at " << x;
        }
        // Keyframe times give the keyframe's own value.
        for (const auto& record : records)
            EXPECT_EQ(curve(record[0]), record[1]);
    }
}

TEST(EkBezierCurve, KeyframesOfEqualTimeActAsAJump)
{
    Curve curve({{0, 0, 0, 0, 0.5, 0}, {1, 5, 0.5, 5, 1.5, 5}, {2, 0, 1.5, 0, 2, 0}});
    EkBezierCurvePoint* second = curve.add({1, 7, 0.5, 7, 1.5, 7});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(EkGetBezierCurvePointCount(curve.handle), 4);
    EXPECT_EQ(curve(1.0), 5.0);
    EXPECT_NEAR(curve(1.0 - 1e-9), 5.0, 1e-6);
    EXPECT_NEAR(curve(1.0 + 1e-9), 7.0, 1e-6);
    EXPECT_EQ(EkFindBezierCurvePoint(curve.handle, 1.0),
              EkGetBezierCurvePrevPoint(curve.handle, second));

    // Removing the first of the run puts the second in its place.
    EkBezierCurvePoint* first = EkFindBezierCurvePoint(curve.handle, 1.0);
    EXPECT_EQ(EkRemoveBezierCurvePoint(curve.handle, first), second);
    EXPECT_EQ(curve(1.0), 7.0);
    EXPECT_NEAR(curve(1.0 - 1e-9), 7.0, 1e-6);
    EXPECT_EQ(EkGetBezierCurvePointCount(curve.handle), 3);
}

TEST(EkBezierCurve, ControlsAreClampedIntoTheNeighbouringSpans)
{
    Curve curve({{0, 0, -1, 0, 1, 1}, {4, 4, 3, 4, 5, 4}});
    EkBezierCurvePoint* first = EkGetBezierCurveFirstPoint(curve.handle);
    EkBezierCurvePoint* last = EkGetBezierCurveLastPoint(curve.handle);
    double record[10];

    // An in control later than its keyframe collapses onto it; kept y on request.
    const double late[2] = {5, 9};
    EXPECT_EQ(EkSetBezierCurvePointControls(curve.handle, last, late, 0, nullptr, 0), 0);
    EkGetBezierCurvePointData(curve.handle, last, record);
    EXPECT_EQ(record[6], 4.0);
    EXPECT_EQ(record[7], 4.0);
    EXPECT_EQ(record[2], 5.0) << "the given control is kept as given";
    EkSetBezierCurvePointControls(curve.handle, last, late, 1, nullptr, 0);
    EkGetBezierCurvePointData(curve.handle, last, record);
    EXPECT_EQ(record[6], 4.0);
    EXPECT_EQ(record[7], 9.0);

    // An out control past the next keyframe is pulled back along its handle.
    const double far[2] = {8, 4};
    EkSetBezierCurvePointControls(curve.handle, first, nullptr, 0, far, 0);
    EkGetBezierCurvePointData(curve.handle, first, record);
    EXPECT_EQ(record[8], 4.0);
    EXPECT_EQ(record[9], 2.0);

    // A keyframe added between them re-clamps it against the new neighbour.
    curve.add({2, 1, 1.5, 1, 2.5, 1});
    EkGetBezierCurvePointData(curve.handle, first, record);
    EXPECT_EQ(record[8], 2.0);
    EXPECT_EQ(record[9], 1.0);

    EXPECT_EQ(EkSetBezierCurvePointControls(curve.handle, first, nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(EkSetBezierCurvePointControls(nullptr, first, far, 0, nullptr, 0), -1);
}

TEST(EkBezierCurve, FindsSegmentsAndKeyframes)
{
    Curve curve({{0, 0, 0, 0, 1, 0}, {3, 3, 2, 3, 4, 3}, {6, 0, 5, 0, 6, 0}});
    EkBezierCurvePoint* first = EkGetBezierCurveFirstPoint(curve.handle);
    EkBezierCurvePoint* middle = EkGetBezierCurveNextPoint(curve.handle, first);
    double t = -1;
    EXPECT_EQ(EkFindBezierCurveSegment(curve.handle, 0.0, &t), first);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(EkFindBezierCurveSegment(curve.handle, 3.0, &t), first);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(EkFindBezierCurveSegment(curve.handle, 6.0, &t), middle);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(EkFindBezierCurveSegment(curve.handle, 1.5, &t), first);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_EQ(EkFindBezierCurveSegment(curve.handle, 6.5, &t), nullptr);
    EXPECT_EQ(EkFindBezierCurveSegment(curve.handle, NAN, &t), nullptr);
    EXPECT_EQ(EkFindBezierCurvePoint(curve.handle, 3.0), middle);
    EXPECT_EQ(EkFindBezierCurvePoint(curve.handle, 3.5), nullptr);
}

TEST(EkBezierCurve, ExtendsAlongTheEndHandles)
{
    Curve curve({{1, 2, 1, 2, 2, 4}, {3, 5, 2, 4, 3, 5}});
    EXPECT_EQ(EkEvaluateBezierCurveEx(curve.handle, 0.0, false), 2.0);
    EXPECT_EQ(EkEvaluateBezierCurveEx(curve.handle, 0.0, true), 0.0);
    EXPECT_EQ(EkEvaluateBezierCurveEx(curve.handle, 5.0, true), 7.0);

    // An end handle on the keyframe itself keeps the curve constant.
    Curve flat({{1, 2, 1, 2, 1, 2}, {3, 5, 3, 5, 3, 5}});
    EXPECT_EQ(EkEvaluateBezierCurveEx(flat.handle, -4.0, true), 2.0);
    EXPECT_EQ(EkEvaluateBezierCurveEx(flat.handle, 9.0, true), 5.0);

    // A vertical end handle has no slope: the curve stays at the keyframe
    // instead of running off to infinity.
    Curve vertical({{1, 2, 1, 2, 1, 6}, {3, 5, 3, -1, 3, 5}});
    EXPECT_EQ(EkEvaluateBezierCurveEx(vertical.handle, 0.0, true), 2.0);
    EXPECT_EQ(EkEvaluateBezierCurveEx(vertical.handle, 4.0, true), 5.0);
    EXPECT_TRUE(std::isfinite(EkEvaluateBezierCurveEx(vertical.handle, 2.0, true)));
}

TEST(EkBezierCurve, SplitsContinuouslyAtRandomTimes)
{
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        // Time handles at a third of each span keep every piece's handles
        // inside its span, so the halves are exactly the two parts of the
        // curve; with random handles the clamping of the pieces may reshape
        // them, but they still meet the curve at the split time.
        const bool thirds = round % 2 == 0;
        std::vector<Keyframe> keyframes = randomKeyframes(random, 6);
        if (thirds) {
            for (size_t i = 0; i < keyframes.size(); ++i) {
                const double before = i > 0 ? keyframes[i].x - keyframes[i - 1].x : 1.0;
                const double after =
                    i + 1 < keyframes.size() ? keyframes[i + 1].x - keyframes[i].x : 1.0;
                keyframes[i].inX = keyframes[i].x - before / 3;
                keyframes[i].outX = keyframes[i].x + after / 3;
            }
        }
        const Curve curve(keyframes);
        const auto records = curve.records();
        std::uniform_real_distribution<double> time(records.front()[0] + 1e-3,
                                                    records.back()[0] - 1e-3);
        const double x = time(random);
        EkBezierCurve* leftHandle = nullptr;
        EkBezierCurve* rightHandle = nullptr;
        ASSERT_TRUE(EkSplitBezierCurve(curve.handle, x, &leftHandle, &rightHandle));
        const Curve left(leftHandle), right(rightHandle);
        EXPECT_NEAR(left(x), curve(x), 1e-9);
        EXPECT_NEAR(right(x), curve(x), 1e-9);
        EXPECT_EQ(EkGetBezierCurvePointCount(left.handle) +
                      EkGetBezierCurvePointCount(right.handle),
                  int(records.size()) + 2);
        if (!thirds)
            continue;
        for (int i = 0; i <= 40; ++i) {
            const double at =
                records.front()[0] + (records.back()[0] - records.front()[0]) * i / 40;
            EXPECT_NEAR((at <= x ? left : right)(at), curve(at), 1e-9) << "at " << at;
        }
    }
}

TEST(EkBezierCurve, SplitNextToAJumpKeepsEveryKeyframeOnce)
{
    Curve curve({{0, 0, 0, 0, 0.5, 0},
                 {1, 5, 0.5, 5, 1.5, 5},
                 {1, 7, 0.5, 7, 1.5, 7},
                 {2, 3, 1.5, 3, 2.5, 3},
                 {3, 1, 2.5, 1, 3, 1}});
    EkBezierCurve* leftHandle = nullptr;
    EkBezierCurve* rightHandle = nullptr;
    ASSERT_TRUE(EkSplitBezierCurve(curve.handle, 1.5, &leftHandle, &rightHandle));
    const Curve left(leftHandle), right(rightHandle);

    const auto leftRecords = left.records();
    ASSERT_EQ(leftRecords.size(), 4u);
    EXPECT_EQ(leftRecords[1][1], 5.0);
    EXPECT_EQ(leftRecords[2][1], 7.0);
    EXPECT_EQ(left(1.0), 5.0);
    EXPECT_NEAR(left(1.0 + 1e-9), 7.0, 1e-6);

    const auto rightRecords = right.records();
    ASSERT_EQ(rightRecords.size(), 3u);
    EXPECT_EQ(rightRecords[1][0], 2.0);
    EXPECT_EQ(rightRecords[2][0], 3.0);
    for (double at : {1.2, 1.5})
        EXPECT_NEAR(left(at), curve(at), 1e-9);
    for (double at : {1.5, 1.8, 2.0, 2.7, 3.0})
        EXPECT_NEAR(right(at), curve(at), 1e-9);
}

TEST(EkBezierCurve, SplitAtAKeyframeGivesItToBothHalves)
{
    Curve curve({{0, 0, 0, 0, 1, 0}, {3, 3, 2, 3, 4, 3}, {6, 0, 5, 0, 6, 0}});
    EkBezierCurve* leftHandle = nullptr;
    EkBezierCurve* rightHandle = nullptr;
    ASSERT_TRUE(EkSplitBezierCurve(curve.handle, 3.0, &leftHandle, &rightHandle));
    const Curve left(leftHandle), right(rightHandle);
    EXPECT_EQ(EkGetBezierCurvePointCount(left.handle), 2);
    EXPECT_EQ(EkGetBezierCurvePointCount(right.handle), 2);
    EXPECT_EQ(left(3.0), 3.0);
    EXPECT_EQ(right(3.0), 3.0);
    EXPECT_EQ(left(1.0), curve(1.0));

    // At the ends or outside nothing is split and nothing created.
    for (double x : {0.0, 6.0, -1.0, 7.0, double(NAN)}) {
        EkBezierCurve* untouched = nullptr;
        EXPECT_FALSE(EkSplitBezierCurve(curve.handle, x, &untouched, &untouched));
        EXPECT_EQ(untouched, nullptr);
    }
    EXPECT_FALSE(EkSplitBezierCurve(curve.handle, 1.0, nullptr, &leftHandle));
}

TEST(EkBezierCurve, CopiesClearsAndRefusesNullArguments)
{
    std::mt19937 random(29);
    const Curve source(randomKeyframes(random, 5));
    Curve target({{10, 10, 10, 10, 10, 10}});
    EXPECT_EQ(EkCopyBezierCurve(source.handle, target.handle), 0);
    EXPECT_EQ(target.records(), source.records());
    EXPECT_EQ(EkCopyBezierCurve(target.handle, target.handle), 0);
    EXPECT_EQ(target.records(), source.records())
        << "a curve copied onto itself keeps its keyframes";
    EXPECT_EQ(EkCopyBezierCurve(nullptr, target.handle), -1);

    EkClearBezierCurve(target.handle);
    EXPECT_EQ(EkGetBezierCurvePointCount(target.handle), 0);
    EXPECT_EQ(target(1.0), 0.0);
    EXPECT_EQ(EkGetBezierCurveFirstPoint(target.handle), nullptr);

    const double point[2] = {1, 1};
    EXPECT_EQ(EkAddBezierCurvePoint(nullptr, point, point, point), nullptr);
    EXPECT_EQ(EkAddBezierCurvePoint(target.handle, point, nullptr, point), nullptr);
    const double notANumber[2] = {NAN, 1};
    EXPECT_EQ(EkAddBezierCurvePoint(target.handle, notANumber, point, point), nullptr);
    EXPECT_EQ(EkRemoveBezierCurvePoint(target.handle, nullptr), nullptr);
    EXPECT_EQ(EkGetBezierCurvePointCount(nullptr), 0);
    EXPECT_EQ(EkEvaluateBezierCurve(nullptr, 1.0), 0.0);
    EXPECT_EQ(EkGetBezierCurvePointData(target.handle, nullptr, nullptr), -1);
    EkDestroyBezierCurve(nullptr);
    EkClearBezierCurve(nullptr);

    Curve single({{2, 9, 2, 9, 2, 9}});
    EXPECT_EQ(single(-100.0), 9.0);
}

TEST(EkBezierCurve, EvaluatesASegmentFromTwoRecords)
{
    // Records: x, y, given in, given out, clamped in, clamped out.
    const double start[10] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double end[10] = {3, 3, 2, 3, 3, 3, 2, 3, 3, 3};
    EXPECT_NEAR(EkBezierCurve::evaluateSegment(start, end, 1.5), 1.5, 1e-12);
    // Outside the segment there is no root: the nearer end, the end on a tie.
    EXPECT_EQ(EkBezierCurve::evaluateSegment(start, end, -1.0), 0.0);
    EXPECT_EQ(EkBezierCurve::evaluateSegment(start, end, 4.0), 3.0);
}

TEST(EkBezierCurve, ManyKeyframesEvaluateInOrder)
{
    Curve curve;
    for (int i = 10000; i > 0; --i)
        curve.add({double(i), double(i % 7), double(i) - 0.3, double(i % 7), double(i) + 0.3,
                   double(i % 7)});
    EXPECT_EQ(EkGetBezierCurvePointCount(curve.handle), 10000);
    for (int i = 1; i <= 10000; i += 997)
        EXPECT_EQ(curve(double(i)), double(i % 7));
    double previous = -1;
    for (EkBezierCurvePoint* k = EkGetBezierCurveFirstPoint(curve.handle); k;
         k = EkGetBezierCurveNextPoint(curve.handle, k)) {
        double record[10];
        EkGetBezierCurvePointData(curve.handle, k, record);
        EXPECT_GT(record[0], previous);
        previous = record[0];
    }
}
