/* Filters listing the render contexts {2, 1}, {2}, {0} and {3}; the first
 * also declares its output pin with isInput 256, whose low byte is 0. */
#include "XfxpTestPlugin.h"

/* Describes filters that are alike except for their list of render contexts. CONTEXT_PLUGIN
   generates a main entry holding its own list, which it passes here on the describe action; other
   actions return 0. The pins are defined directly because xfxpTestDescribe would write the OpenGL
   context into cell 0, over the first entry of the list. */
static int describe(void* descriptor, const int* contexts, int count)
{
    void* properties = xfxpTestEffectProperties(descriptor);
    void* pin = NULL;
    g_prop->propSetIntN(properties, XfxpPropRenderContexts, count, contexts);
    g_vfx->pinDefine(descriptor, "Source", 1, &pin);
    /* As an int 256 is nonzero, but cut to 8 bits it is 0, so how wide the flag is read decides
       the pin's direction. */
    return g_vfx->pinDefine(descriptor, "Output", 256, &pin);
}

/* Variadic so that a list with commas arrives whole: Ctx21 gets {2, 1} and a count of 2. */
#define CONTEXT_PLUGIN(name, ...)                                                                  \
    static int entry##name(int action, void* handle, void* in, void* out)                          \
    {                                                                                              \
        static const int contexts[] = {__VA_ARGS__};                                               \
        (void)in;                                                                                  \
        (void)out;                                                                                 \
        return action == XfxpActionDescribe                                                        \
                   ? describe(handle, contexts, (int)(sizeof contexts / sizeof *contexts))         \
                   : 0;                                                                            \
    }
CONTEXT_PLUGIN(Ctx21, 2, 1)
CONTEXT_PLUGIN(Ctx2, 2)
CONTEXT_PLUGIN(Ctx0, 0)
CONTEXT_PLUGIN(Ctx3, 3)

static const XfxpPlugin g_records[] = {
    {0, "Ctx21", 1, 0, xfxpTestSetHost, entryCtx21},
    {0, "Ctx2", 1, 0, xfxpTestSetHost, entryCtx2},
    {0, "Ctx0", 1, 0, xfxpTestSetHost, entryCtx0},
    {0, "Ctx3", 1, 0, xfxpTestSetHost, entryCtx3},
};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    /* Must match the length of g_records and the limit in xfxpGetPlugin. */
    return 4;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    return index >= 0 && index < 4 ? &g_records[index] : NULL;
}
