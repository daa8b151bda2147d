#pragma once

#include <algorithm>
#include <cmath>

// The search that shrinks a text's font until its layout fits, apart from
// how layouts are made. makeAt(size, needsBounds) returns a candidate that
// converts to false when no layout could be made (or, with needsBounds, when
// its bounds are empty) and otherwise has extent(): its size across its
// lines. The candidate fits when that does not exceed limit. Returns the
// chosen candidate, false when a needed layout could not be made.
//
// Tries the requested size, an estimate from the overflow ratio and half the
// estimate, then bisects between the largest fitting size and the requested
// size, stopping early within 1 unit of the limit. Never enlarges the font.
template <class Candidate, class MakeAt>
Candidate EkSearchFittingSize(int size, float limit, MakeAt&& makeAt)
{
    Candidate first = makeAt(size, true);
    if (!first || first.extent() <= limit)
        return first;
    const int estimate =
        std::max(1, int(double(size) * std::sqrt(double(limit) / first.extent()) * 0.9));
    if (estimate >= size)
        return first;
    int lo = estimate;
    Candidate best = makeAt(estimate, true);
    if (!best)
        return best;
    if (best.extent() > limit) {
        lo = std::max(1, int(estimate * 0.5));
        best = makeAt(lo, false);
        if (!best || best.extent() > limit)
            return best;
    }
    int hi = size;
    while (hi - lo > 1) {
        const int mid = (hi + lo) / 2;
        Candidate candidate = makeAt(mid, false);
        if (!candidate)
            return candidate;
        if (std::fabs(candidate.extent() - limit) <= 1.0f)
            return candidate;
        if (candidate.extent() <= limit) {
            lo = mid;
            best = std::move(candidate);
        }
        else {
            hi = mid;
        }
    }
    return best;
}
