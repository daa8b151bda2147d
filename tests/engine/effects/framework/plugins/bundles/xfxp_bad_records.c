/* One plug-in record per way of failing registration; the host must drop
 * every one of them and unload the bundle. */
#include "XfxpTestPlugin.h"

#include <string.h>

/* Supplies 15 plug-ins that run the same code and differ in the one thing that is wrong with them.
   Four are wrong in the record itself: a null identifier, main entry or setHost, or kind 3. The
   others have a complete record and go wrong in entry(), which sends the load action to load() and
   the describe action to describe(). A wrapper made by RULE_ENTRY passes its Rule along, because
   the main entry's signature has no room for one. Both load() and describe() use the suites, so
   setHost must have run first. RuleCount sizes the table and limits the lookup, so it has to stay
   last. */
enum Rule {
    NullIdentifier,
    NullMainEntry,
    NullSetHost,
    OtherKind,
    LoadFails,
    RefusesHostVersion,
    DescribeFails,
    NoRenderContext,
    FilterWithoutSource,
    SourceIsOutput,
    WithoutSourceFrom,
    WithoutSourceTo,
    IntProgress,
    WithoutOutput,
    UnknownEffectKind,
    RuleCount
};

/* Builds a transition with chosen parts left out: a zero from or to skips that pin, and
   progressType sets the type of "Progress". With 1, 1 and XfxpParamDouble nothing would be
   missing, so a caller changes one argument to get one fault. */
static void defineTransitionParts(void* descriptor, int from, int to, int progressType)
{
    void* properties = NULL;
    void* parameters = NULL;
    g_prop->propSetInt(xfxpTestEffectProperties(descriptor), XfxpPropEffectKind, 0,
                       XfxpKindTransition);
    if (from)
        g_vfx->pinDefine(descriptor, "SourceFrom", 1, &properties);
    if (to)
        g_vfx->pinDefine(descriptor, "SourceTo", 1, &properties);
    g_vfx->effectGetParameterSet(descriptor, &parameters);
    g_param->paramDefine(parameters, "Progress", progressType, NULL);
    g_vfx->pinDefine(descriptor, "Output", 0, &properties);
}

/* A nonzero result refuses the load. Rules that fail later return 0 here so that the host gets as
   far as describing them. */
static int load(int rule)
{
    if (rule == LoadFails)
        return 1;
    if (rule == RefusesHostVersion) {
        /* Zeros mean that a failed read also ends in a refusal. A host whose first number is 3
           gets 2, while one with 4 would be accepted. */
        int version[3] = {0, 0, 0};
        g_prop->propGetIntN(g_host->host, XfxpPropHostVersion, 3, version);
        return version[0] < 4 ? 2 : 0;
    }
    return 0;
}

static int describe(int rule, void* descriptor)
{
    void* properties = xfxpTestEffectProperties(descriptor);
    void* pin = NULL;
    /* Returns before any pin is defined; the status 5 is what this rule tests. */
    if (rule == DescribeFails)
        return 5;
    /* The other rules need a render context, or they would be dropped for lacking one and not for
       their own fault. */
    if (rule != NoRenderContext)
        g_prop->propSetInt(properties, XfxpPropRenderContexts, 0, XfxpRenderContextOpenGL);
    switch (rule) {
    case FilterWithoutSource:
        g_vfx->pinDefine(descriptor, "Output", 0, &pin);
        return 0;
    /* The pin has the right name but is declared with isInput 0, so a check by name alone would
       let it through. */
    case SourceIsOutput:
        g_vfx->pinDefine(descriptor, "Source", 0, &pin);
        g_vfx->pinDefine(descriptor, "Output", 0, &pin);
        return 0;
    case WithoutSourceFrom:
        defineTransitionParts(descriptor, 0, 1, XfxpParamDouble);
        return 0;
    case WithoutSourceTo:
        defineTransitionParts(descriptor, 1, 0, XfxpParamDouble);
        return 0;
    case IntProgress:
        defineTransitionParts(descriptor, 1, 1, XfxpParamInt);
        return 0;
    case NoRenderContext:
        g_vfx->pinDefine(descriptor, "Source", 1, &pin);
        g_vfx->pinDefine(descriptor, "Output", 0, &pin);
        return 0;
    case WithoutOutput:
        g_vfx->pinDefine(descriptor, "Source", 1, &pin);
        return 0;
    case UnknownEffectKind:
        /* The kind must be overwritten after this call, because xfxpTestDescribe sets it too and
           would undo an earlier write. */
        xfxpTestDescribe(descriptor, XfxpKindFilter);
        g_prop->propSetInt(properties, XfxpPropEffectKind, 0, 2);
        return 0;
    default:
        /* Rules whose fault lies elsewhere describe a complete filter, so nothing in the
           description can be the reason they are dropped. */
        return xfxpTestDescribe(descriptor, XfxpKindFilter);
    }
}

static int entry(int rule, int action, void* handle)
{
    if (action == XfxpActionLoad)
        return load(rule);
    if (action == XfxpActionDescribe)
        return describe(rule, handle);
    /* Other actions succeed, which keeps the failure at the step the rule names. */
    return 0;
}

/* Pastes the rule's name into the function name and also passes it on as the enum value, so its
   argument must be a Rule constant. */
#define RULE_ENTRY(rule)                                                                           \
    static int entry##rule(int action, void* handle, void* in, void* out)                          \
    {                                                                                              \
        (void)in;                                                                                  \
        (void)out;                                                                                 \
        return entry(rule, action, handle);                                                        \
    }
/* Also serves the records with a null identifier or a null setHost, whose fault doesn't depend on
   what the entry does. */
RULE_ENTRY(OtherKind)
RULE_ENTRY(LoadFails)
RULE_ENTRY(RefusesHostVersion)
RULE_ENTRY(DescribeFails)
RULE_ENTRY(NoRenderContext)
RULE_ENTRY(FilterWithoutSource)
RULE_ENTRY(SourceIsOutput)
RULE_ENTRY(WithoutSourceFrom)
RULE_ENTRY(WithoutSourceTo)
RULE_ENTRY(IntProgress)
RULE_ENTRY(WithoutOutput)
RULE_ENTRY(UnknownEffectKind)

static const XfxpPlugin g_records[RuleCount] = {
    {0, NULL, 1, 0, xfxpTestSetHost, entryOtherKind},
    {0, "NullMainEntry", 1, 0, xfxpTestSetHost, NULL},
    {0, "NullSetHost", 1, 0, NULL, entryOtherKind},
    {3, "OtherKind", 1, 0, xfxpTestSetHost, entryOtherKind},
    {0, "LoadFails", 1, 0, xfxpTestSetHost, entryLoadFails},
    {0, "RefusesHostVersion", 1, 0, xfxpTestSetHost, entryRefusesHostVersion},
    {0, "DescribeFails", 1, 0, xfxpTestSetHost, entryDescribeFails},
    {0, "NoRenderContext", 1, 0, xfxpTestSetHost, entryNoRenderContext},
    {0, "FilterWithoutSource", 1, 0, xfxpTestSetHost, entryFilterWithoutSource},
    {0, "SourceIsOutput", 1, 0, xfxpTestSetHost, entrySourceIsOutput},
    {0, "WithoutSourceFrom", 1, 0, xfxpTestSetHost, entryWithoutSourceFrom},
    {0, "WithoutSourceTo", 1, 0, xfxpTestSetHost, entryWithoutSourceTo},
    {0, "IntProgress", 1, 0, xfxpTestSetHost, entryIntProgress},
    {0, "WithoutOutput", 1, 0, xfxpTestSetHost, entryWithoutOutput},
    {0, "UnknownEffectKind", 1, 0, xfxpTestSetHost, entryUnknownEffectKind},
};

/* One more index than records: the last one has no record at all. */
XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return RuleCount + 1;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    /* Indexes 0 to 14 have records. The count also invites the host to ask for 15, which gets
       NULL. */
    return index >= 0 && index < RuleCount ? &g_records[index] : NULL;
}
