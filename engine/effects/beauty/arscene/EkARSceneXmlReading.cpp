#include "engine/effects/beauty/arscene/EkARSceneXmlReading.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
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

namespace {

bool isAbsolute(const CEkString& path)
{
    // Drive letters count too: a scene written on another system must not
    // reach outside its folder there either.
    return path.startsWith(CEkChar('/')) || path.startsWith(CEkChar('\\')) ||
           (path.size() >= 2 && path.at(1) == CEkChar(':'));
}

bool climbsOut(const CEkString& path)
{
    int depth = 0;
    for (const CEkStringRef& part : CEkStringRef(&path).split(CEkChar('/'), SkipEmptyParts)) {
        for (const CEkStringRef& piece : part.split(CEkChar('\\'), SkipEmptyParts)) {
            if (CEkLatin1String("..") == piece)
                --depth;
            else if (!(CEkLatin1String(".") == piece))
                ++depth;
            if (depth < 0)
                return true;
        }
    }
    return false;
}

} // namespace

CEkString EkARSceneSourcePath(const CEkStringRef& text)
{
    const CEkString path = text.toString();
    if (path.isEmpty())
        return path;
    if (isAbsolute(path) || climbsOut(path)) {
        ekWarning() << "AR scene: path outside the scene folder refused: " << path;
        return CEkString();
    }
    return path;
}
