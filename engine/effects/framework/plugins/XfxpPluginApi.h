/* The effect plug-in interface: what a plug-in bundle exports, the records
 * exchanged with the host, the actions, the property ids and the three host
 * suites. Plain C, so that bundles build with any C compiler. */
#ifndef XFXP_PLUGIN_API_H
#define XFXP_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes of the suites and of the property sets. */
enum {
    XfxpStatusOk = 0,
    XfxpStatusNoValue = 1,
    XfxpStatusUnsupported = 3,
    XfxpStatusDefineFailed = 6,
    XfxpStatusBadHandle = 9,
    XfxpStatusOutOfRange = 10,
    XfxpStatusBadArgument = 11
};

/* Value types of properties. */
enum { XfxpTypePointer = 0, XfxpTypeString = 1, XfxpTypeDouble = 2, XfxpTypeInt = 3 };

enum { XfxpPluginKindVideoEffect = 0 };
enum { XfxpKindFilter = 0, XfxpKindTransition = 1 };
enum { XfxpRenderContextOpenGL = 1 };

enum {
    XfxpActionLoad = 0,
    XfxpActionUnload = 1,
    XfxpActionDescribe = 2,
    XfxpActionCreateInstance = 3,
    XfxpActionDestroyInstance = 4,
    XfxpActionInitInstance = 5,
    XfxpActionCleanupInstance = 6,
    XfxpActionReleaseCachedResources = 7,
    XfxpActionIsIdentity = 8,
    XfxpActionRender = 9
};

enum {
    XfxpParamInt = 0,
    XfxpParamDouble = 1,
    XfxpParamBool = 2,
    XfxpParamMenu = 3,
    XfxpParamColor = 4,
    XfxpParamString = 5
};

/* Property ids. */
enum {
    XfxpPropObjectType = 1,
    XfxpPropName = 2,
    XfxpPropLabel = 3,
    XfxpPropHostVersion = 1000,
    XfxpPropHostRenderContexts = 1001,
    XfxpPropEffectKind = 2000,
    XfxpPropEffectTag = 2001,
    XfxpPropInstanceData = 2002,
    XfxpPropRenderContexts = 2003,
    XfxpPropInstanceRenderContext = 2004,
    XfxpPropEffectDuration = 2005,
    XfxpPropInputOrientation = 2006,
    XfxpPropPinIsInput = 3000,
    XfxpPropParamType = 5000,
    XfxpPropParamDefault = 5001,
    XfxpPropParamMenuItems = 5002,
    XfxpPropParamMin = 5003,
    XfxpPropParamMax = 5004,
    XfxpPropParamStringKind = 5005,
    XfxpPropParamFlags = 5006,
    XfxpPropParamHint = 5007,
    XfxpPropFramePixelAspect = 6000,
    XfxpPropFrameProxyScale = 6001,
    XfxpPropFrameMemoryLocation = 6002,
    XfxpPropFrameReserved = 6003,
    XfxpPropFramePixelFormat = 6004,
    XfxpPropFrameBounds = 6005,
    XfxpPropFramePlanes = 6006,
    XfxpPropFrameLineSizes = 6007,
    XfxpPropFrameTexture = 6008,
    XfxpPropFrameUpsideDown = 6009
};

/* Action arguments: in property 0 is the effect time (double, milliseconds
 * since the effect's start); IsIdentity's out property 2 names the pin. */
enum { XfxpArgTime = 0, XfxpArgIdentityPin = 2 };

enum { XfxpSuiteProperty = 0, XfxpSuiteParameter = 1, XfxpSuiteVideoEffect = 2 };

typedef struct XfxpHost {
    void* host;
    const void* (*fetchSuite)(void* host, int suite);
} XfxpHost;

typedef struct XfxpPlugin {
    int32_t kind;
    const char* identifier;
    uint32_t versionMajor;
    uint32_t versionMinor;
    void (*setHost)(const XfxpHost* host);
    int (*mainEntry)(int action, void* handle, void* inArgs, void* outArgs);
} XfxpPlugin;

typedef struct EkXfxpPropertySuite {
    int (*propSetPointer)(void* set, int id, int index, void* value);
    int (*propSetString)(void* set, int id, int index, const char* value);
    int (*propSetDouble)(void* set, int id, int index, double value);
    int (*propSetInt)(void* set, int id, int index, int value);
    int (*propSetPointerN)(void* set, int id, int n, void* const* values);
    int (*propSetStringN)(void* set, int id, int n, const char* const* values);
    int (*propSetDoubleN)(void* set, int id, int n, const double* values);
    int (*propSetIntN)(void* set, int id, int n, const int* values);
    int (*propGetPointer)(void* set, int id, int index, void** out);
    int (*propGetString)(void* set, int id, int index, const char** out);
    int (*propGetDouble)(void* set, int id, int index, double* out);
    int (*propGetInt)(void* set, int id, int index, int* out);
    int (*propGetPointerN)(void* set, int id, int n, void** out);
    int (*propGetStringN)(void* set, int id, int n, const char** out);
    int (*propGetDoubleN)(void* set, int id, int n, double* out);
    int (*propGetIntN)(void* set, int id, int n, int* out);
    int (*propReset)(void* set, int id);
    int (*propGetDimension)(void* set, int id, int* count);
} EkXfxpPropertySuite;

typedef struct EkXfxpParameterSuite {
    int (*paramDefine)(void* parameterSet, const char* name, int type, void** outProperties);
    int (*paramGetHandle)(void* parameterSet, const char* name, void** outParameter,
                          void** outProperties);
    int (*paramSetGetPropertySet)(void* parameterSet, void** out);
    int (*paramGetPropertySet)(void* parameter, void** out);
    /* After the handle: the value pointers of the parameter's type. */
    int (*paramGetValue)(void* parameter, ...);
} EkXfxpParameterSuite;

typedef struct EkXfxpVideoEffectSuite {
    int (*effectGetPropertySet)(void* effect, void** out);
    int (*effectGetParameterSet)(void* effect, void** out);
    int (*pinDefine)(void* effect, const char* name, int isInput, void** outProperties);
    int (*pinGetHandle)(void* effect, const char* name, void** outPin, void** outProperties);
    int (*pinGetPropertySet)(void* pin, void** out);
    int (*pinGetVideoFrame)(void* pin, void** outFrame);
    int (*pinReleaseVideoFrame)(void* frame);
} EkXfxpVideoEffectSuite;

/* The two exports of a bundle. */
typedef int (*XfxpGetNumberOfPluginsFunc)(void);
typedef const XfxpPlugin* (*XfxpGetPluginFunc)(int index);

#ifdef __cplusplus
}
#endif

#endif
