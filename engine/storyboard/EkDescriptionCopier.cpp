#include "engine/storyboard/EkDescriptionCopier.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"

#include <cstring>
#include <vector>

namespace {

// Descriptions use a handful of element names: each is made into a string
// once per copy rather than once per element (up to a few dozen names, so
// that a document of many names does not search long). The result is valid
// until the next call.
class ElementNames {
public:
    const CEkString& get(const CEkStringRef& name)
    {
        for (const CEkString& known : m_names) {
            if (known == name)
                return known;
        }
        if (m_names.size() < 32) {
            m_names.push_back(name.toString());
            return m_names.back();
        }
        m_other = name.toString();
        return m_other;
    }

private:
    std::vector<CEkString> m_names;
    CEkString m_other;
};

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
    // The output is about as long as the input: room for it up front.
    CEkString output;
    output.resize(description.size() + description.size() / 4 + 64);
    output.truncate(0);
    ElementNames names;
    CEkXmlStreamWriter writer(&output);
    if (writeDeclaration)
        writer.writeStartDocument();
    CEkXmlStreamReader reader(description);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartElement:
            writer.writeStartElement(names.get(reader.qualifiedName()));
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
