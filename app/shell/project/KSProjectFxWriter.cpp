// The effect elements of the project file: kinds, region settings and the
// parameter block with its mask and expression variables.
#include "app/shell/project/KSProjectFxWriter.h"

#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectValues.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "engine/project/effects/EkProjTimelineFilter.h"
#include "engine/project/EkProjTransition.h"

#include <QXmlStreamWriter>

#include <cstring>
#include <map>

namespace {

const char kPluginPrefix[] = "plugin:";

bool isMaskGenerator(const CEkByteArray& name)
{
    return std::strcmp(name.constData(), "Shape Mask") == 0
        || std::strcmp(name.constData(), "Mask Generator") == 0;
}

QString packageIdOf(const CEkProjAppFx* fx)
{
    if (const auto* clipFx = dynamic_cast<const CEkProjVideoFx*>(fx))
        return clipFx->getSourceKind() == EkPackagedFxSource ? clipFx->getPackageId().toQString()
                                                             : QString();
    if (const auto* timelineFx = dynamic_cast<const CEkProjTimelineVideoFx*>(fx))
        return timelineFx->getPackageId().toQString();
    if (const auto* transition = dynamic_cast<const CEkProjVideoTransition*>(fx))
        return transition->getSourceKind() == EkPackagedFxSource
            ? transition->getPackageId().toQString()
            : QString();
    return {};
}

void writeMaskShape(QXmlStreamWriter& writer, const SEkMaskRegion& region)
{
    writer.writeStartElement(QStringLiteral("maskShape"));
    if (region.shape == SEkMaskRegion::Polygon || region.shape == SEkMaskRegion::CubicCurve) {
        writer.writeAttribute(QStringLiteral("type"), region.shape == SEkMaskRegion::Polygon
                                                          ? QStringLiteral("polygon")
                                                          : QStringLiteral("cubicCurve"));
        QStringList vertices;
        for (const float coordinate : region.points)
            vertices << KSProjectReal(coordinate);
        writer.writeAttribute(QStringLiteral("vertices"), vertices.join(QLatin1Char(',')));
    }
    else if (region.shape == SEkMaskRegion::Ellipse) {
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("ellipse"));
        writer.writeAttribute(QStringLiteral("centerX"), KSProjectReal(region.ellipseCenterX));
        writer.writeAttribute(QStringLiteral("centerY"), KSProjectReal(region.ellipseCenterY));
        writer.writeAttribute(QStringLiteral("a"), KSProjectReal(region.ellipseA));
        writer.writeAttribute(QStringLiteral("b"), KSProjectReal(region.ellipseB));
        writer.writeAttribute(QStringLiteral("angle"), KSProjectReal(region.ellipseAngle));
    }
    writer.writeAttribute(QStringLiteral("anchorX"), KSProjectReal(region.anchorX));
    writer.writeAttribute(QStringLiteral("anchorY"), KSProjectReal(region.anchorY));
    writer.writeAttribute(QStringLiteral("tx"), KSProjectReal(region.translationX));
    writer.writeAttribute(QStringLiteral("ty"), KSProjectReal(region.translationY));
    writer.writeAttribute(QStringLiteral("rotation"), KSProjectReal(region.rotation));
    writer.writeAttribute(QStringLiteral("scaleX"), KSProjectReal(region.scaleX));
    writer.writeAttribute(QStringLiteral("scaleY"), KSProjectReal(region.scaleY));
    writer.writeEndElement();
}

void writeParam(QXmlStreamWriter& writer, const char* type, const char* key, const QString& value)
{
    writer.writeStartElement(QStringLiteral("fxParam"));
    writer.writeAttribute(QLatin1String("type"), QLatin1String(type));
    writer.writeAttribute(QStringLiteral("key"), KSProjectXmlText(QString::fromLatin1(key)));
    writer.writeAttribute(QStringLiteral("value"), KSProjectXmlText(value));
    writer.writeEndElement();
}

QString positionText(const SEkFxParamVal& value, bool flat)
{
    if (flat) {
        const SEkPosition2D position = value.position2DValue();
        return KSProjectReal(position.x) + QLatin1Char(',') + KSProjectReal(position.y);
    }
    const SEkPosition3D position = value.position3DValue();
    return KSProjectReal(position.x) + QLatin1Char(',') + KSProjectReal(position.y)
        + QLatin1Char(',') + KSProjectReal(position.z);
}

// Colour, menu and position values carry type words that readers which do
// not know them pass over, so they survive a save and an undo.
void writeParamEntry(QXmlStreamWriter& writer, const CEkAppFxInstance* instance,
                     const SEkFxParamInfo& info)
{
    switch (info.definition.type) {
    case EkFxParamInt:
        writeParam(writer, "int", info.name, QString::number(instance->getIntVal(info.name)));
        break;
    case EkFxParamFloat:
        writeParam(writer, "float", info.name, KSProjectReal(instance->getFloatVal(info.name)));
        break;
    case EkFxParamBool:
        writeParam(writer, "bool", info.name, KSProjectBool(instance->getBooleanVal(info.name)));
        break;
    case EkFxParamString:
        writeParam(writer, "string", info.name, instance->getStringVal(info.name).toQString());
        break;
    case EkFxParamColor:
        writeParam(writer, "color", info.name, KSProjectColor(instance->getColorVal(info.name)));
        break;
    case EkFxParamMenu: {
        SEkFxParamVal value;
        if (instance->getParamVal(info.name, &value))
            writeParam(writer, "menu", info.name, QString::number(value.menuIndex()));
        break;
    }
    case EkFxParamPosition2D:
    case EkFxParamPosition3D: {
        SEkFxParamVal value;
        if (!instance->getParamVal(info.name, &value))
            break;
        const bool flat = info.definition.type == EkFxParamPosition2D;
        writeParam(writer, flat ? "position2D" : "position3D", info.name,
                   positionText(value, flat));
        break;
    }
    default:
        break;
    }
}

} // namespace

bool KSIsPackagedFx(const CEkProjAppFx* fx)
{
    return !packageIdOf(fx).isEmpty();
}

void KSWriteFxKind(QXmlStreamWriter& writer, const CEkProjAppFx* fx, const QString& typeAttribute)
{
    const QString packageId = packageIdOf(fx);
    if (!packageId.isEmpty()) {
        writer.writeAttribute(typeAttribute, QStringLiteral("package"));
        writer.writeAttribute(QStringLiteral("defName"), KSProjectXmlText(packageId));
        return;
    }
    const CEkByteArray name = fx->getBuiltinFxName();
    const bool plugin = std::strncmp(name.constData(), kPluginPrefix, sizeof kPluginPrefix - 1) == 0;
    writer.writeAttribute(typeAttribute,
                          plugin ? QStringLiteral("plugin") : QStringLiteral("builtin"));
    writer.writeAttribute(QStringLiteral("defName"),
                          KSProjectXmlText(QString::fromUtf8(name.toQByteArray())));
}

void KSWriteFxRegionSettings(QXmlStreamWriter& writer, const CEkProjAppFx* fx)
{
    const CEkAppFxInstance* instance = fx->getInstance();
    if (!instance)
        return;
    writer.writeAttribute(QStringLiteral("intensity"), KSProjectReal(instance->getFilterIntensity()));
    writer.writeAttribute(QStringLiteral("isRegional"), KSProjectBool(instance->getRegional()));
    writer.writeAttribute(QStringLiteral("isIgnoreBackground"),
                          KSProjectBool(instance->getIgnoreBackground()));
    writer.writeAttribute(QStringLiteral("isInverseRegion"),
                          KSProjectBool(instance->getInverseRegion()));
    writer.writeAttribute(QStringLiteral("regionalFeatherWidth"),
                          KSProjectReal(instance->getRegionalFeatherWidth()));
    writer.writeAttribute(QStringLiteral("regionCoordinateSystemType"),
                          instance->getRegionCoordinateSystemType() == 0
                              ? QStringLiteral("NDC")
                              : QStringLiteral("timeline"));
}

void CKSEngineManager::writeFxParams(QXmlStreamWriter& writer, CEkAppFxInstance* instance,
                                     bool packaged)
{
    if (!instance)
        return;
    std::vector<SEkFxParamInfo> params;
    if (!packaged)
        instance->getDescriptor()->getAllParamsInfo(&params);
    CEkMaskGeneratorRegionInfo* regionData = nullptr;
    instance->getRegionData(&regionData);
    EkCountedPtr<CEkFxArbitraryData> mask(regionData);
    const auto maskRegions = [&mask]() -> const CEkMaskGeneratorRegionInfo* {
        return dynamic_cast<const CEkMaskGeneratorRegionInfo*>(mask.get());
    };
    if (params.empty() && (!maskRegions() || maskRegions()->isEmpty()))
        return;

    writer.writeStartElement(QStringLiteral("fxParams"));
    const bool maskGenerator = isMaskGenerator(instance->getDescriptor()->getName());
    for (const SEkFxParamInfo& info : params) {
        if (info.definition.type == EkFxParamArbitrary) {
            if (!maskGenerator)
                continue;
            EkCountedPtr<CEkFxArbitraryData> value(instance->getArbDataVal(info.name));
            if (value)
                mask = std::move(value);
            continue;
        }
        writeParamEntry(writer, instance, info);
    }
    if (maskRegions() && !maskRegions()->isEmpty()) {
        writer.writeStartElement(QStringLiteral("fxParam"));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("mask"));
        for (const SEkMaskRegion& region : maskRegions()->regions())
            writeMaskShape(writer, region);
        writer.writeEndElement();
    }
    CEkFxArbitraryData* variables = nullptr;
    instance->getExprVarCtx(&variables);
    const EkCountedPtr<CEkFxArbitraryData> heldVariables(variables);
    const auto* context = dynamic_cast<const CEkExpressionVarCtx*>(variables);
    if (context && !context->variables().empty()) {
        // By name, so that equal projects give equal files.
        const std::map<QString, CEkVariant> sorted = [context] {
            std::map<QString, CEkVariant> byName;
            for (const auto& [name, value] : context->variables())
                byName.emplace(name.toQString(), value);
            return byName;
        }();
        writer.writeStartElement(QStringLiteral("exprVarMap"));
        for (const auto& [name, value] : sorted) {
            writer.writeStartElement(QStringLiteral("exprVar"));
            writer.writeAttribute(QStringLiteral("name"), KSProjectXmlText(name));
            writer.writeAttribute(QStringLiteral("value"),
                                  KSProjectXmlText(value.toString().toQString()));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}
