#pragma once

#include "engine/core/text/EkString.h"

#include <initializer_list>

class CEkXmlStreamAttribute;
class CEkXmlStreamAttributes;
class CEkXmlStreamWriter;

// Copies a description token by token from the engine's XML reader to its
// writer: start elements with their attributes (by the pass's rules), end
// elements, and character data with its whitespace. Declarations, comments,
// processing instructions and document types are dropped. A read error ends
// the copy; the elements still open are closed.
class CEkDescriptionCopier {
public:
    virtual ~CEkDescriptionCopier() = default;

    // With writeDeclaration the output starts with the writer's declaration.
    CEkString copy(const CEkString& description, bool writeDeclaration);

protected:
    // Writes the attributes of a start element the writer has opened; all of
    // them unless a pass says otherwise.
    virtual void startElement(const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                              CEkXmlStreamWriter& writer);
    virtual void endElement(const CEkStringRef& name);

    // Every attribute whose name is not one of the excluded, in order.
    static void writeAttributesExcept(const CEkXmlStreamAttributes& attributes,
                                      std::initializer_list<const char*> excluded,
                                      CEkXmlStreamWriter& writer);
    // One attribute under its name as the input wrote it.
    static void writeAttribute(const CEkXmlStreamAttribute& attribute, CEkXmlStreamWriter& writer);
    // A number in the 'g' format with six significant digits.
    static void writeNumber(CEkXmlStreamWriter& writer, const char* name, double value);
};
