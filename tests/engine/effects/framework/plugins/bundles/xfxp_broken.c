/* Libraries a host must refuse: XFXP_COUNT_ONLY exports only the count,
 * XFXP_NO_EXPORTS neither entry point, XFXP_UNRESOLVED needs a symbol that
 * nothing defines. */
#include "XfxpTestPlugin.h"

#ifdef XFXP_UNRESOLVED
extern int xfxpSymbolNobodyDefines(void);
#endif

#ifndef XFXP_NO_EXPORTS
XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
#ifdef XFXP_UNRESOLVED
    return xfxpSymbolNobodyDefines();
#else
    return 0;
#endif
}
#endif

#if !defined(XFXP_NO_EXPORTS) && !defined(XFXP_COUNT_ONLY)
XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    (void)index;
    return NULL;
}
#endif
