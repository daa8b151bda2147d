#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEkByteArray;
class CEkIODevice;
class CEkXmlStreamReaderPrivate;

// A view of part of a string that keeps the string alive, so attribute data
// stays valid after the reader has moved on.
class CEkXmlStreamStringRef {
public:
    CEkXmlStreamStringRef() = default;
    CEkXmlStreamStringRef(const CEkString& string, int position, int size)
        : m_string(string), m_position(position), m_size(size)
    {
    }
    CEkStringRef ref() const { return CEkStringRef(&m_string, m_position, m_size); }
    operator CEkStringRef() const { return ref(); }

private:
    CEkString m_string;
    int m_position = 0;
    int m_size = 0;
};

// One attribute of a start element.
class CEkXmlStreamAttribute {
public:
    CEkXmlStreamAttribute() = default;
    CEkXmlStreamAttribute(const CEkXmlStreamStringRef& name, const CEkXmlStreamStringRef& uri,
                          const CEkXmlStreamStringRef& qualifiedName,
                          const CEkXmlStreamStringRef& value, bool isDefault)
        : m_name(name), m_namespaceUri(uri), m_qualifiedName(qualifiedName), m_value(value),
          m_isDefault(isDefault)
    {
    }

    CEkStringRef name() const { return m_name; }
    CEkStringRef namespaceUri() const { return m_namespaceUri; }
    CEkStringRef qualifiedName() const { return m_qualifiedName; }
    CEkStringRef value() const { return m_value; }
    // Set when the value came from a default declared in the document type
    // declaration, not from the tag.
    bool isDefault() const { return m_isDefault; }

private:
    CEkXmlStreamStringRef m_name;
    CEkXmlStreamStringRef m_namespaceUri;
    CEkXmlStreamStringRef m_qualifiedName;
    CEkXmlStreamStringRef m_value;
    bool m_isDefault = false;
};

// The attributes of a start element in tag order, defaults last; copies
// share one vector until one of them is changed.
class CEkXmlStreamAttributes {
public:
    CEkXmlStreamAttributes() = default;

    int size() const { return d ? int(d->size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    const CEkXmlStreamAttribute& at(int i) const { return (*d)[size_t(i)]; }
    const CEkXmlStreamAttribute& operator[](int i) const { return at(i); }
    const CEkXmlStreamAttribute* begin() const { return d ? d->data() : nullptr; }
    const CEkXmlStreamAttribute* end() const { return d ? d->data() + d->size() : nullptr; }
    void append(const CEkXmlStreamAttribute& attribute);

    // The value of the first attribute with this qualified name (exact,
    // case-sensitive); the null reference when there is none.
    CEkStringRef value(const CEkString& qualifiedName) const;
    CEkStringRef value(CEkLatin1String qualifiedName) const;

private:
    std::shared_ptr<std::vector<CEkXmlStreamAttribute>> d;
};

// A namespace declaration made on the current start tag.
struct SEkXmlStreamNamespaceDeclaration {
    CEkStringRef prefix;
    CEkStringRef namespaceUri;
};

// An entity or notation declaration of the current document type declaration.
struct SEkXmlStreamEntityDeclaration {
    CEkStringRef name, notationName, systemId, publicId, value;
};
struct SEkXmlStreamNotationDeclaration {
    CEkStringRef name, systemId, publicId;
};

// Pull parser for XML 1.0 documents with namespaces: one token per readNext.
// It checks well-formedness, parses the internal subset of a document type
// declaration and expands internal entities; it never reads anything from
// outside its input.
class CEkXmlStreamReader {
public:
    enum TokenType : int32_t {
        NoToken = 0,
        Invalid = 1,
        StartDocument = 2,
        EndDocument = 3,
        StartElement = 4,
        EndElement = 5,
        Characters = 6,
        Comment = 7,
        DTD = 8,
        EntityReference = 9,
        ProcessingInstruction = 10,
    };
    enum Error : int32_t { ErrorNone = 0, ErrorNotWellFormed = 3, ErrorPrematureEnd = 4 };

    // Whole documents: encoding detected from the bytes and the declaration.
    explicit CEkXmlStreamReader(const CEkByteArray& data);
    // Text is read as UTF-8 with the encoding locked: a declaration in it is
    // tested for syntax only.
    explicit CEkXmlStreamReader(const CEkString& text);
    // The device is read in pieces of 8192 bytes and must stay open while the
    // reader uses it; the reader never closes or deletes it. An input that
    // ends early gives ErrorPrematureEnd while the device is not at its end,
    // and reading resumes once the device has more.
    explicit CEkXmlStreamReader(CEkIODevice* device);
    ~CEkXmlStreamReader();
    CEkXmlStreamReader(const CEkXmlStreamReader&) = delete;
    CEkXmlStreamReader& operator=(const CEkXmlStreamReader&) = delete;

    TokenType readNext();
    TokenType tokenType() const;
    bool atEnd() const;
    // From a start element: reads up to and including its end element.
    void skipCurrentElement();

    // Token data, valid until the next readNext.
    CEkStringRef name() const;
    CEkStringRef text() const;
    CEkXmlStreamAttributes attributes() const;
    CEkStringRef namespaceUri() const;
    CEkStringRef qualifiedName() const;
    CEkStringRef prefix() const;
    CEkStringRef processingInstructionTarget() const;
    CEkStringRef processingInstructionData() const;
    CEkStringRef documentVersion() const;
    CEkStringRef documentEncoding() const;
    CEkStringRef dtdName() const;
    CEkStringRef dtdPublicId() const;
    CEkStringRef dtdSystemId() const;
    std::vector<SEkXmlStreamNamespaceDeclaration> namespaceDeclarations() const;
    std::vector<SEkXmlStreamEntityDeclaration> entityDeclarations() const;
    std::vector<SEkXmlStreamNotationDeclaration> notationDeclarations() const;
    bool isStandaloneDocument() const;
    bool isWhitespace() const;
    bool isCDATA() const;

    Error error() const;
    CEkString errorString() const;
    int64_t lineNumber() const;
    int64_t columnNumber() const;
    int64_t characterOffset() const;

private:
    struct Private;
    Private* d;
};
