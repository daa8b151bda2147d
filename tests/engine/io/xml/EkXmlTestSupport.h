#pragma once

// Shared by the XML reader and writer tests: token dumps of our reader and of
// Qt's, and a deterministic generator of well-formed documents.

#include "engine/core/text/EkByteArray.h"
#include "engine/io/devices/EkBuffer.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

inline std::string EkXmlUtf8(const CEkStringRef& s)
{
    const CEkByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline std::string EkXmlUtf8(const CEkString& s)
{
    return EkXmlUtf8(CEkStringRef(&s));
}

inline std::string EkXmlUtf8(const QStringRef& s)
{
    return s.toString().toStdString();
}

inline std::string EkXmlUtf8(const QString& s)
{
    return s.toStdString();
}

inline CEkByteArray EkXmlBytes(const std::string& s)
{
    return CEkByteArray(s.data(), int(s.size()));
}

// One line per token, the same for both readers. Errors give only kind and
// message (the line and column are not compared).
template <class Reader, class Attributes>
std::string EkXmlDumpToken(const Reader& r, int type, const Attributes& attributes)
{
    std::string line;
    switch (type) {
    case 1:
        return "Invalid " + std::to_string(int(r.error())) + " " + EkXmlUtf8(r.errorString());
    case 2:
        return "StartDocument v=" + EkXmlUtf8(r.documentVersion()) +
               " e=" + EkXmlUtf8(r.documentEncoding()) +
               (r.isStandaloneDocument() ? " standalone" : "");
    case 3:
        return "EndDocument";
    case 4:
        line = "StartElement {" + EkXmlUtf8(r.namespaceUri()) + "}" + EkXmlUtf8(r.qualifiedName()) +
               " name=" + EkXmlUtf8(r.name()) + " prefix=" + EkXmlUtf8(r.prefix());
        for (const auto& a : attributes) {
            line += " [" + EkXmlUtf8(a.qualifiedName()) + " {" + EkXmlUtf8(a.namespaceUri()) + "}" +
                    EkXmlUtf8(a.name()) + "=" + EkXmlUtf8(a.value()) +
                    (a.isDefault() ? " default" : "") + "]";
        }
        for (const auto& n : r.namespaceDeclarations())
            line += " xmlns(" + EkXmlUtf8(n.prefix) + "=" + EkXmlUtf8(n.namespaceUri) + ")";
        return line;
    case 5:
        return "EndElement {" + EkXmlUtf8(r.namespaceUri()) + "}" + EkXmlUtf8(r.qualifiedName());
    case 6:
        return "Characters [" + EkXmlUtf8(r.text()) + "]" +
               (r.isWhitespace() ? " whitespace" : "") + (r.isCDATA() ? " cdata" : "");
    case 7:
        return "Comment [" + EkXmlUtf8(r.text()) + "]";
    case 8:
        line = "DTD [" + EkXmlUtf8(r.text()) + "] " + EkXmlUtf8(r.dtdName()) +
               " public=" + EkXmlUtf8(r.dtdPublicId()) + " system=" + EkXmlUtf8(r.dtdSystemId());
        for (const auto& e : r.entityDeclarations())
            line += " entity(" + EkXmlUtf8(e.name) + " " + EkXmlUtf8(e.notationName) + " " +
                    EkXmlUtf8(e.systemId) + " " + EkXmlUtf8(e.publicId) + " " + EkXmlUtf8(e.value) +
                    ")";
        for (const auto& n : r.notationDeclarations())
            line += " notation(" + EkXmlUtf8(n.name) + " " + EkXmlUtf8(n.systemId) + " " +
                    EkXmlUtf8(n.publicId) + ")";
        return line;
    case 9:
        return "EntityReference " + EkXmlUtf8(r.name());
    case 10:
        return "ProcessingInstruction " + EkXmlUtf8(r.processingInstructionTarget()) + " [" +
               EkXmlUtf8(r.processingInstructionData()) + "]";
    default:
        return "NoToken";
    }
}

// Qt's namespace declarations have other member names; this adapts them.
struct SEkQtNamespaceDeclaration {
    QStringRef prefix, namespaceUri;
};
struct EkQtReaderView {
    const QXmlStreamReader& r;
    int error() const { return r.error() == QXmlStreamReader::PrematureEndOfDocumentError ? 4 : 3; }
    QString errorString() const { return r.errorString(); }
    QStringRef documentVersion() const { return r.documentVersion(); }
    QStringRef documentEncoding() const { return r.documentEncoding(); }
    bool isStandaloneDocument() const { return r.isStandaloneDocument(); }
    QStringRef namespaceUri() const { return r.namespaceUri(); }
    QStringRef qualifiedName() const { return r.qualifiedName(); }
    QStringRef name() const { return r.name(); }
    QStringRef prefix() const { return r.prefix(); }
    QStringRef text() const { return r.text(); }
    bool isWhitespace() const { return r.isWhitespace(); }
    bool isCDATA() const { return r.isCDATA(); }
    QStringRef dtdName() const { return r.dtdName(); }
    QStringRef dtdPublicId() const { return r.dtdPublicId(); }
    QStringRef dtdSystemId() const { return r.dtdSystemId(); }
    QStringRef processingInstructionTarget() const { return r.processingInstructionTarget(); }
    QStringRef processingInstructionData() const { return r.processingInstructionData(); }
    struct SEntity {
        QStringRef name, notationName, systemId, publicId, value;
    };
    struct SNotation {
        QStringRef name, systemId, publicId;
    };
    std::vector<SEntity> entityDeclarations() const
    {
        std::vector<SEntity> out;
        for (const QXmlStreamEntityDeclaration& e : r.entityDeclarations())
            out.push_back({e.name(), e.notationName(), e.systemId(), e.publicId(), e.value()});
        return out;
    }
    std::vector<SNotation> notationDeclarations() const
    {
        std::vector<SNotation> out;
        for (const QXmlStreamNotationDeclaration& n : r.notationDeclarations())
            out.push_back({n.name(), n.systemId(), n.publicId()});
        return out;
    }
    std::vector<SEkQtNamespaceDeclaration> namespaceDeclarations() const
    {
        std::vector<SEkQtNamespaceDeclaration> out;
        for (const QXmlStreamNamespaceDeclaration& n : r.namespaceDeclarations())
            out.push_back({n.prefix(), n.namespaceUri()});
        return out;
    }
};

// A device whose data arrives piece by piece, as from a network: it is at its
// end only once the last piece has come and has been read.
struct SEkXmlChunkBytes {
    CEkByteArray bytes;
};
class CEkXmlChunkDevice : private SEkXmlChunkBytes, public CEkBuffer {
public:
    CEkXmlChunkDevice() : CEkBuffer(&bytes) { open(ReadOnly); }
    void deliver(const std::string& piece, bool last)
    {
        bytes.append(piece.data(), int(piece.size()));
        m_complete = last;
    }
    bool atEnd() const override { return m_complete && CEkBuffer::atEnd(); }

private:
    bool m_complete = false;
};

// The whole token stream of our reader, whole input or fed in pieces of
// `chunk` bytes (the premature ends between pieces are not listed).
inline std::vector<std::string> EkXmlTokens(const std::string& doc, size_t chunk = 0,
                                            size_t limit = 100000)
{
    std::vector<std::string> out;
    if (chunk == 0) {
        CEkXmlStreamReader r(EkXmlBytes(doc));
        while (out.size() < limit) {
            const int t = r.readNext();
            out.push_back(EkXmlDumpToken(r, t, r.attributes()));
            if (t == CEkXmlStreamReader::EndDocument || t == CEkXmlStreamReader::Invalid)
                break;
        }
        return out;
    }
    CEkXmlChunkDevice device;
    CEkXmlStreamReader r(&device);
    size_t fed = 0;
    while (out.size() < limit) {
        const int t = r.readNext();
        if (t == CEkXmlStreamReader::Invalid &&
            r.error() == CEkXmlStreamReader::ErrorPrematureEnd && fed < doc.size()) {
            const size_t n = std::min(chunk, doc.size() - fed);
            device.deliver(doc.substr(fed, n), fed + n == doc.size());
            fed += n;
            continue;
        }
        out.push_back(EkXmlDumpToken(r, t, r.attributes()));
        if (t == CEkXmlStreamReader::EndDocument || t == CEkXmlStreamReader::Invalid)
            break;
    }
    return out;
}

inline std::vector<std::string> EkQtXmlTokens(const std::string& doc)
{
    std::vector<std::string> out;
    QXmlStreamReader r(QByteArray(doc.data(), int(doc.size())));
    for (;;) {
        const int t = r.readNext();
        out.push_back(EkXmlDumpToken(EkQtReaderView{r}, t, r.attributes()));
        if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid)
            break;
    }
    return out;
}

// Well-formed documents of many shapes from one seed: declarations,
// document type declarations with entities and attribute defaults,
// namespaces, references, CDATA, comments, processing instructions, line
// breaks of every kind and non-ASCII text.
class CEkXmlCorpusGenerator {
public:
    // With markupFreeAttributes, attribute values use only entities whose text
    // holds no markup (other readers refuse a "<" that comes from an entity).
    explicit CEkXmlCorpusGenerator(uint32_t seed, bool markupFreeAttributes = false)
        : m_random(seed), m_markupFreeAttributes(markupFreeAttributes)
    {
    }

    std::string document()
    {
        std::string doc;
        m_entities.clear();
        m_markup.clear();
        if (chance(2))
            doc += pick({"<?xml version=\"1.0\"?>", "<?xml version='1.0' encoding=\"UTF-8\"?>",
                         "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>",
                         "<?xml version=\"1.0\" standalone='no' ?>"});
        doc += misc();
        if (chance(2))
            doc += doctype();
        doc += misc();
        m_depth = 0;
        doc += element(true);
        doc += misc();
        return doc;
    }

private:
    uint32_t next(uint32_t n) { return uint32_t(m_random() % n); }
    bool chance(uint32_t n) { return next(n) == 0; }
    std::string pick(std::initializer_list<const char*> items)
    {
        return *(items.begin() + next(uint32_t(items.size())));
    }

    std::string space() { return pick({" ", "\n", "\t", "\r\n", "  \r", " \n "}); }

    std::string name()
    {
        return pick({"a", "b", "item", "x-y", "_z", "long.name", "n1", "\xc3\xa9l\xc3\xa9ment",
                     "\xe4\xb8\xad"});
    }

    std::string misc()
    {
        std::string s;
        for (uint32_t i = next(3); i > 0; --i) {
            switch (next(3)) {
            case 0:
                s += space();
                break;
            case 1:
                s += "<!--" + pick({"", " c ", "multi\nline", "a-b", "\xc3\xbc"}) + "-->";
                break;
            default:
                s += "<?" + pick({"pi", "target", "x-y"}) + pick({"?>", " data?>", " a b ?>"});
            }
        }
        return s;
    }

    std::string doctype()
    {
        std::string s = "<!DOCTYPE root";
        if (chance(4)) {
            // An external subset would leave entities undeclared; keep them declared.
            s += " SYSTEM \"root.dtd\"";
        }
        s += " [";
        const uint32_t n = 1 + next(5);
        for (uint32_t i = 0; i < n; ++i) {
            s += space();
            switch (next(6)) {
            case 0: {
                const std::string e = "e" + std::to_string(m_entities.size());
                const std::string value = pick({"text", "a &amp; b", "<b>in entity</b>", "x&#65;y",
                                                "", "line\nbreak", "&#60;i/>"});
                s += "<!ENTITY " + e + " \"" + value + "\">";
                m_entities.push_back(e);
                m_markup.push_back(value.find('<') != std::string::npos ||
                                   value.find("&#60;") != std::string::npos);
                break;
            }
            case 1:
                if (!m_entities.empty()) {
                    const std::string e = "e" + std::to_string(m_entities.size());
                    const uint32_t used = next(uint32_t(m_entities.size()));
                    s += "<!ENTITY " + e + " '[&" + m_entities[used] + ";]'>";
                    m_entities.push_back(e);
                    m_markup.push_back(m_markup[used]);
                }
                break;
            case 2: {
                const std::string element = pick({"a", "b", "item"});
                const std::string attribute = pick({"def", "tok", "p:q"});
                const bool token = attribute == "tok";
                s += "<!ATTLIST " + element + " " + attribute + (token ? " NMTOKEN" : " CDATA") +
                     (token ? " \"  one  two \"" : " 'default value'") + ">";
                break;
            }
            case 3:
                s += "<!ELEMENT " + pick({"a", "b"}) + " " +
                     pick({"EMPTY", "ANY", "(#PCDATA)", "(#PCDATA|a|b)*", "(a,(b|c)*,d?)+"}) + ">";
                break;
            case 4:
                s += "<!-- in subset -->";
                break;
            default:
                s += "<!NOTATION n" + std::to_string(i) + " PUBLIC \"-//Pub//Id\">";
                break;
            }
        }
        return s + space() + "]>";
    }

    std::string attributeValue()
    {
        std::string v;
        for (uint32_t i = next(4); i > 0; --i) {
            switch (next(8)) {
            case 0:
                v += "&amp;";
                break;
            case 1:
                v += "&#x41;&#66;";
                break;
            case 2:
                v += "\t";
                break;
            case 3:
                v += "\r\n";
                break;
            case 4:
                v += attributeEntity();
                break;
            case 5:
                v += "\xe2\x82\xac\xf0\x9f\x98\x80";
                break;
            default:
                v += pick({"v", "value", "a b", "'", ">"});
                break;
            }
        }
        return v;
    }

    std::string attributeEntity()
    {
        if (!m_entities.empty()) {
            const uint32_t e = next(uint32_t(m_entities.size()));
            if (!m_markupFreeAttributes || !m_markup[e])
                return "&" + m_entities[e] + ";";
        }
        return "&lt;";
    }

    std::string text()
    {
        std::string t;
        for (uint32_t i = 1 + next(4); i > 0; --i) {
            switch (next(10)) {
            case 0:
                t += "&lt;&gt;&amp;&apos;&quot;";
                break;
            case 1:
                t += "&#x20AC;&#128512;";
                break;
            case 2:
                t += "\r\n";
                break;
            case 3:
                t += "\r";
                break;
            case 4:
                if (!m_entities.empty())
                    t += "&" + m_entities[next(uint32_t(m_entities.size()))] + ";";
                break;
            case 5:
                t += "  \n\t";
                break;
            case 6:
                t += "]]";
                break;
            default:
                t += pick({"text", "more text", "\xc3\xa9t\xc3\xa9", "x>", "a]b"});
                break;
            }
        }
        return t;
    }

    std::string element(bool root)
    {
        ++m_depth;
        std::string qname = name();
        std::string tag = "<";
        std::string declarations;
        bool prefixed = false;
        if (chance(3)) {
            declarations += " xmlns=\"" + pick({"urn:default", "", "http://example.com/ns"}) + "\"";
        }
        if (root)
            declarations += " xmlns:p=\"urn:root-p\"";
        else if (chance(3)) {
            declarations += " xmlns:p='urn:p'";
            prefixed = chance(2);
        }
        if (prefixed || (root && chance(2)))
            qname = "p:" + qname;
        tag += qname + declarations;
        const uint32_t attributes = next(4);
        for (uint32_t i = 0; i < attributes; ++i) {
            const std::string an = i == 0 ? pick({"id", "p:id"}) : "a" + std::to_string(i);
            std::string value = attributeValue();
            if (chance(2)) {
                value = "\"" + value + "\"";
            }
            else {
                for (size_t at = value.find('\''); at != std::string::npos; at = value.find('\''))
                    value.replace(at, 1, "&apos;");
                value = "'" + value + "'";
            }
            tag += space() + an + (chance(3) ? " = " : "=") + value;
        }
        if (chance(4))
            tag += space();
        if ((m_depth > 4 || chance(4)) && !root) {
            --m_depth;
            return tag + "/>";
        }
        tag += ">";
        for (uint32_t i = next(5); i > 0; --i) {
            switch (next(7)) {
            case 0:
            case 1:
                tag += text();
                break;
            case 2:
                tag += "<![CDATA[" + pick({"", "raw <b>&amp;", "]]", " "}) + "]]>";
                break;
            case 3:
                tag += misc();
                break;
            default:
                if (m_depth < 6)
                    tag += element(false);
                break;
            }
        }
        --m_depth;
        return tag + "</" + qname + (chance(4) ? " >" : ">");
    }

    std::mt19937 m_random;
    bool m_markupFreeAttributes;
    std::vector<std::string> m_entities;
    std::vector<bool> m_markup;
    int m_depth = 0;
};
