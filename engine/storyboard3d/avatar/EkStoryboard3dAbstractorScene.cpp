/*
 * Reads a "storyboard3d" document into root attributes and a list of camera, light and layer
 * objects, and writes both back as text. open() finds the element, parse() takes its attributes
 * and hands each object table to parseObjectTable(), where every kept object reads its own
 * element. merge() adds the content of further descriptions. toXml() keeps its first result, so
 * merging has to be finished before it is called.
 */
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorScene.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"

CEkStoryboard3dAbstractorScene::CEkStoryboard3dAbstractorScene() = default;

CEkStoryboard3dAbstractorScene::~CEkStoryboard3dAbstractorScene() = default;

bool CEkStoryboard3dAbstractorScene::open(const CEkString& path, bool layersOnly)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open custom avatar description file " << path << " due to "
                     << file.errorString();
        return false;
    }
    // Stored only once the file is open, so a failed open leaves the previous path and folder in
    // place.
    filePath = path;
    folder = CEkFileInfo(path).path();
    CEkXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("storyboard3d") == reader.name()) {
            parse(reader, layersOnly);
            break;
        }
        // Skips a different root with everything in it, so a "storyboard3d" nested inside it is
        // not found.
        reader.skipCurrentElement();
    }
    return true;
}

void CEkStoryboard3dAbstractorScene::parse(CEkXmlStreamReader& reader, bool layersOnly)
{
    static const char* const kKept[] = {"sceneHeight", "duration", "zBuffer", "antiAliasing",
                                        "stretch"};
    const CEkXmlStreamAttributes root = reader.attributes();
    for (const char* name : kKept) {
        // A name whose value is null is not stored, which leaves it free for merge() to fill from
        // another description.
        const CEkStringRef value = root.value(CEkLatin1String(name));
        if (!value.isNull())
            attributes.insert(CEkString::fromLatin1(name), value.toString());
    }
    EkForEachXmlChild(reader, CEkLatin1String("storyboard3d"), [&](const CEkString& child) {
        if (child == CEkLatin1String("objectTable"))
            parseObjectTable(reader, layersOnly);
        else
            reader.skipCurrentElement();
    });
}

void CEkStoryboard3dAbstractorScene::parseObjectTable(CEkXmlStreamReader& reader, bool layersOnly)
{
    EkForEachXmlChild(reader, CEkLatin1String("objectTable"), [&](const CEkString& child) {
        CEkStoryboard3dAbstractorObjectBase* object = nullptr;
        if (child == CEkLatin1String("layer"))
            object = new CEkStoryboard3dAbstractorLayer(this);
        else if (!layersOnly && child == CEkLatin1String("camera"))
            object = new CEkStoryboard3dAbstractorCamera(this);
        else if (!layersOnly && child == CEkLatin1String("light"))
            object = new CEkStoryboard3dAbstractorLight(this);
        // With layersOnly a camera or light also arrives here as null and is skipped like an
        // unknown element.
        if (!object) {
            reader.skipCurrentElement();
            return;
        }
        // Kept even without an id: the scene reader drops it when it reads
        // the merged text.
        objects.emplace_back(object);
        object->parse(reader);
    });
}

void CEkStoryboard3dAbstractorScene::merge(const CEkStoryboard3dAbstractorScene& other)
{
    if (other.objects.empty())
        return;
    // insert() refuses a name already present, so the earlier description wins: with duration
    // "3000" here, and duration "5000" and zBuffer "1" in other, the result has duration "3000"
    // and zBuffer "1".
    for (const auto& attribute : other.attributes)
        attributes.insert(attribute.first, attribute.second);
    // Own objects stay in front, so the order of the merge calls is the order of the written
    // table.
    objects.insert(objects.end(), other.objects.begin(), other.objects.end());
}

CEkByteArray CEkStoryboard3dAbstractorScene::toXml()
{
    if (!xmlCache.isEmpty())
        return xmlCache;
    CEkString text;
    CEkXmlStreamWriter writer(&text);
    writer.writeStartDocument();
    writer.writeStartElement(CEkString::fromLatin1("storyboard3d"));
    for (const auto& attribute : attributes)
        writer.writeAttribute(attribute.first, attribute.second);
    writer.writeStartElement(CEkString::fromLatin1("objectTable"));
    for (const ObjectRef& object : objects)
        object->write(writer);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    xmlCache = text.toUtf8();
    return xmlCache;
}
