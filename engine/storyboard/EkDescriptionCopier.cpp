#include "engine/storyboard/EkDescriptionCopier.h"

#include "engine/io/EkXmlStreamReader.h"
#include "engine/io/EkXmlStreamWriter.h"

#include <cstring>

namespace {

bool isExcluded(const CEkStringRef& name, std::initializer_list<const char*> excluded)
{
    for (const char* candidate : excluded) {
        if (CEkLatin1String(candidate) == name)
            return true;
    }
    return false;
}

} // namespace

CEkString CEkDescriptionCopier::copy(const CEkString& description, bool writeDeclaration)
{
    CEkString output;
    CEkXmlStreamWriter writer(&output);
    if (writeDeclaration)
        writer.writeStartDocument();
    CEkXmlStreamReader reader(description);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const SEkXmlStreamNamespaceDeclaration& declaration :
                 reader.namespaceDeclarations()) {
                CEkString name("xmlns");
                if (!declaration.prefix.isEmpty()) {
                    name += CEkChar(u':');
                    name += declaration.prefix;
                }
                writer.writeAttribute(name, declaration.namespaceUri.toString());
            }
            startElement(reader.name(), reader.attributes(), writer);
            break;
        case CEkXmlStreamReader::EndElement:
            endElement(reader.name());
            writer.writeEndElement();
            break;
        case CEkXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        default:
            break;
        }
    }
    writer.writeEndDocument();
    return output;
}

void CEkDescriptionCopier::startElement(const CEkStringRef&,
                                        const CEkXmlStreamAttributes& attributes,
                                        CEkXmlStreamWriter& writer)
{
    writeAttributesExcept(attributes, {}, writer);
}

void CEkDescriptionCopier::endElement(const CEkStringRef&) {}

void CEkDescriptionCopier::writeAttributesExcept(const CEkXmlStreamAttributes& attributes,
                                                 std::initializer_list<const char*> excluded,
                                                 CEkXmlStreamWriter& writer)
{
    for (const CEkXmlStreamAttribute& attribute : attributes) {
        if (!isExcluded(attribute.qualifiedName(), excluded))
            writeAttribute(attribute, writer);
    }
}

// The namespace declarations are copied too, so the attribute's prefix stays bound.
void CEkDescriptionCopier::writeAttribute(const CEkXmlStreamAttribute& attribute,
                                          CEkXmlStreamWriter& writer)
{
    if (attribute.namespaceUri().isEmpty())
        writer.writeAttribute(attribute);
    else
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

void CEkDescriptionCopier::writeNumber(CEkXmlStreamWriter& writer, const char* name, double value)
{
    writer.writeAttribute(CEkString(name), CEkString::number(value, 'g', 6));
}
