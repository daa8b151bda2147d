#include "engine/io/xml/EkXmlStreamWriter.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "tests/engine/io/xml/EkXmlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string written(const std::function<void(CEkXmlStreamWriter&)>& calls)
{
    CEkString target;
    {
        CEkXmlStreamWriter writer(&target);
        calls(writer);
    }
    return EkXmlUtf8(target);
}

// Copies every element, attribute, text and comment of a document through
// the writer, as the engine does when it rewrites a description.
std::string rewritten(const std::string& doc)
{
    CEkString target;
    CEkXmlStreamWriter writer(&target);
    CEkXmlStreamReader reader(EkXmlBytes(doc));
    for (;;) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case CEkXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            // The element's own prefix needs its declaration written as is.
            for (const SEkXmlStreamNamespaceDeclaration& n : reader.namespaceDeclarations()) {
                CEkString name("xmlns");
                if (!n.prefix.isEmpty()) {
                    name.append(CEkLatin1String(":"));
                    name.append(n.prefix);
                }
                writer.writeAttribute(name, n.namespaceUri.toString());
            }
            writer.writeAttributes(reader.attributes());
            break;
        case CEkXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case CEkXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        case CEkXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case CEkXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            return EkXmlUtf8(target);
        case CEkXmlStreamReader::Invalid:
            return "invalid: " + EkXmlUtf8(reader.errorString());
        default:
            break;
        }
    }
}

// The tokens a rewrite keeps: elements (namespace declarations aside, where
// the writer chooses its own prefixes), attributes by namespace and local
// name, comments, and text with its runs joined.
std::vector<std::string> keptTokens(const std::string& doc)
{
    std::vector<std::string> out;
    CEkXmlStreamReader r(EkXmlBytes(doc));
    std::string text;
    for (;;) {
        const int t = r.readNext();
        if (t == CEkXmlStreamReader::Characters) {
            text += EkXmlUtf8(r.text());
            continue;
        }
        if (t == CEkXmlStreamReader::ProcessingInstruction || t == CEkXmlStreamReader::DTD ||
            t == CEkXmlStreamReader::StartDocument)
            continue; // not copied, and the text around them joins
        if (!text.empty())
            out.push_back("Characters [" + text + "]");
        text.clear();
        if (t == CEkXmlStreamReader::StartElement) {
            std::string line = "StartElement " + EkXmlUtf8(r.qualifiedName());
            for (const CEkXmlStreamAttribute& a : r.attributes())
                line += " {" + EkXmlUtf8(a.namespaceUri()) + "}" + EkXmlUtf8(a.name()) + "=" +
                        EkXmlUtf8(a.value());
            out.push_back(line);
        }
        else if (t == CEkXmlStreamReader::EndElement || t == CEkXmlStreamReader::Comment) {
            out.push_back(EkXmlDumpToken(r, t, r.attributes()));
        }
        else if (t == CEkXmlStreamReader::EndDocument || t == CEkXmlStreamReader::Invalid) {
            out.push_back(EkXmlDumpToken(r, t, r.attributes()));
            return out;
        }
    }
}

CEkXmlStreamAttributes attributesOf(const std::string& doc, int element)
{
    CEkXmlStreamReader r(EkXmlBytes(doc));
    while (r.readNext() != CEkXmlStreamReader::Invalid) {
        if (r.tokenType() == CEkXmlStreamReader::StartElement && element-- == 0)
            return r.attributes();
    }
    return CEkXmlStreamAttributes();
}

} // namespace

TEST(EkXmlStreamWriterTest, OutputBytes)
{
    struct SCase {
        std::function<void(CEkXmlStreamWriter&)> calls;
        const char* bytes;
    };
    const SCase cases[] = {
        {[](CEkXmlStreamWriter& w) {
             w.writeStartDocument();
             w.writeStartElement("a");
             w.writeEndElement();
             w.writeEndDocument();
         },
         "<?xml version=\"1.0\"?><a/>\n"},
        {[](CEkXmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeCharacters(CEkString(""));
             w.writeEndElement();
         },
         "<a></a>"},
        {[](CEkXmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeAttribute("v", "a\"\t\n\r<>&'");
             w.writeCharacters("a\"\t\n\r<>&'");
             w.writeEndDocument();
         },
         "<a v=\"a&quot;&#9;&#10;&#13;&lt;&gt;&amp;'\">a&quot;\t\n\r&lt;&gt;&amp;'</a>\n"},
        {[](CEkXmlStreamWriter& w) {
             w.writeStartElement("p:a");
             w.writeComment("no -- check");
             w.writeStartElement("b");
             w.writeEndDocument();
         },
         "<p:a><!--no -- check--><b/></p:a>\n"},
        {[](CEkXmlStreamWriter& w) { w.writeEndElement(); }, ""},
        {[](CEkXmlStreamWriter& w) {
             w.writeStartElement("r");
             w.writeStartElement("e");
             w.writeAttributes(
                 attributesOf("<x xmlns:q='urn:q' q:a='1' q:b='2' c='3' xml:lang='en'/>", 0));
             w.writeEndElement();
             w.writeStartElement("f");
             w.writeAttributes(attributesOf("<x xmlns:q='urn:other' q:a='1'/>", 0));
             w.writeEndElement();
             w.writeStartElement("g");
             w.writeAttributes(attributesOf("<x xmlns:q='urn:q' q:a='1'/>", 0));
             w.writeCharacters("t");
             w.writeEndDocument();
         },
         "<r><e xmlns:n1=\"urn:q\" n1:a=\"1\" n1:b=\"2\" c=\"3\" xml:lang=\"en\"/>"
         "<f xmlns:n2=\"urn:other\" n2:a=\"1\"/><g xmlns:n3=\"urn:q\" n3:a=\"1\">t</g></r>\n"},
        {[](CEkXmlStreamWriter& w) {
             // Declarations made on an element serve its content.
             w.writeStartElement("e");
             w.writeAttributes(attributesOf("<x xmlns:q='urn:q' q:a='1'/>", 0));
             w.writeStartElement("c");
             w.writeAttributes(attributesOf("<x xmlns:q='urn:q' q:b='2'/>", 0));
             w.writeEndDocument();
         },
         "<e xmlns:n1=\"urn:q\" n1:a=\"1\"><c n1:b=\"2\"/></e>\n"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(written(c.calls), c.bytes);
}

TEST(EkXmlStreamWriterTest, AppendsToTheTarget)
{
    CEkString target("before");
    CEkXmlStreamWriter writer(&target);
    writer.writeStartElement("a");
    writer.writeEndDocument();
    EXPECT_EQ(EkXmlUtf8(target), "before<a/>\n");
}

// Read, write, read: the second reading gives the tokens of the first.
TEST(EkXmlStreamWriterTest, ReadWriteReadRoundTrips)
{
    CEkXmlCorpusGenerator generator(41);
    for (int i = 0; i < 200; ++i) {
        const std::string doc = generator.document();
        const std::string once = rewritten(doc);
        ASSERT_EQ(once.rfind("invalid", 0), std::string::npos) << doc << "\n" << once;
        EXPECT_EQ(keptTokens(once), keptTokens(doc)) << doc << "\n" << once;
        EXPECT_EQ(keptTokens(rewritten(once)), keptTokens(doc)) << once;
    }
}
