/*
 * Reads cameras, lights and layers from XML into text maps and writes them back. Each kind
 * supplies its element name and the attributes to keep, while the base class runs the shared
 * steps; a layer hooks in its geometry parameters through parseChild and writeChildren. Attributes
 * outside the kept lists and unknown children are lost on the way through.
 */
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorObject.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"
#include "engine/storyboard3d/avatar/EkPackagePath.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorScene.h"

// Stores a plain pointer without taking a reference. The owner is only used while parsing package
// paths; writing does not touch it.
CEkStoryboard3dAbstractorObjectBase::CEkStoryboard3dAbstractorObjectBase(
    CEkStoryboard3dAbstractorScene* creator)
    : owner(creator)
{
}

CEkStoryboard3dAbstractorObjectBase::~CEkStoryboard3dAbstractorObjectBase() = default;

bool CEkStoryboard3dAbstractorObjectBase::readId(CEkXmlStreamReader& reader)
{
    // A missing id and an empty one are treated alike. The reader does not move, so the caller
    // still has to consume the element.
    id = reader.attributes().value(CEkLatin1String("id")).toString();
    if (!id.isEmpty())
        return true;
    ekCritical("Id is empty!");
    return false;
}

void CEkStoryboard3dAbstractorObjectBase::parseElement(
    CEkXmlStreamReader& reader, const char* endName,
    std::initializer_list<const char*> keptAttributes)
{
    // The element is skipped as a whole so that the reader still ends up behind it. The object
    // stays without id, attributes and parameters, which a caller can detect with isIdEmpty().
    if (!readId(reader)) {
        reader.skipCurrentElement();
        return;
    }
    // Taken before the children are visited, since the reader then leaves the start element that
    // holds them.
    const CEkXmlStreamAttributes all = reader.attributes();
    for (const char* name : keptAttributes) {
        const CEkStringRef value = all.value(CEkLatin1String(name));
        // Tests for null, not for empty, so an attribute that is present with an empty value can
        // be kept.
        if (!value.isNull())
            attributes.insert(CEkString::fromLatin1(name), value.toString());
    }
    // Every branch has to consume the child completely, otherwise the walk would continue inside
    // it. That is why parseChild may return false only if it has not moved the reader.
    EkForEachXmlChild(reader, CEkLatin1String(endName), [&](const CEkString& child) {
        if (child == CEkLatin1String("paramSet"))
            parseParams(reader, "paramSet", params, false);
        else if (!parseChild(child, reader))
            reader.skipCurrentElement();
    });
}

bool CEkStoryboard3dAbstractorObjectBase::parseChild(const CEkString&, CEkXmlStreamReader&)
{
    return false;
}

void CEkStoryboard3dAbstractorObjectBase::parseParams(CEkXmlStreamReader& reader,
                                                      const char* endName,
                                                      CEkStoryboard3dTextMap& map, bool inPackage)
{
    const CEkString modelFile = CEkString::fromLatin1("modelFile");
    EkForEachXmlChild(reader, CEkLatin1String(endName), [&](const CEkString& child) {
        if (child == CEkLatin1String("param")) {
            const CEkXmlStreamAttributes param = reader.attributes();
            const CEkString name = param.value(CEkLatin1String("name")).toString();
            CEkString value = param.value(CEkLatin1String("value")).toString();
            // The merged text has no folder of its own to resolve against.
            if (inPackage && name == modelFile && !map.find(name))
                value = EkJoinPackagePath(owner->folder, value);
            // A modelFile path that was refused arrives here as an empty string, so the parameter
            // is still recorded, just without a path.
            map.insert(name, value);
        }
        // Animations are dropped: avatar parts are posed, not animated.
        reader.skipCurrentElement();
    });
}

void CEkStoryboard3dAbstractorObjectBase::writeElement(CEkXmlStreamWriter& writer,
                                                       const char* name) const
{
    // Attributes have to follow the start element directly, because an XML writer can add them
    // only while the start tag is open.
    writer.writeStartElement(CEkString::fromLatin1(name));
    writeAttributes(writer);
    writeChildren(writer);
    writeParamSet(writer);
    writer.writeEndElement();
}

void CEkStoryboard3dAbstractorObjectBase::writeChildren(CEkXmlStreamWriter&) const {}

void CEkStoryboard3dAbstractorObjectBase::writeAttributes(CEkXmlStreamWriter& writer) const
{
    // None of the kept attribute lists contains "id", so it is not written twice.
    writer.writeAttribute(CEkString::fromLatin1("id"), id);
    for (const auto& attribute : attributes)
        writer.writeAttribute(attribute.first, attribute.second);
}

void CEkStoryboard3dAbstractorObjectBase::writeParamSet(CEkXmlStreamWriter& writer) const
{
    writeParams(writer, "paramSet", params);
}

void CEkStoryboard3dAbstractorObjectBase::writeParams(CEkXmlStreamWriter& writer,
                                                      const char* element,
                                                      const CEkStoryboard3dTextMap& map)
{
    const CEkString param = CEkString::fromLatin1("param");
    const CEkString name = CEkString::fromLatin1("name");
    const CEkString value = CEkString::fromLatin1("value");
    // The element is written even when the map is empty.
    writer.writeStartElement(CEkString::fromLatin1(element));
    for (const auto& entry : map) {
        writer.writeStartElement(param);
        writer.writeAttribute(name, entry.first);
        writer.writeAttribute(value, entry.second);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void CEkStoryboard3dAbstractorCamera::parse(CEkXmlStreamReader& reader)
{
    parseElement(reader, "camera", {"projectionMode", "nearPlane", "farPlane"});
}

void CEkStoryboard3dAbstractorCamera::write(CEkXmlStreamWriter& writer) const
{
    writeElement(writer, "camera");
}

void CEkStoryboard3dAbstractorLight::parse(CEkXmlStreamReader& reader)
{
    parseElement(reader, "light", {"type"});
}

void CEkStoryboard3dAbstractorLight::write(CEkXmlStreamWriter& writer) const
{
    writeElement(writer, "light");
}

void CEkStoryboard3dAbstractorLayer::parse(CEkXmlStreamReader& reader)
{
    // Only the attributes listed here survive into the merged scene, so a new layer attribute must
    // be added to this list. The element name must match the one in write().
    parseElement(reader, "layer",
                 {"geometryType", "source", "shadingMode", "blendingMode", "drawFront", "drawBack",
                  "expectedAR", "polygonOffset"});
}

void CEkStoryboard3dAbstractorLayer::write(CEkXmlStreamWriter& writer) const
{
    writeElement(writer, "layer");
}

bool CEkStoryboard3dAbstractorLayer::parseChild(const CEkString& name, CEkXmlStreamReader& reader)
{
    if (!(name == CEkLatin1String("geometryParamSet")))
        return false;
    // Passes true for inPackage, unlike the plain "paramSet": a modelFile is resolved against the
    // package folder only among the geometry parameters. With folder "F", "m/x" is kept as
    // "F/m/x".
    parseParams(reader, "geometryParamSet", geometryParams, true);
    return true;
}

void CEkStoryboard3dAbstractorLayer::writeChildren(CEkXmlStreamWriter& writer) const
{
    // Comes out ahead of "paramSet", since writeElement calls this hook first.
    writeParams(writer, "geometryParamSet", geometryParams);
}
