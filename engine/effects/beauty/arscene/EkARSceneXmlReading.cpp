#include "engine/effects/beauty/arscene/EkARSceneXmlReading.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkPackagePaths.h"
#include "engine/io/xml/EkXmlStreamReader.h"

CEkStoryboardAttributes EkARSceneAttributes(const CEkXmlStreamReader& reader)
{
    return CEkStoryboardAttributes(reader.attributes());
}

void EkARSceneSkipToEnd(CEkXmlStreamReader& reader, const char* name)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement)
            reader.skipCurrentElement();
        else if (token == CEkXmlStreamReader::EndElement && CEkLatin1String(name) == reader.name())
            return;
    }
}

std::vector<CEkStringRef> EkARSceneListParts(const CEkStringRef& text, char separator)
{
    if (text.isNull())
        return {};
    return text.split(CEkChar(separator), SkipEmptyParts);
}

CEkString EkARSceneSourcePath(const CEkStringRef& text)
{
    const CEkString path = text.toString();
    if (path.isEmpty())
        return path;
    if (!EkIsPathInsidePackage(path)) {
        ekWarning() << "AR scene: path outside the scene folder refused: " << path;
        return CEkString();
    }
    return path;
}
