#include "engine/effects/framework/plugins/XfxpClassSchemas.h"

#include "engine/effects/framework/plugins/XfxpPluginApi.h"
#include "engine/effects/framework/plugins/XfxpPropertySchema.h"

#include <cfloat>
#include <climits>

namespace {

constexpr int kObjectTypes = 10;
constexpr int kParamTypes = 6;
constexpr bool RO = true;
constexpr bool RW = false;

XfxpPropertySchema g_classSchemas[kObjectTypes];
XfxpPropertySchema g_parameterSchemas[2][kParamTypes];

void defineSchemaObjectType(XfxpPropertySchema& schema)
{
    schema.define(XfxpPropObjectType, XfxpTypeInt, RO, 1);
}

void defineNamed(XfxpPropertySchema& schema)
{
    defineSchemaObjectType(schema);
    schema.define(XfxpPropName, XfxpTypeString, RO, 1);
    schema.define(XfxpPropLabel, XfxpTypeString, RW, 1);
}

// Instances show the descriptor's rows read-only, except the label and the hint.
void buildParameterSchema(XfxpPropertySchema& schema, int type, bool instance)
{
    const bool access = instance ? RO : RW;
    defineNamed(schema);
    schema.define(XfxpPropParamType, XfxpTypeInt, RO, 1);
    schema.define(XfxpPropParamFlags, XfxpTypeInt, access, 1);
    schema.define(XfxpPropParamHint, XfxpTypeString, RW, 1);
    switch (type) {
    case XfxpParamInt:
        schema.define(XfxpPropParamDefault, XfxpTypeInt, access, 1);
        schema.define(XfxpPropParamMin, XfxpTypeInt, access, 1, {CEkVariant(INT_MIN)});
        schema.define(XfxpPropParamMax, XfxpTypeInt, access, 1, {CEkVariant(INT_MAX)});
        break;
    case XfxpParamDouble:
        schema.define(XfxpPropParamDefault, XfxpTypeDouble, access, 1);
        schema.define(XfxpPropParamMin, XfxpTypeDouble, access, 1, {CEkVariant(-DBL_MAX)});
        schema.define(XfxpPropParamMax, XfxpTypeDouble, access, 1, {CEkVariant(DBL_MAX)});
        break;
    case XfxpParamBool:
        schema.define(XfxpPropParamDefault, XfxpTypeInt, access, 1);
        schema.define(XfxpPropParamMin, XfxpTypeInt, access, 1);
        schema.define(XfxpPropParamMax, XfxpTypeInt, access, 1, {CEkVariant(1)});
        break;
    case XfxpParamMenu:
        schema.define(XfxpPropParamDefault, XfxpTypeInt, access, 1);
        schema.define(XfxpPropParamMin, XfxpTypeInt, access, 1);
        schema.define(XfxpPropParamMax, XfxpTypeInt, access, 1, {CEkVariant(INT_MAX)});
        schema.define(XfxpPropParamMenuItems, XfxpTypeString, access, -1);
        break;
    case XfxpParamColor: {
        const CEkVariant one(1.0);
        schema.define(XfxpPropParamDefault, XfxpTypeDouble, access, 4);
        schema.define(XfxpPropParamMin, XfxpTypeDouble, access, 4);
        schema.define(XfxpPropParamMax, XfxpTypeDouble, access, 4, {one, one, one, one});
        break;
    }
    default:
        schema.define(XfxpPropParamDefault, XfxpTypeString, access, 1);
        schema.define(XfxpPropParamStringKind, XfxpTypeInt, access, 1, {CEkVariant(0)});
        break;
    }
}

} // namespace

void EkXfxpBuildClassSchemas()
{
    XfxpPropertySchema& host = g_classSchemas[0];
    defineSchemaObjectType(host);
    host.define(XfxpPropHostVersion, XfxpTypeInt, RO, -1);
    host.define(XfxpPropHostRenderContexts, XfxpTypeInt, RO, -1);

    XfxpPropertySchema& descriptor = g_classSchemas[1];
    defineSchemaObjectType(descriptor);
    descriptor.define(XfxpPropEffectKind, XfxpTypeInt, RW, 1, {CEkVariant(0)});
    descriptor.define(XfxpPropLabel, XfxpTypeString, RW, 1);
    descriptor.define(XfxpPropEffectTag, XfxpTypeString, RW, 1);
    descriptor.define(XfxpPropRenderContexts, XfxpTypeInt, RW, -1);
    descriptor.define(XfxpPropInputOrientation, XfxpTypeInt, RW, 1, {CEkVariant(0)});

    XfxpPropertySchema& instance = g_classSchemas[2];
    defineSchemaObjectType(instance);
    instance.define(XfxpPropEffectKind, XfxpTypeInt, RO, 1);
    instance.define(XfxpPropInstanceData, XfxpTypePointer, RW, 1);
    instance.define(XfxpPropInstanceRenderContext, XfxpTypeInt, RO, 1);
    instance.define(XfxpPropEffectDuration, XfxpTypeDouble, RO, 1);

    for (int pinType : {3, 4}) {
        defineNamed(g_classSchemas[pinType]);
        g_classSchemas[pinType].define(XfxpPropPinIsInput, XfxpTypeInt, RO, 1);
    }
    defineSchemaObjectType(g_classSchemas[5]);
    defineSchemaObjectType(g_classSchemas[6]);

    XfxpPropertySchema& frame = g_classSchemas[9];
    defineSchemaObjectType(frame);
    frame.define(XfxpPropFramePixelAspect, XfxpTypeInt, RO, 2);
    frame.define(XfxpPropFrameProxyScale, XfxpTypeInt, RO, 2);
    frame.define(XfxpPropFrameMemoryLocation, XfxpTypeInt, RO, 1);
    frame.define(XfxpPropFrameReserved, XfxpTypeInt, RO, 1);
    frame.define(XfxpPropFramePixelFormat, XfxpTypeInt, RO, 1);
    frame.define(XfxpPropFrameBounds, XfxpTypeInt, RO, 4);
    frame.define(XfxpPropFramePlanes, XfxpTypePointer, RO, -1);
    frame.define(XfxpPropFrameLineSizes, XfxpTypeInt, RO, -1);
    frame.define(XfxpPropFrameTexture, XfxpTypeInt, RO, 1);
    frame.define(XfxpPropFrameUpsideDown, XfxpTypeInt, RW, 1);

    for (int type = 0; type < kParamTypes; ++type)
        for (bool forInstance : {false, true})
            buildParameterSchema(g_parameterSchemas[forInstance][type], type, forInstance);
}

void EkXfxpClearClassSchemas()
{
    for (XfxpPropertySchema& schema : g_classSchemas)
        schema.clear();
    for (auto& schemas : g_parameterSchemas)
        for (XfxpPropertySchema& schema : schemas)
            schema.clear();
}

const XfxpPropertySchema* EkXfxpClassSchema(int objectType)
{
    if (objectType < 0 || objectType >= kObjectTypes || objectType == 7 || objectType == 8)
        return nullptr;
    return &g_classSchemas[objectType];
}

const XfxpPropertySchema* EkXfxpParameterSchema(int paramType, bool instance)
{
    if (paramType < 0 || paramType >= kParamTypes)
        return nullptr;
    return &g_parameterSchemas[instance][paramType];
}
