/* "storyboardProbe": a filter declaring one parameter of each kind that,
 * when asked whether it is an identity, asks its host for every value and
 * keeps the answers for the test to read. */
#include "tests/engine/effects/framework/plugins/bundles/XfxpTestPlugin.h"
#include "tests/engine/storyboard/effects/bundles/XfxpStoryboardProbeState.h"

#include <stdio.h>
#include <string.h>

/* The record shared by writer and reader: askEverything fills it, xfxpStoryboardProbeState hands
   out its address. The address stays the same while the module is loaded, so a pointer fetched
   once shows the answers of the latest identity query, not a snapshot. */
static XfxpStoryboardProbeState g_state;

XFXP_EXPORT XfxpStoryboardProbeState* xfxpStoryboardProbeState(void)
{
    return &g_state;
}

/* Returns the property set of the newly defined parameter, so that describe can attach the default
   and limits to it. */
static void* defineParam(void* descriptor, const char* name, int type)
{
    void* parameters = NULL;
    void* properties = NULL;
    g_vfx->effectGetParameterSet(descriptor, &parameters);
    g_param->paramDefine(parameters, name, type, &properties);
    return properties;
}

static int describe(void* descriptor)
{
    /* Four components, to match the 4 passed to propSetDoubleN below and the four pointers
       askEverything reads the colour into. */
    static const double tint[4] = {0.25, 0.5, 0.75, 1.0};
    void* properties = defineParam(descriptor, "amount", XfxpParamDouble);
    g_prop->propSetDouble(properties, XfxpPropParamDefault, 0, 2.5);
    g_prop->propSetDouble(properties, XfxpPropParamMin, 0, 0.0);
    g_prop->propSetDouble(properties, XfxpPropParamMax, 0, 10.0);
    properties = defineParam(descriptor, "enabled", XfxpParamBool);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 1);
    properties = defineParam(descriptor, "sharp", XfxpParamBool);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 0);
    properties = defineParam(descriptor, "tint", XfxpParamColor);
    g_prop->propSetDoubleN(properties, XfxpPropParamDefault, 4, tint);
    properties = defineParam(descriptor, "caption", XfxpParamString);
    g_prop->propSetString(properties, XfxpPropParamDefault, 0, "none");
    properties = defineParam(descriptor, "count", XfxpParamInt);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 3);
    g_prop->propSetInt(properties, XfxpPropParamMin, 0, 0);
    g_prop->propSetInt(properties, XfxpPropParamMax, 0, 10);
    return xfxpTestDescribe(descriptor, XfxpKindFilter);
}

/* Looks the handle up by name in the instance's own parameter set, where defineParam works on the
   descriptor's. The names must match those used in describe. */
static void* parameter(void* instance, const char* name)
{
    void* parameters = NULL;
    void* handle = NULL;
    g_vfx->effectGetParameterSet(instance, &parameters);
    g_param->paramGetHandle(parameters, name, &handle, NULL);
    return handle;
}

static void askEverything(void* instance)
{
    const char* caption = NULL;
    /* Clears what an earlier query left, so a value the host does not write this time reads as
       zero or an empty caption rather than as an old answer. */
    memset(&g_state, 0, sizeof g_state);
    g_state.amountStatus = g_param->paramGetValue(parameter(instance, "amount"), &g_state.amount);
    /* Booleans are received in an int. The pointers go through a variable argument list, so the
       compiler cannot check that their types fit the parameter's kind. */
    g_state.enabledStatus =
        g_param->paramGetValue(parameter(instance, "enabled"), &g_state.enabled);
    g_state.sharpStatus = g_param->paramGetValue(parameter(instance, "sharp"), &g_state.sharp);
    g_state.tintStatus =
        g_param->paramGetValue(parameter(instance, "tint"), &g_state.tint[0], &g_state.tint[1],
                               &g_state.tint[2], &g_state.tint[3]);
    /* Asks for the same colour again with NULL in place of the fourth destination, and keeps the
       status apart from that of the full query. */
    g_state.tint3Status = g_param->paramGetValue(parameter(instance, "tint"), &g_state.tint3[0],
                                                 &g_state.tint3[1], &g_state.tint3[2], NULL);
    g_state.captionStatus = g_param->paramGetValue(parameter(instance, "caption"), &caption);
    /* Still NULL if the host supplied no string; the caption then stays empty. The text is copied,
       so the state does not depend on the host keeping its string, and is cut to 63 characters
       plus the terminator. */
    if (caption)
        snprintf(g_state.caption, sizeof g_state.caption, "%s", caption);
    g_state.countStatus = g_param->paramGetValue(parameter(instance, "count"), &g_state.count);
    /* Set last: a nonzero value means that every query above has been made, whatever its status. */
    g_state.asked = 1;
}

static int entry(int action, void* handle, void* in, void* out)
{
    (void)in;
    (void)out;
    if (action == XfxpActionDescribe)
        return describe(handle);
    /* The identity query falls through to the common return of 0 with nothing written to out. */
    if (action == XfxpActionIsIdentity)
        askEverything(handle);
    return 0;
}

static const XfxpPlugin g_record = {0, "storyboardProbe", 1, 0, xfxpTestSetHost, entry};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return 1;
}

/* An index other than 0, negative ones included, gives NULL. */
XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    return index == 0 ? &g_record : NULL;
}
