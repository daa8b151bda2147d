/* Filters whose menu parameter the application cannot declare: one without
 * items, one whose default index lies past its three items. */
#include "XfxpTestPlugin.h"

/* Describes filters that are complete apart from one menu parameter, "Choice". The two entries
   call it with different item counts and default indexes on the describe action and return 0 for
   other actions. With a count of 0 the item list isn't written at all. */
static int describeMenu(void* descriptor, int itemCount, int defaultIndex)
{
    void* parameters = NULL;
    void* properties = NULL;
    static const char* const items[3] = {"A", "B", "C"};
    g_vfx->effectGetParameterSet(descriptor, &parameters);
    g_param->paramDefine(parameters, "Choice", XfxpParamMenu, &properties);
    if (itemCount > 0)
        g_prop->propSetStringN(properties, XfxpPropParamMenuItems, itemCount, items);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, defaultIndex);
    return xfxpTestDescribe(descriptor, XfxpKindFilter);
}

static int entryNoItems(int action, void* handle, void* in, void* out)
{
    (void)in;
    (void)out;
    return action == XfxpActionDescribe ? describeMenu(handle, 0, 0) : 0;
}

static int entryBadDefault(int action, void* handle, void* in, void* out)
{
    (void)in;
    (void)out;
    /* Three items have the indexes 0 to 2, so a default of 3 is the first one past the end. */
    return action == XfxpActionDescribe ? describeMenu(handle, 3, 3) : 0;
}

static const XfxpPlugin g_records[] = {
    {0, "MenuNoItems", 1, 0, xfxpTestSetHost, entryNoItems},
    {0, "MenuBadDefault", 1, 0, xfxpTestSetHost, entryBadDefault},
};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return 2;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    return index >= 0 && index < 2 ? &g_records[index] : NULL;
}
