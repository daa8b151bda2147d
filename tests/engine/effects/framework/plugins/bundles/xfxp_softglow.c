/* A filter, "softGlow", declaring one parameter of each kind (and two the
 * storyboard cannot take: an integer whose default lies above its maximum
 * and a menu), and a transition, "softWipe". */
#include "XfxpTestPlugin.h"

/* Gets a parameter's properties in two steps: the descriptor yields its parameter set, and
   defining a name in that set yields the property set that is returned. Type-specific defaults and
   ranges are left to the callers, which write them into the returned handle. */
static void* defineParam(void* descriptor, const char* name, int type)
{
    void* parameters = NULL;
    void* properties = NULL;
    g_vfx->effectGetParameterSet(descriptor, &parameters);
    g_param->paramDefine(parameters, name, type, &properties);
    return properties;
}

/* Writes the three values as given, with no check that the default lies in the range; "spread"
   depends on this to declare 20 within 0..10. */
static void defineInt(void* descriptor, const char* name, int value, int minimum, int maximum)
{
    void* properties = defineParam(descriptor, name, XfxpParamInt);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, value);
    g_prop->propSetInt(properties, XfxpPropParamMin, 0, minimum);
    g_prop->propSetInt(properties, XfxpPropParamMax, 0, maximum);
}

static void defineString(void* descriptor, const char* name, const char* value, int kind)
{
    void* properties = defineParam(descriptor, name, XfxpParamString);
    g_prop->propSetString(properties, XfxpPropParamDefault, 0, value);
    g_prop->propSetInt(properties, XfxpPropParamStringKind, 0, kind);
}

static int describeGlow(void* descriptor)
{
    /* The four components all differ, so a reader that swaps or drops one gets a different
       default. */
    static const double tint[4] = {0.25, 0.5, 0.75, 1.0};
    static const char* const styles[2] = {"Soft", "Hard"};
    void* properties;
    defineInt(descriptor, "strength", 5, 0, 10);
    defineInt(descriptor, "spread", 20, 0, 10);
    properties = defineParam(descriptor, "radius", XfxpParamDouble);
    g_prop->propSetDouble(properties, XfxpPropParamDefault, 0, 2.5);
    g_prop->propSetDouble(properties, XfxpPropParamMin, 0, 0.0);
    g_prop->propSetDouble(properties, XfxpPropParamMax, 0, 8.0);
    properties = defineParam(descriptor, "enabled", XfxpParamBool);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 1);
    properties = defineParam(descriptor, "tint", XfxpParamColor);
    g_prop->propSetDoubleN(properties, XfxpPropParamDefault, 4, tint);
    properties = defineParam(descriptor, "style", XfxpParamMenu);
    g_prop->propSetStringN(properties, XfxpPropParamMenuItems, 2, styles);
    /* A menu's default is set as an integer, like that of a bool, and not as the text of an item. */
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 1);
    defineString(descriptor, "mask", "glow.png", 2);
    /* Each hex escape ends at the first character that is not a hex digit. The letter t does end
       it, but a letter from a to f in its place would be read into the escape. */
    defineString(descriptor, "label", "\xc3\xa9t\xc3\xa9", 9);
    return xfxpTestDescribe(descriptor, XfxpKindFilter);
}

/* Only Describe does any work; every other action returns 0 without touching the handle. */
static int entryGlow(int action, void* handle, void* in, void* out)
{
    (void)in;
    (void)out;
    return action == XfxpActionDescribe ? describeGlow(handle) : 0;
}

static int entryWipe(int action, void* handle, void* in, void* out)
{
    (void)in;
    (void)out;
    return action == XfxpActionDescribe ? xfxpTestDescribe(handle, XfxpKindTransition) : 0;
}

/* The position in this array is the index that xfxpGetPlugin takes. A new record also needs the 2
   raised in both functions below, or it stays unreachable. */
static const XfxpPlugin g_records[] = {
    {0, "softGlow", 1, 0, xfxpTestSetHost, entryGlow},
    {0, "softWipe", 1, 0, xfxpTestSetHost, entryWipe},
};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return 2;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    /* The records are static, so the returned pointer stays valid while the library is loaded; an
       index of -1 or 2 gives NULL. */
    return index >= 0 && index < 2 ? &g_records[index] : NULL;
}
