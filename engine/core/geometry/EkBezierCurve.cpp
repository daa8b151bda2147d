/*
 * Stores a curve of value over time as a doubly linked list of keyframes in time order, plus a map
 * from each distinct time to the first keyframe at it. Each keyframe keeps its controls as given
 * and a second pair clamped to its neighbours' times; adding or removing a keyframe clamps the
 * facing controls again. Evaluating a curve finds the segment through the map, solves the cubic
 * for the parameter at that time, and computes the value from the clamped controls. Splitting cuts
 * the same segment in two new curves.
 */
#include "engine/core/geometry/EkBezierCurve.h"

#include "engine/core/geometry/EkPolynomialSolver.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

// Comes from malloc and goes back through free, so it must stay a plain type with no constructor
// or destructor of its own.
struct EkBezierCurvePoint {
    EkBezierCurvePoint* next;
    EkBezierCurvePoint* prev;
    // Only the first keyframe of a run of equal times is in the time index.
    bool inIndex;
    double x;
    double y;
    // Controls are absolute (time, value) pairs, not offsets. The given ones are kept so that
    // clamping can start afresh from them when a neighbour changes.
    double givenIn[2];
    double givenOut[2];
    double clampedIn[2];
    double clampedOut[2];
};

namespace {

struct Point2 {
    double x;
    double y;
};

Point2 lerp(const Point2& a, const Point2& b, double t)
{
    return {(b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y};
}

struct CurveData : EkBezierCurve {
    EkBezierCurvePoint* first = nullptr;
    EkBezierCurvePoint* last = nullptr;
    // One entry per distinct time: the first keyframe of its run.
    std::map<double, EkBezierCurvePoint*> index;
    int count = 0;
};

// The cast holds only for curves made by EkCreateBezierCurve, which allocates them as CurveData.
// Null stays null.
CurveData* data(EkBezierCurve* curve)
{
    return static_cast<CurveData*>(curve);
}
const CurveData* data(const EkBezierCurve* curve)
{
    return static_cast<const CurveData*>(curve);
}

// A control on the wrong side of its keyframe collapses onto it; one beyond
// the neighbour's time is pulled back along its handle to that time.
void clampIn(EkBezierCurvePoint* k, bool keepY = false)
{
    const double gx = k->givenIn[0];
    const double gy = k->givenIn[1];
    const EkBezierCurvePoint* p = k->prev;
    // With keepY only the time is moved and the value stays as given.
    if (gx > k->x) {
        k->clampedIn[0] = k->x;
        k->clampedIn[1] = keepY ? gy : k->y;
    }
    else if (p && gx < p->x) {
        k->clampedIn[0] = p->x;
        // For a keyframe at (10, 5), a previous time of 4 and a given control at (0, 15), the kept
        // share is 6 / 10, so the control lands at (4, 11). The divisor cannot be zero, as gx lies
        // before p, which is not later than k.
        k->clampedIn[1] = keepY ? gy : k->y + (k->x - p->x) / (k->x - gx) * (gy - k->y);
    }
    else {
        k->clampedIn[0] = gx;
        k->clampedIn[1] = gy;
    }
}

// Mirror of clampIn towards the next keyframe: from (0, 0), with the next time at 4, a control at
// (8, 10) comes back to (4, 5).
void clampOut(EkBezierCurvePoint* k, bool keepY = false)
{
    const double gx = k->givenOut[0];
    const double gy = k->givenOut[1];
    const EkBezierCurvePoint* n = k->next;
    if (gx < k->x) {
        k->clampedOut[0] = k->x;
        k->clampedOut[1] = keepY ? gy : k->y;
    }
    else if (n && gx > n->x) {
        k->clampedOut[0] = n->x;
        k->clampedOut[1] = keepY ? gy : k->y + (n->x - k->x) / (gx - k->x) * (gy - k->y);
    }
    else {
        k->clampedOut[0] = gx;
        k->clampedOut[1] = gy;
    }
}

// The first keyframe whose time is >= x (the first of its run), or null.
EkBezierCurvePoint* firstAtOrAfter(const CurveData* curve, double x)
{
    const auto it = curve->index.lower_bound(x);
    return it == curve->index.end() ? nullptr : it->second;
}

// The cubic in Bernstein form: t = 0 gives v0 and t = 1 gives v3.
double bezier(double v0, double v1, double v2, double v3, double t)
{
    const double s = 1.0 - t;
    return s * s * s * v0 + 3.0 * s * s * t * v1 + 3.0 * s * t * t * v2 + t * t * t * v3;
}

// The segment from s (with its out control) to e (with its in control).
struct Segment {
    double x[4];
    double y[4];

    Segment(const double* start, const double* startOut, const double* endIn, const double* end)
        : x{start[0], startOut[0], endIn[0], end[0]}, y{start[1], startOut[1], endIn[1], end[1]}
    {
    }
    Segment(const EkBezierCurvePoint* s, const EkBezierCurvePoint* e)
        : x{s->x, s->clampedOut[0], e->clampedIn[0], e->x}, y{s->y, s->clampedOut[1],
                                                              e->clampedIn[1], e->y}
    {
    }

    // The smallest parameter at which the segment reaches time x.
    bool solve(double time, double* t) const
    {
        double roots[3];
        if (EkCubicBezierSolveX(x[0], x[1], x[2], x[3], time, roots) <= 0)
            return false;
        *t = roots[0];
        return true;
    }
    double valueAt(double t) const { return bezier(y[0], y[1], y[2], y[3], t); }
};

bool copyKeyframe(EkBezierCurve* target, const EkBezierCurvePoint* k, const double* in,
                  const double* out)
{
    const double point[2] = {k->x, k->y};
    return EkAddBezierCurvePoint(target, point, in, out) != nullptr;
}

// The clamped controls become the given ones of the copy, so a split curve keeps the shape but not
// the controls first set.
bool copyClamped(EkBezierCurve* target, const EkBezierCurvePoint* k)
{
    return copyKeyframe(target, k, k->clampedIn, k->clampedOut);
}

} // namespace

double EkBezierCurve::evaluateSegment(const double* start, const double* end, double x)
{
    // Start and end are records as written by EkGetBezierCurvePointData: the clamped in control
    // sits at index 6 and the clamped out control at index 8.
    const Segment segment(start, start + 8, end + 6, end);
    double t;
    if (segment.solve(x, &t))
        return segment.valueAt(t);
    // Without a root the value of the nearer end is used, and the later end on a tie.
    return std::fabs(end[0] - x) <= std::fabs(x - start[0]) ? end[1] : start[1];
}

EkBezierCurve* EkCreateBezierCurve()
{
    // Running out of memory gives null instead of an exception, which EkSplitBezierCurve checks
    // for.
    return new (std::nothrow) CurveData;
}

void EkDestroyBezierCurve(EkBezierCurve* curve)
{
    // The keyframes must be freed first, since deleting the curve releases only the map, not the
    // list. A null curve is accepted.
    EkClearBezierCurve(curve);
    delete data(curve);
}

void EkClearBezierCurve(EkBezierCurve* curve)
{
    if (!curve)
        return;
    CurveData* d = data(curve);
    for (EkBezierCurvePoint* k = d->first; k;) {
        EkBezierCurvePoint* next = k->next;
        std::free(k);
        k = next;
    }
    d->first = d->last = nullptr;
    d->index.clear();
    d->count = 0;
}

int EkCopyBezierCurve(const EkBezierCurve* source, EkBezierCurve* target)
{
    if (!source || !target)
        return -1;
    // Clearing the target first would empty a curve copied onto itself.
    if (source == target)
        return 0;
    EkClearBezierCurve(target);
    // Copies the given controls, and the clamped ones are worked out anew as the target fills up.
    // If an allocation fails, the target keeps the keyframes copied so far.
    for (const EkBezierCurvePoint* k = data(source)->first; k; k = k->next)
        if (!copyKeyframe(target, k, k->givenIn, k->givenOut))
            return -1;
    return 0;
}

EkBezierCurvePoint* EkAddBezierCurvePoint(EkBezierCurve* curve, const double* point,
                                          const double* inControl, const double* outControl)
{
    // A time that is not a number has no place in the time order.
    if (!curve || !point || !inControl || !outControl || std::isnan(point[0]))
        return nullptr;
    auto* k = static_cast<EkBezierCurvePoint*>(std::malloc(sizeof(EkBezierCurvePoint)));
    if (!k)
        return nullptr;
    *k = EkBezierCurvePoint{nullptr,
                            nullptr,
                            false,
                            point[0],
                            point[1],
                            {inControl[0], inControl[1]},
                            {outControl[0], outControl[1]},
                            {0.0, 0.0},
                            {0.0, 0.0}};

    CurveData* d = data(curve);
    const auto found = d->index.lower_bound(k->x);
    EkBezierCurvePoint* before = nullptr; // the keyframe the new one goes in front of
    // A keyframe at a time already present goes behind the last one of that run, so equal times
    // keep the order of insertion and the map entry stays with the first. Adding time 2 to 1, 2,
    // 2, 5 puts it in front of 5.
    if (found != d->index.end() && found->first == k->x) {
        EkBezierCurvePoint* lastOfRun = found->second;
        while (lastOfRun->next && !lastOfRun->next->inIndex)
            lastOfRun = lastOfRun->next;
        before = lastOfRun->next;
    }
    else {
        // The map entry is made before the list is touched, so a failed allocation leaves the
        // curve as it was.
        try {
            d->index.emplace_hint(found, k->x, k);
        }
        catch (const std::bad_alloc&) {
            std::free(k);
            return nullptr;
        }
        k->inIndex = true;
        before = found == d->index.end() ? nullptr : found->second;
    }

    k->next = before;
    // With nothing to go in front of, the new keyframe becomes the last one.
    k->prev = before ? before->prev : d->last;
    (k->prev ? k->prev->next : d->first) = k;
    (before ? before->prev : d->last) = k;

    // Clamping reads the links, so it has to follow them. Only the sides facing the new keyframe
    // can change: the previous one's out control and the next one's in control.
    if (k->prev)
        clampOut(k->prev);
    if (k->next)
        clampIn(k->next);
    clampIn(k);
    clampOut(k);
    ++d->count;
    return k;
}

// Returns the keyframe after the removed one, or null at the end, so a caller can remove while
// walking. The keyframe must belong to this curve, and its pointer is dead afterwards.
EkBezierCurvePoint* EkRemoveBezierCurvePoint(EkBezierCurve* curve, EkBezierCurvePoint* k)
{
    if (!curve || !k)
        return nullptr;
    CurveData* d = data(curve);
    EkBezierCurvePoint* next = k->next;
    EkBezierCurvePoint* prev = k->prev;
    (prev ? prev->next : d->first) = next;
    (next ? next->prev : d->last) = prev;
    if (k->inIndex) {
        const auto entry = d->index.find(k->x);
        // The map must keep pointing at the first of a run: removing the first of two keyframes at
        // time 2 hands the entry to the second. Only the last one at a time takes the entry away.
        if (next && next->x == k->x) {
            entry->second = next;
            next->inIndex = true;
        }
        else {
            d->index.erase(entry);
        }
    }
    // The neighbours now face a more distant keyframe or none, so their given controls may reach
    // further than before.
    if (prev)
        clampOut(prev);
    if (next)
        clampIn(next);
    --d->count;
    std::free(k);
    return next;
}

// A null control leaves its side unchanged, and at least one must be given. Keeping a value
// applies to this call only: a later clamp caused by adding or removing a neighbour recomputes it
// along the handle.
int EkSetBezierCurvePointControls(EkBezierCurve* curve, EkBezierCurvePoint* k,
                                  const double* inControl, int keepInY, const double* outControl,
                                  int keepOutY)
{
    if (!curve || !k || (!inControl && !outControl))
        return -1;
    if (inControl) {
        k->givenIn[0] = inControl[0];
        k->givenIn[1] = inControl[1];
        clampIn(k, keepInY != 0);
    }
    if (outControl) {
        k->givenOut[0] = outControl[0];
        k->givenOut[1] = outControl[1];
        clampOut(k, keepOutY != 0);
    }
    return 0;
}

int EkGetBezierCurvePointCount(const EkBezierCurve* curve)
{
    return curve ? data(curve)->count : 0;
}

EkBezierCurvePoint* EkGetBezierCurveFirstPoint(const EkBezierCurve* curve)
{
    return curve ? data(curve)->first : nullptr;
}

EkBezierCurvePoint* EkGetBezierCurveLastPoint(const EkBezierCurve* curve)
{
    return curve ? data(curve)->last : nullptr;
}

EkBezierCurvePoint* EkGetBezierCurveNextPoint(const EkBezierCurve* curve,
                                              const EkBezierCurvePoint* k)
{
    return curve && k ? k->next : nullptr;
}

EkBezierCurvePoint* EkGetBezierCurvePrevPoint(const EkBezierCurve* curve,
                                              const EkBezierCurvePoint* k)
{
    return curve && k ? k->prev : nullptr;
}

int EkGetBezierCurvePointData(const EkBezierCurve* curve, const EkBezierCurvePoint* k,
                              double* record)
{
    if (!curve || !k || !record)
        return -1;
    // The order is a contract with evaluateSegment, which reads the clamped controls from indices
    // 6 to 9.
    const double values[10] = {k->x,
                               k->y,
                               k->givenIn[0],
                               k->givenIn[1],
                               k->givenOut[0],
                               k->givenOut[1],
                               k->clampedIn[0],
                               k->clampedIn[1],
                               k->clampedOut[0],
                               k->clampedOut[1]};
    for (int i = 0; i < 10; ++i)
        record[i] = values[i];
    return 0;
}

// Walks the list and needs an exact match; among equal times the first keyframe is returned.
EkBezierCurvePoint* EkFindBezierCurvePoint(const EkBezierCurve* curve, double x)
{
    if (!curve)
        return nullptr;
    for (EkBezierCurvePoint* k = data(curve)->first; k; k = k->next)
        if (k->x == x)
            return k;
    return nullptr;
}

EkBezierCurvePoint* EkFindBezierCurveSegment(const EkBezierCurve* curve, double x, double* t)
{
    if (!curve)
        return nullptr;
    const CurveData* d = data(curve);
    // Written as a negated range so that a time that is not a number is refused as well.
    if (d->count < 2 || !(x >= d->first->x && x <= d->last->x))
        return nullptr;
    EkBezierCurvePoint* e = firstAtOrAfter(d, x);
    if (!e)
        return nullptr;
    double parameter;
    EkBezierCurvePoint* result;
    // No earlier keyframe means x is the curve's first time, where the first segment starts.
    if (!e->prev) {
        parameter = 0.0;
        result = e;
    }
    else if (e->x == x) {
        // A time exactly on a later keyframe belongs to the segment that ends there, not to the
        // one that starts there.
        parameter = 1.0;
        result = e->prev;
    }
    else {
        result = e->prev;
        if (!Segment(result, e).solve(x, &parameter))
            parameter = x - result->x <= e->x - x ? 0.0 : 1.0;
    }
    if (t)
        *t = parameter;
    return result;
}

double EkEvaluateBezierCurve(const EkBezierCurve* curve, double x)
{
    return EkEvaluateBezierCurveEx(curve, x, false);
}

double EkEvaluateBezierCurveEx(const EkBezierCurve* curve, double x, bool extend)
{
    if (!curve)
        return 0.0;
    const CurveData* d = data(curve);
    if (d->count == 0)
        return 0.0;
    const EkBezierCurvePoint* first = d->first;
    const EkBezierCurvePoint* last = d->last;
    if (d->count == 1)
        return first->y;
    // Beyond the ends the curve continues along the end handle; a vertical
    // handle has no slope to follow, so the curve stays at the keyframe.
    if (!(x >= first->x)) {
        if (!extend || first->clampedOut[0] == first->x)
            return first->y;
        // From a first keyframe at (2, 1) with its out control at (4, 5) the slope is 2, so time 1
        // gives 1 + 2 * (1 - 2) = -1.
        return first->y + (first->clampedOut[1] - first->y) / (first->clampedOut[0] - first->x) *
                              (x - first->x);
    }
    if (x > last->x) {
        if (!extend || last->clampedIn[0] == last->x)
            return last->y;
        return last->y +
               (last->y - last->clampedIn[1]) / (last->x - last->clampedIn[0]) * (x - last->x);
    }
    // Not null, because x is now between the first and the last time.
    const EkBezierCurvePoint* e = firstAtOrAfter(d, x);
    // At a jump the exact time gives the first keyframe of the run, while later times start from
    // the last one. This return also covers the curve's first time, so e has a previous keyframe
    // below.
    if (e->x == x)
        return e->y;
    const EkBezierCurvePoint* s = e->prev;
    const Segment segment(s, e);
    double t;
    if (segment.solve(x, &t))
        return segment.valueAt(t);
    return x - s->x >= e->x - x ? e->y : s->y;
}

bool EkSplitBezierCurve(const EkBezierCurve* curve, double x, EkBezierCurve** left,
                        EkBezierCurve** right)
{
    if (!curve || !left || !right)
        return false;
    const CurveData* d = data(curve);
    // The split time must lie strictly inside, so both halves span some time.
    if (d->count < 2 || !(d->first->x < x && x < d->last->x))
        return false;
    const EkBezierCurvePoint* e = firstAtOrAfter(d, x);
    const EkBezierCurvePoint* s = e->prev;
    double t = 0.0;
    // Solved before the new curves exist, so this failure has nothing to free.
    if (e->x != x && !Segment(s, e).solve(x, &t))
        return false;

    EkBezierCurve* leftCurve = EkCreateBezierCurve();
    EkBezierCurve* rightCurve = EkCreateBezierCurve();
    bool ok = leftCurve && rightCurve;
    if (ok && e->x == x) {
        // Both halves keep the keyframe at the split time.
        for (const EkBezierCurvePoint* k = d->first; ok && k != e->next; k = k->next)
            ok = copyClamped(leftCurve, k);
        for (const EkBezierCurvePoint* k = e; ok && k; k = k->next)
            ok = copyClamped(rightCurve, k);
    }
    else if (ok) {
        const Point2 p0{s->x, s->y};
        const Point2 p1{s->clampedOut[0], s->clampedOut[1]};
        const Point2 p2{e->clampedIn[0], e->clampedIn[1]};
        const Point2 p3{e->x, e->y};
        // Repeated interpolation cuts the cubic at t without changing its shape: the left part has
        // controls q0 and r0, the right part r1 and q2, and they meet at m. For values 0, 0, 1, 1
        // at t = 0.5 the q are 0, 0.5, 1, the r are 0.25 and 0.75, and m is 0.5.
        const Point2 q0 = lerp(p0, p1, t), q1 = lerp(p1, p2, t), q2 = lerp(p2, p3, t);
        const Point2 r0 = lerp(q0, q1, t), r1 = lerp(q1, q2, t);
        const Point2 m = lerp(r0, r1, t);
        const double mPoint[2] = {m.x, m.y};
        const double q0Out[2] = {q0.x, q0.y}, q2In[2] = {q2.x, q2.y};
        const double r0In[2] = {r0.x, r0.y}, r1Out[2] = {r1.x, r1.y};

        // Every keyframe before the segment's start, the jumps at its time
        // included, stays as it is; the split segment is emitted once.
        for (const EkBezierCurvePoint* k = d->first; ok && k != s; k = k->next)
            ok = copyClamped(leftCurve, k);
        // The cut segment's ends take the shortened controls q0 and q2 but keep their outer ones.
        // The point m goes into both halves with the same pair of controls.
        ok = ok && copyKeyframe(leftCurve, s, s->clampedIn, q0Out) &&
             EkAddBezierCurvePoint(leftCurve, mPoint, r0In, r1Out) &&
             EkAddBezierCurvePoint(rightCurve, mPoint, r0In, r1Out) &&
             copyKeyframe(rightCurve, e, q2In, e->clampedOut);
        for (const EkBezierCurvePoint* k = e->next; ok && k; k = k->next)
            ok = copyClamped(rightCurve, k);
    }
    // On failure both halves are destroyed, null ones included, and the caller's pointers are left
    // untouched. On success the caller owns both curves and ends them with EkDestroyBezierCurve.
    if (!ok) {
        EkDestroyBezierCurve(leftCurve);
        EkDestroyBezierCurve(rightCurve);
        return false;
    }
    *left = leftCurve;
    *right = rightCurve;
    return true;
}
