/*
 * Supplies the "Liquefaction" full-screen shader with its point, radius, aspect ratio and
 * direction. The base class does the drawing; this code decides whether there is anything to draw
 * and fills the uniform block. Both decisions read the type through isType, so they agree on its
 * spelling whatever the case.
 */
#include "engine/effects/geometry/EkLiquefaction.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraUniformBlockWriter.h"

namespace {

// Five floats of 4 bytes, matching the five writes in writeUniforms.
constexpr int32_t kLiquefactionUniformBytes = 20;

bool isType(const CEkString& type, const char* name)
{
    return type.compare(CEkLatin1String(name), CaseInsensitive) == 0;
}

} // namespace

void CEkLiquefactionDesc::defineParameters()
{
    defineFloatParam(ParamPointX, 0.5, 0.0, 10000.0);
    defineFloatParam(ParamPointY, 0.5, 0.0, 10000.0);
    defineFloatParam(ParamRadius, 0.25, 0.0, 10000.0);
    defineStringParam(ParamType, EkFxStringOther, CEkString());
}

CEkLiquefaction::CEkLiquefaction()
    : CEkFullScreenGeometryEffect("Liquefaction", kLiquefactionUniformBytes, true)
{
}

bool CEkLiquefaction::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                 IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    const CEkString type = settings->GetStringVal(CEkLiquefactionDesc::ParamType);
    if (isType(type, "in") || isType(type, "out"))
        return false;
    *inputIndex = 0;
    return true;
}

void CEkLiquefaction::writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                                    IEkVideoFrame*, int32_t width, int32_t height)
{
    writer.WriteFloat(floatValue(settings, CEkLiquefactionDesc::ParamPointX));
    writer.WriteFloat(floatValue(settings, CEkLiquefactionDesc::ParamPointY));
    writer.WriteFloat(floatValue(settings, CEkLiquefactionDesc::ParamRadius));
    // Height over width lets the shader relate horizontal distances to the frame height, the unit
    // of the radius: 0.5625 for 1920 x 1080.
    writer.WriteFloat(float(height) / float(width));
    // 1 selects "in". The 0 can stand for "out" alone because isIdentity passes frames of any
    // other type through.
    writer.WriteFloat(isType(settings->GetStringVal(CEkLiquefactionDesc::ParamType), "in") ? 1.0f
                                                                                             : 0.0f);
}
