/*
 * Replaces another context's variable map with this one's, refusing null and targets of another
 * class through dynamic_cast.
 */
#include "engine/project/params/EkExpressionVarCtx.h"

bool CEkExpressionVarCtx::CopyTo(CEkFxArbitraryData* target)
{
    auto* variables = dynamic_cast<CEkExpressionVarCtx*>(target);
    if (!variables)
        return false;
    if (variables != this)
        variables->m_variables = m_variables;
    return true;
}
