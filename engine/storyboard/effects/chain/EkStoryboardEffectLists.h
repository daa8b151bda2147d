#pragma once

#include <vector>

class CEkExpressionVarCtx;
struct SEkStoryboardEffectInfo;

// Whether two lists of parsed effects, the first at timeA and the second at
// timeB, filter alike: the same length and each pair equivalent
// (SEkStoryboardEffectInfo::isEquivalentAt), so that a filtered result can
// be reused.
bool EkStoryboardEffectListsEquivalent(const std::vector<SEkStoryboardEffectInfo*>& listA,
                                       const std::vector<SEkStoryboardEffectInfo*>& listB,
                                       double timeA, double timeB, const CEkExpressionVarCtx* vars);
