/* "Probe": a filter that records what it is told and runs the suites'
 * status tables itself, exposing both through the export xfxpProbeState. */
#include "XfxpProbeState.h"
#include "XfxpTestPlugin.h"

#include <float.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

/* Runs checks against the host's suites from inside the plug-in and keeps the results in one
   static state that the test reads directly. Describing runs the descriptor and string tables and
   then declares the remaining parameters; rendering records the parameter values and runs the
   render table. A failed check doesn't change what mainEntry returns: it adds a line to the state,
   and the test reports it. The state lasts as long as the library stays loaded, so checks and
   action counts add up over instances and renders. */
static XfxpProbeState g_state;

XFXP_EXPORT XfxpProbeState* xfxpProbeState(void)
{
    /* Points into the library's own data, so the pointer is valid only while the library is
       mapped. */
    return &g_state;
}

/* The macros record the text of the call and the line it stands on, so a failure can be found
   without a debugger in the plug-in. */
#define EXPECT_STATUS(call, expected) expectInt(#call, (call), (expected), __LINE__)
#define EXPECT_TRUE(condition) expectInt(#condition, (condition) ? 1 : 0, 1, __LINE__)

/* Counts a check before judging it, so the test can tell tables that ran and passed from tables
   that never ran. Once 32 failures are stored, further ones are dropped, which keeps failureCount
   a valid limit for reading the array. Longer messages are cut to 160 bytes. */
static void expectInt(const char* what, int got, int expected, int line)
{
    ++g_state.checks;
    if (got == expected || g_state.failureCount >= XfxpProbeMaxFailures)
        return;
    snprintf(g_state.failures[g_state.failureCount++], sizeof g_state.failures[0],
             "line %d: %s gave %d, expected %d", line, what, got, expected);
}

/* One thread's share of the string check. The thread writes its result to intact and not to
   g_state, whose counters have no lock. */
typedef struct {
    void* properties;
    int id;
    const char* expected;
    pthread_barrier_t* barrier;
    int intact;
} StringRead;

/* Strings read on two threads stay valid until each thread's next get. */
static void* readStringOnThread(void* argument)
{
    StringRead* read = (StringRead*)argument;
    const char* value = NULL;
    g_prop->propGetString(read->properties, read->id, 0, &value);
    /* Both threads have done their get before either compares. If they shared one buffer, the
       later get would have replaced the other's string by now, and one comparison would fail. */
    pthread_barrier_wait(read->barrier);
    read->intact = value && strcmp(value, read->expected) == 0;
    return NULL;
}

/* Needs the Source and Output pins, so it runs after the filter has been described. */
static void runStringTable(void* descriptor)
{
    void* source = NULL;
    void* output = NULL;
    void* pin = NULL;
    /* The pin handles aren't needed, so both calls drop them into the same variable; the property
       sets are what is read. */
    g_vfx->pinGetHandle(descriptor, "Source", &pin, &source);
    g_vfx->pinGetHandle(descriptor, "Output", &pin, &output);
    const char* first = NULL;
    const char* second = NULL;
    EXPECT_STATUS(g_prop->propGetString(source, XfxpPropName, 0, &first), XfxpStatusOk);
    EXPECT_STATUS(g_prop->propGetString(output, XfxpPropName, 0, &second), XfxpStatusOk);
    /* Only the second string is compared, because the second get on this thread ended the promise
       that the first stays valid. */
    EXPECT_TRUE(strcmp(second, "Output") == 0);
    const char* both[2] = {NULL, NULL};
    void* effectProperties = xfxpTestEffectProperties(descriptor);
    const char* const labels[2] = {"one", "two"};
    /* A count of 1 writes "one" and ignores "two". */
    EXPECT_STATUS(g_prop->propSetStringN(effectProperties, XfxpPropLabel, 1, labels), XfxpStatusOk);
    EXPECT_STATUS(g_prop->propGetStringN(effectProperties, XfxpPropLabel, 1, both), XfxpStatusOk);
    EXPECT_TRUE(both[0] && strcmp(both[0], "one") == 0);

    pthread_barrier_t barrier;
    /* The count must equal the number of threads, or the wait would not end as intended. */
    pthread_barrier_init(&barrier, NULL, 2);
    StringRead reads[2] = {{source, XfxpPropName, "Source", &barrier, 0},
                           {output, XfxpPropName, "Output", &barrier, 0}};
    pthread_t threads[2];
    for (int i = 0; i < 2; ++i)
        pthread_create(&threads[i], NULL, readStringOnThread, &reads[i]);
    /* Joining first makes the intact flags final and ensures that no thread still uses the barrier
       when it is destroyed. */
    for (int i = 0; i < 2; ++i)
        pthread_join(threads[i], NULL);
    pthread_barrier_destroy(&barrier);
    EXPECT_TRUE(reads[0].intact && reads[1].intact);
}

/* Expects the kind, contexts and pins that xfxpTestDescribe has just written. It isn't a pure
   check: it defines "Amount" and "Tint", which later steps use, and it must leave the render
   contexts as it found them. */
static void runDescriptorTable(void* descriptor)
{
    void* properties = xfxpTestEffectProperties(descriptor);
    int value = 0;
    double real = 0;
    int count = 0;
    int values[8] = {0};
    EXPECT_STATUS(g_prop->propSetInt(NULL, XfxpPropEffectKind, 0, 0), XfxpStatusBadArgument);
    EXPECT_STATUS(g_prop->propGetInt(properties, XfxpPropObjectType, 0, &value), XfxpStatusOk);
    EXPECT_TRUE(value == 1);
    /* The read-only rule seen through the C suite: a set is Unsupported, but a reset is
       BadArgument. */
    EXPECT_STATUS(g_prop->propSetInt(properties, XfxpPropObjectType, 0, 5), XfxpStatusUnsupported);
    EXPECT_STATUS(g_prop->propReset(properties, XfxpPropObjectType), XfxpStatusBadArgument);
    /* These reads fail for different reasons: an unknown id is Unsupported, while a wrong type, a
       negative id or a null output is BadArgument. Index 1 of a property with one cell is
       OutOfRange. */
    EXPECT_STATUS(g_prop->propGetInt(properties, 9999, 0, &value), XfxpStatusUnsupported);
    EXPECT_STATUS(g_prop->propGetDouble(properties, XfxpPropEffectKind, 0, &real),
                  XfxpStatusBadArgument);
    EXPECT_STATUS(g_prop->propGetInt(properties, XfxpPropEffectKind, 1, &value),
                  XfxpStatusOutOfRange);
    EXPECT_STATUS(g_prop->propGetInt(properties, -1, 0, &value), XfxpStatusBadArgument);
    EXPECT_STATUS(g_prop->propGetInt(properties, XfxpPropEffectKind, 0, NULL),
                  XfxpStatusBadArgument);

    /* A variable-length property grows on demand, within a bound. */
    EXPECT_STATUS(g_prop->propGetDimension(properties, XfxpPropRenderContexts, &count),
                  XfxpStatusOk);
    EXPECT_TRUE(count == 1);
    /* Writing index 5 grows the list from 1 cell to 6 and fills the gap with zeros, giving {1, 0,
       0, 0, 0, 9}. The leading 1 is the OpenGL context written while describing. */
    EXPECT_STATUS(g_prop->propSetInt(properties, XfxpPropRenderContexts, 5, 9), XfxpStatusOk);
    g_prop->propGetDimension(properties, XfxpPropRenderContexts, &count);
    EXPECT_TRUE(count == 6);
    EXPECT_STATUS(g_prop->propGetIntN(properties, XfxpPropRenderContexts, 6, values), XfxpStatusOk);
    EXPECT_TRUE(values[0] == 1 && values[4] == 0 && values[5] == 9);
    EXPECT_STATUS(g_prop->propGetIntN(properties, XfxpPropRenderContexts, 7, values),
                  XfxpStatusOutOfRange);
    /* Neither refused write may change the length, which is why the count must still be 6
       afterwards. */
    EXPECT_STATUS(g_prop->propSetInt(properties, XfxpPropRenderContexts, 2147483647, 1),
                  XfxpStatusOutOfRange);
    EXPECT_STATUS(g_prop->propSetInt(properties, XfxpPropRenderContexts, 65536, 1),
                  XfxpStatusOutOfRange);
    g_prop->propGetDimension(properties, XfxpPropRenderContexts, &count);
    EXPECT_TRUE(count == 6);
    /* Reset empties the list, so the append lands in cell 0 and the length is 1 again. The value 1
       puts back the OpenGL context that the filter was described with. */
    EXPECT_STATUS(g_prop->propReset(properties, XfxpPropRenderContexts), XfxpStatusOk);
    EXPECT_STATUS(g_prop->propSetInt(properties, XfxpPropRenderContexts, -1, 1), XfxpStatusOk);
    g_prop->propGetDimension(properties, XfxpPropRenderContexts, &count);
    EXPECT_TRUE(count == 1);
    EXPECT_STATUS(g_prop->propSetIntN(properties, XfxpPropRenderContexts, 0, values),
                  XfxpStatusBadArgument);
    EXPECT_STATUS(g_prop->propGetDimension(properties, XfxpPropInputOrientation, &count),
                  XfxpStatusOk);
    EXPECT_TRUE(count == 1);

    /* Parameters: schemas, definitions, handles. */
    void* parameters = NULL;
    void* amount = NULL;
    void* tint = NULL;
    void* handle = NULL;
    double range[4] = {0};
    EXPECT_STATUS(g_vfx->effectGetParameterSet(descriptor, &parameters), XfxpStatusOk);
    EXPECT_STATUS(g_param->paramDefine(parameters, "Amount", XfxpParamDouble, &amount),
                  XfxpStatusOk);
    /* A name that is taken fails as DefineFailed, but the unknown type 6 is a BadArgument. Passing
       the effect where a parameter set belongs is a BadHandle. */
    EXPECT_STATUS(g_param->paramDefine(parameters, "Amount", XfxpParamInt, NULL),
                  XfxpStatusDefineFailed);
    EXPECT_STATUS(g_param->paramDefine(parameters, "Other", 6, NULL), XfxpStatusBadArgument);
    EXPECT_STATUS(g_param->paramDefine(descriptor, "Other", XfxpParamInt, NULL),
                  XfxpStatusBadHandle);
    EXPECT_STATUS(g_prop->propGetDouble(amount, XfxpPropParamMin, 0, &real), XfxpStatusOk);
    EXPECT_TRUE(real == -DBL_MAX);
    EXPECT_STATUS(g_prop->propGetDouble(amount, XfxpPropParamMax, 0, &real), XfxpStatusOk);
    EXPECT_TRUE(real == DBL_MAX);
    g_param->paramDefine(parameters, "Tint", XfxpParamColor, &tint);
    /* A color has four cells, and their maximum is 1.0 instead of the DBL_MAX of a plain double. */
    EXPECT_STATUS(g_prop->propGetDoubleN(tint, XfxpPropParamMax, 4, range), XfxpStatusOk);
    EXPECT_TRUE(range[0] == 1.0 && range[3] == 1.0);
    EXPECT_STATUS(g_param->paramGetHandle(parameters, "Nope", &handle, NULL),
                  XfxpStatusUnsupported);
    EXPECT_STATUS(g_param->paramGetHandle(parameters, "Amount", &handle, NULL), XfxpStatusOk);
    /* The handle here is a parameter, not a pin. With a null output the answer is BadArgument and
       with a real one BadHandle, so the output is checked before the handle. */
    EXPECT_STATUS(g_vfx->pinGetPropertySet(handle, NULL), XfxpStatusBadArgument);
    EXPECT_STATUS(g_vfx->pinGetPropertySet(handle, &handle), XfxpStatusBadHandle);
    /* An unknown pin name is a BadArgument, although an unknown parameter name above is
       Unsupported. */
    EXPECT_STATUS(g_vfx->pinGetHandle(descriptor, "Nope", &handle, NULL), XfxpStatusBadArgument);
    EXPECT_STATUS(g_vfx->effectGetParameterSet(NULL, NULL), XfxpStatusBadArgument);
    /* Fails because the describing step has already defined "Output". */
    EXPECT_STATUS(g_vfx->pinDefine(descriptor, "Output", 0, &handle), XfxpStatusDefineFailed);
    /* This request also produces the "unknown suite [3]" log line that the test looks for. */
    EXPECT_TRUE(g_host->fetchSuite(g_host->host, 3) == NULL);
    EXPECT_TRUE(g_host->fetchSuite(properties, XfxpSuiteProperty) == NULL);
}

/* Runs after the descriptor table, which has defined "Amount" and "Tint". Together they give the
   order that the test compares, so moving a definition changes the expected list. */
static void defineParameters(void* descriptor)
{
    void* parameters = NULL;
    void* properties = NULL;
    g_vfx->effectGetParameterSet(descriptor, &parameters);
    g_param->paramDefine(parameters, "Count", XfxpParamInt, &properties);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 3);
    g_param->paramDefine(parameters, "Enabled", XfxpParamBool, &properties);
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 1);
    g_param->paramDefine(parameters, "Mode", XfxpParamMenu, &properties);
    const char* const items[3] = {"Low", "Mid", "High"};
    g_prop->propSetStringN(properties, XfxpPropParamMenuItems, 3, items);
    /* Index 1 selects "Mid". */
    g_prop->propSetInt(properties, XfxpPropParamDefault, 0, 1);
    g_param->paramDefine(parameters, "Caption", XfxpParamString, &properties);
    g_prop->propSetString(properties, XfxpPropParamDefault, 0, "hello");
    g_prop->propSetInt(properties, XfxpPropParamStringKind, 0, 7);
    /* A filter's own "Progress" is an ordinary int parameter. */
    g_param->paramDefine(parameters, "Progress", XfxpParamInt, NULL);
    void* tint = NULL;
    /* "Tint" already exists, so its properties are fetched by name instead of defining it again. */
    g_param->paramGetHandle(parameters, "Tint", &tint, &properties);
    const double rgba[4] = {0.25, 0.5, 0.75, 1.0};
    g_prop->propSetDoubleN(properties, XfxpPropParamDefault, 4, rgba);
}

/* Looks the parameter up on the instance at each call, so nothing is cached between renders. */
static void* parameterInstance(void* instance, const char* name)
{
    void* parameters = NULL;
    void* parameter = NULL;
    g_vfx->effectGetParameterSet(instance, &parameters);
    g_param->paramGetHandle(parameters, name, &parameter, NULL);
    return parameter;
}

/* paramGetValue takes untyped trailing arguments, so the compiler can't check them against the
   parameter. The int, bool and menu values go to an int, the color needs four separate double
   pointers, and the string needs a pointer to a char pointer. */
static void readParameters(void* instance)
{
    g_state.countStatus =
        g_param->paramGetValue(parameterInstance(instance, "Count"), &g_state.count);
    g_param->paramGetValue(parameterInstance(instance, "Amount"), &g_state.amount);
    g_param->paramGetValue(parameterInstance(instance, "Enabled"), &g_state.enabled);
    g_param->paramGetValue(parameterInstance(instance, "Mode"), &g_state.mode);
    g_param->paramGetValue(parameterInstance(instance, "Tint"), &g_state.tint[0], &g_state.tint[1],
                           &g_state.tint[2], &g_state.tint[3]);
    const char* caption = NULL;
    /* The text is copied into the state, cut to 63 characters plus the terminator. If the call
       fails, the earlier caption stays. */
    if (g_param->paramGetValue(parameterInstance(instance, "Caption"), &caption) == XfxpStatusOk)
        snprintf(g_state.caption, sizeof g_state.caption, "%s", caption);
    g_state.progressStatus =
        g_param->paramGetValue(parameterInstance(instance, "Progress"), &g_state.progressInt);
}

static void runRenderTable(void* instance, void* inArgs)
{
    void* properties = xfxpTestEffectProperties(instance);
    void* parameters = NULL;
    void* descriptorParameter = NULL;
    g_prop->propGetDouble(properties, XfxpPropEffectDuration, 0, &g_state.duration);
    /* Instance data can be written on an instance, but the effect kind, which could be set while
       describing, is refused below. */
    EXPECT_STATUS(g_prop->propSetPointer(properties, XfxpPropInstanceData, 0, &g_state),
                  XfxpStatusOk);
    void* data = NULL;
    g_prop->propGetPointer(properties, XfxpPropInstanceData, 0, &data);
    EXPECT_TRUE(data == &g_state);
    EXPECT_STATUS(g_prop->propSetInt(properties, XfxpPropEffectKind, 0, 1), XfxpStatusUnsupported);
    g_vfx->effectGetParameterSet(instance, &parameters);
    void* amount = parameterInstance(instance, "Amount");
    void* amountProperties = NULL;
    g_param->paramGetPropertySet(amount, &amountProperties);
    EXPECT_STATUS(g_prop->propSetDouble(amountProperties, XfxpPropParamDefault, 0, 1.0),
                  XfxpStatusUnsupported);
    (void)descriptorParameter;

    /* Ownerless arguments: the first write fixes the type. */
    void* pointers[3] = {&g_state, &g_state.count, &g_state.amount};
    void* back[3] = {NULL, NULL, NULL};
    int value = 0;
    /* Id 100 becomes a pointer property with this write, so the int write further down is refused.
       Id 101 must stay unwritten, because its get and reset are expected to fail as unset. */
    EXPECT_STATUS(g_prop->propSetPointerN(inArgs, 100, 3, pointers), XfxpStatusOk);
    EXPECT_STATUS(g_prop->propGetPointerN(inArgs, 100, 3, back), XfxpStatusOk);
    EXPECT_TRUE(back[0] == pointers[0] && back[2] == pointers[2]);
    EXPECT_STATUS(g_prop->propSetInt(inArgs, 100, 0, 1), XfxpStatusBadArgument);
    EXPECT_STATUS(g_prop->propGetInt(inArgs, 101, 0, &value), XfxpStatusUnsupported);
    EXPECT_STATUS(g_prop->propReset(inArgs, 101), XfxpStatusUnsupported);

    /* Pin frames are counted per hand-out. */
    void* pin = NULL;
    void* pinProperties = NULL;
    void* frame = NULL;
    void* again = NULL;
    g_vfx->pinGetHandle(instance, "Source", &pin, &pinProperties);
    /* Asking twice gives the same frame but counts as two hand-outs. Two releases therefore
       succeed, and the third is a BadHandle. */
    EXPECT_STATUS(g_vfx->pinGetVideoFrame(pin, &frame), XfxpStatusOk);
    EXPECT_STATUS(g_vfx->pinGetVideoFrame(pin, &again), XfxpStatusOk);
    EXPECT_TRUE(frame == again);
    /* The frame is read before the releases, while the plug-in still holds it. */
    g_prop->propGetIntN(frame, XfxpPropFrameBounds, 4, g_state.bounds);
    g_prop->propGetInt(frame, XfxpPropFramePixelFormat, 0, &g_state.pixelCode);
    g_prop->propGetInt(frame, XfxpPropFrameMemoryLocation, 0, &g_state.memoryLocation);
    g_prop->propGetInt(frame, XfxpPropFrameTexture, 0, &g_state.texture);
    EXPECT_STATUS(g_prop->propSetInt(frame, XfxpPropFrameTexture, 0, 1), XfxpStatusUnsupported);
    EXPECT_STATUS(g_vfx->pinReleaseVideoFrame(frame), XfxpStatusOk);
    EXPECT_STATUS(g_vfx->pinReleaseVideoFrame(again), XfxpStatusOk);
    EXPECT_STATUS(g_vfx->pinReleaseVideoFrame(frame), XfxpStatusBadHandle);
    /* A property set that isn't a frame must be refused like a null handle, not treated as one. */
    EXPECT_STATUS(g_vfx->pinReleaseVideoFrame(pinProperties), XfxpStatusBadHandle);
    EXPECT_STATUS(g_vfx->pinReleaseVideoFrame(NULL), XfxpStatusBadHandle);
    /* No value pointer is passed, so the host has to refuse the pin handle before it reaches for
       one. */
    EXPECT_STATUS(g_param->paramGetValue(pin), XfxpStatusBadHandle);
}

static int mainEntry(int action, void* handle, void* inArgs, void* outArgs)
{
    /* The counter array has ten entries, so an action outside 0 to 9 is handled below without
       being counted. */
    if (action >= 0 && action < 10)
        ++g_state.actions[action];
    switch (action) {
    case XfxpActionDescribe:
        /* The order matters: the tables inspect what this call declares, and defineParameters
           needs the "Tint" that the descriptor table defines. */
        xfxpTestDescribe(handle, XfxpKindFilter);
        runDescriptorTable(handle);
        runStringTable(handle);
        defineParameters(handle);
        return 0;
    case XfxpActionCreateInstance: {
        /* Starts at -1, so a duration that the host doesn't supply can be told from one of 0. */
        double duration = -1;
        g_prop->propGetDouble(xfxpTestEffectProperties(handle), XfxpPropEffectDuration, 0,
                              &duration);
        g_state.durationOutside = duration;
        return 0;
    }
    case XfxpActionIsIdentity:
        /* The test chooses the pin by writing identityAnswer before it renders. */
        g_prop->propSetString(outArgs, XfxpArgIdentityPin, 0, g_state.identityAnswer);
        return 0;
    case XfxpActionRender:
        /* Values are recorded before the render table runs its own calls on the same parameters. */
        readParameters(handle);
        runRenderTable(handle, inArgs);
        return 0;
    default:
        return 0;
    }
}

static const XfxpPlugin g_plugin = {XfxpPluginKindVideoEffect, "Probe",  1, 0,
                                    xfxpTestSetHost,           mainEntry};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return 1;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    return index == 0 ? &g_plugin : NULL;
}
