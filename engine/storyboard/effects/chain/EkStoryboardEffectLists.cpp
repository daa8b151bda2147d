/*
 * Compares two effect lists pair by pair in order and stops at the first mismatch.
 */
#include "engine/storyboard/effects/chain/EkStoryboardEffectLists.h"

#include "engine/storyboard/EkStoryboardEffectInfo.h"

bool EkStoryboardEffectListsEquivalent(const std::vector<SEkStoryboardEffectInfo*>& listA,
                                       const std::vector<SEkStoryboardEffectInfo*>& listB,
                                       double timeA, double timeB, const CEkExpressionVarCtx* vars)
{
    if (listA.size() != listB.size())
        return false;
    for (size_t i = 0; i < listA.size(); ++i) {
        // A null entry in listA makes the lists differ, even when listB holds null there too.
        if (!listA[i] || !listA[i]->isEquivalentAt(timeA, listB[i], timeB, vars))
            return false;
    }
    return true;
}
