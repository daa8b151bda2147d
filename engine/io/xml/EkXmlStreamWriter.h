#pragma once

class CEkString;
class CEkXmlStreamAttribute;
class CEkXmlStreamAttributes;

// Writes an XML document into a string, call by call: escapes text and
// attribute values, closes start tags, writes elements without content as
// "/>" and finds prefixes for namespaced attributes copied from a reader. It
// does not validate names and adds no line breaks but the one that ends the
// document.
class CEkXmlStreamWriter {
public:
    // The target must outlive the writer; it is appended to, not cleared.
    explicit CEkXmlStreamWriter(CEkString* target);
    ~CEkXmlStreamWriter();
    CEkXmlStreamWriter(const CEkXmlStreamWriter&) = delete;
    CEkXmlStreamWriter& operator=(const CEkXmlStreamWriter&) = delete;

    void writeStartDocument();
    void writeStartElement(const CEkString& qualifiedName);
    void writeAttribute(const CEkString& qualifiedName, const CEkString& value);
    void writeAttribute(const CEkXmlStreamAttribute& attribute);
    void writeAttributes(const CEkXmlStreamAttributes& attributes);
    void writeCharacters(const CEkString& text);
    void writeComment(const CEkString& text);
    void writeEndElement();
    void writeEndDocument();

private:
    struct Private;
    Private* d;
};
