/* "Versioned" at 1.XFXP_MINOR; with XFXP_FAIL_DESCRIBE its Describe fails. */
#include "XfxpTestPlugin.h"

static int mainEntry(int action, void* handle, void* inArgs, void* outArgs)
{
    (void)inArgs;
    (void)outArgs;
    if (action != XfxpActionDescribe)
        return 0;
#ifdef XFXP_FAIL_DESCRIBE
    (void)handle;
    /* Returned before xfxpTestDescribe is reached, so the descriptor stays untouched while the
       plugin count and record are the same as in the other build. */
    return 4;
#else
    return xfxpTestDescribe(handle, XfxpKindFilter);
#endif
}

/* XFXP_MINOR has to be defined when this is compiled, since no fallback is given here. */
static const XfxpPlugin g_plugin = {0, "Versioned", 1, XFXP_MINOR, xfxpTestSetHost, mainEntry};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return 1;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    return index == 0 ? &g_plugin : NULL;
}
