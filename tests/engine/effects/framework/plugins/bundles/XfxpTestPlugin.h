/* What the test plug-ins share: the suites fetched at setHost and the
 * declarations every plug-in makes while it describes itself. */
#ifndef XFXP_TEST_PLUGIN_H
#define XFXP_TEST_PLUGIN_H

#include "engine/effects/framework/plugins/XfxpPluginApi.h"

#include <stddef.h>

#define XFXP_EXPORT __attribute__((visibility("default")))

static const XfxpHost* g_host;
static const EkXfxpPropertySuite* g_prop;
static const EkXfxpParameterSuite* g_param;
static const EkXfxpVideoEffectSuite* g_vfx;

static inline void xfxpTestSetHost(const XfxpHost* host)
{
    g_host = host;
    g_prop = (const EkXfxpPropertySuite*)host->fetchSuite(host->host, XfxpSuiteProperty);
    g_param = (const EkXfxpParameterSuite*)host->fetchSuite(host->host, XfxpSuiteParameter);
    g_vfx = (const EkXfxpVideoEffectSuite*)host->fetchSuite(host->host, XfxpSuiteVideoEffect);
}

static inline void* xfxpTestEffectProperties(void* effect)
{
    void* properties = NULL;
    g_vfx->effectGetPropertySet(effect, &properties);
    return properties;
}

/* Kind, the OpenGL render context and the pins of a filter or transition. */
static inline int xfxpTestDescribe(void* descriptor, int kind)
{
    void* properties = xfxpTestEffectProperties(descriptor);
    void* pin = NULL;
    g_prop->propSetInt(properties, XfxpPropEffectKind, 0, kind);
    g_prop->propSetInt(properties, XfxpPropRenderContexts, 0, XfxpRenderContextOpenGL);
    if (kind == XfxpKindTransition) {
        void* parameters = NULL;
        g_vfx->pinDefine(descriptor, "SourceFrom", 1, &pin);
        g_vfx->pinDefine(descriptor, "SourceTo", 1, &pin);
        g_vfx->effectGetParameterSet(descriptor, &parameters);
        g_param->paramDefine(parameters, "Progress", XfxpParamDouble, NULL);
    }
    else {
        g_vfx->pinDefine(descriptor, "Source", 1, &pin);
    }
    return g_vfx->pinDefine(descriptor, "Output", 0, &pin);
}

/* The frame on a pin of an instance, borrowed; NULL without one. */
static inline void* xfxpTestPinFrame(void* instance, const char* name)
{
    void* pin = NULL;
    void* frame = NULL;
    if (g_vfx->pinGetHandle(instance, name, &pin, NULL) != XfxpStatusOk)
        return NULL;
    g_vfx->pinGetVideoFrame(pin, &frame);
    return frame;
}

#endif
