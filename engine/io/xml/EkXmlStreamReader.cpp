/*
 * Puts the engine's string types in front of the XML parser, which reports token data as spans of
 * position and length in one UTF-16 buffer. The first accessor called after readNext copies that
 * whole buffer into an engine string, and later accessors for the same token return views into the
 * copy. readNext marks the copy and the attribute list as stale, so a token whose data nobody asks
 * for costs no copy. Const accessors still fill these caches, so one reader must not be shared
 * between threads without locking.
 */
#include "engine/io/xml/EkXmlStreamReader.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/io/devices/EkIODevice.h"
#include "engine/io/xml/EkXmlStreamReaderPrivate.h"

#include <cstring>

// The parser keeps its token data in a standard string; callers get engine
// string views into a copy made when they first ask for token data.
struct CEkXmlStreamReader::Private : CEkXmlStreamReaderPrivate {
    CEkString textCopy;
    // True while textCopy matches the parser's buffer for the current token; readNext clears it.
    bool textCurrent = false;
    CEkXmlStreamAttributes attributeCache;
    bool attributesCurrent = false;

    const CEkString& tokenText()
    {
        if (!textCurrent) {
            const std::u16string& source = textBuffer();
            const int n = int(source.size());
            // Attributes handed out earlier may still share the old string. In that case a new one
            // is allocated, so their text stays intact; otherwise the buffer is reused if it is
            // large enough.
            if (!textCopy.isDetached() || textCopy.capacity() < n)
                textCopy = CEkString(n, CEkString::Uninitialized);
            else
                textCopy.resize(n);
            if (n)
                std::memcpy(static_cast<void*>(textCopy.writableData()), source.data(),
                            size_t(n) * 2);
            textCurrent = true;
        }
        return textCopy;
    }
    // The view refers to textCopy itself, so it is good only until the copy is refilled for a
    // later token or the reader is destroyed. A null span gives a null reference, which keeps
    // absent data apart from empty data.
    CEkStringRef ref(SEkXmlSpan span)
    {
        if (span.isNull())
            return CEkStringRef();
        return CEkStringRef(&tokenText(), span.pos, span.len);
    }
    // Holds the string itself rather than its address, which lets attributes outlive the token and
    // the reader.
    CEkXmlStreamStringRef shared(SEkXmlSpan span)
    {
        return CEkXmlStreamStringRef(tokenText(), span.pos, span.len);
    }
};

CEkXmlStreamReader::CEkXmlStreamReader(const CEkByteArray& data) : d(new Private)
{
    d->addData(data.constData(), size_t(data.size()));
    d->setSourceFinal(true);
}

CEkXmlStreamReader::CEkXmlStreamReader(const CEkString& text) : d(new Private)
{
    const CEkByteArray utf8 = text.toUtf8();
    // The bytes are UTF-8 whatever a declaration in the text says, so the encoding is locked
    // before they go in. Otherwise text declaring UTF-16 could be decoded wrongly.
    d->setLockedUtf8();
    d->addData(utf8.constData(), size_t(utf8.size()));
    d->setSourceFinal(true);
}

CEkXmlStreamReader::CEkXmlStreamReader(CEkIODevice* device) : d(new Private)
{
    // Both callbacks keep the raw device pointer, so the device must outlive its use by the
    // reader. The source is not marked final here, because the device's own atEnd decides whether
    // more can come.
    d->setDevice([device](char* data, int64_t size) { return device->read(data, size); },
                 [device] { return device->atEnd(); });
}

CEkXmlStreamReader::~CEkXmlStreamReader()
{
    delete d;
}

CEkXmlStreamReader::TokenType CEkXmlStreamReader::readNext()
{
    // Both flags must be cleared for each token, or the accessors would go on returning the
    // previous token's data. The cast relies on the parser numbering its tokens as TokenType does.
    d->textCurrent = false;
    d->attributesCurrent = false;
    return TokenType(d->readNext());
}

CEkXmlStreamReader::TokenType CEkXmlStreamReader::tokenType() const
{
    return TokenType(d->tokenType());
}

bool CEkXmlStreamReader::atEnd() const
{
    return d->atEnd();
}

void CEkXmlStreamReader::skipCurrentElement()
{
    if (tokenType() != StartElement)
        return;
    // Counts open elements: from <a> in <a><b></b></a> the depth goes 1, 2, 1, 0 and the reader
    // stops on </a>. An error ends the loop early, since the matching end may never come.
    int depth = 1;
    while (depth) {
        switch (readNext()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Invalid:
            return;
        default:
            break;
        }
    }
}

CEkStringRef CEkXmlStreamReader::name() const
{
    return d->ref(d->name());
}

CEkStringRef CEkXmlStreamReader::text() const
{
    return d->ref(d->text());
}

CEkXmlStreamAttributes CEkXmlStreamReader::attributes() const
{
    if (!d->attributesCurrent) {
        // Starts a fresh list instead of emptying the old one, so lists already returned for
        // earlier tokens keep their contents.
        d->attributeCache = CEkXmlStreamAttributes();
        for (const SEkXmlAttributeData& a : d->attributes()) {
            d->attributeCache.append(
                CEkXmlStreamAttribute(d->shared(a.name), d->shared(a.namespaceUri),
                                      d->shared(a.qualifiedName), d->shared(a.value), a.isDefault));
        }
        d->attributesCurrent = true;
    }
    return d->attributeCache;
}

CEkStringRef CEkXmlStreamReader::namespaceUri() const
{
    return d->ref(d->namespaceUri());
}

CEkStringRef CEkXmlStreamReader::qualifiedName() const
{
    return d->ref(d->qualifiedName());
}

CEkStringRef CEkXmlStreamReader::prefix() const
{
    return d->ref(d->prefix());
}

CEkStringRef CEkXmlStreamReader::processingInstructionTarget() const
{
    return d->ref(d->processingInstructionTarget());
}

CEkStringRef CEkXmlStreamReader::processingInstructionData() const
{
    return d->ref(d->processingInstructionData());
}

CEkStringRef CEkXmlStreamReader::documentVersion() const
{
    return d->ref(d->documentVersion());
}

CEkStringRef CEkXmlStreamReader::documentEncoding() const
{
    return d->ref(d->documentEncoding());
}

CEkStringRef CEkXmlStreamReader::dtdName() const
{
    return d->ref(d->dtdName());
}

CEkStringRef CEkXmlStreamReader::dtdPublicId() const
{
    return d->ref(d->dtdPublicId());
}

CEkStringRef CEkXmlStreamReader::dtdSystemId() const
{
    return d->ref(d->dtdSystemId());
}

// The list is built anew on each call and its entries are plain views, so unlike attributes they
// do not outlive the token.
std::vector<SEkXmlStreamNamespaceDeclaration> CEkXmlStreamReader::namespaceDeclarations() const
{
    std::vector<SEkXmlStreamNamespaceDeclaration> declarations;
    for (const SEkXmlNamespaceDeclarationData& n : d->namespaceDeclarations())
        declarations.push_back({d->ref(n.prefix), d->ref(n.namespaceUri)});
    return declarations;
}

std::vector<SEkXmlStreamEntityDeclaration> CEkXmlStreamReader::entityDeclarations() const
{
    std::vector<SEkXmlStreamEntityDeclaration> declarations;
    for (const SEkXmlEntityDeclarationData& e : d->entityDeclarations()) {
        declarations.push_back({d->ref(e.name), d->ref(e.notationName), d->ref(e.systemId),
                                d->ref(e.publicId), d->ref(e.value)});
    }
    return declarations;
}

std::vector<SEkXmlStreamNotationDeclaration> CEkXmlStreamReader::notationDeclarations() const
{
    std::vector<SEkXmlStreamNotationDeclaration> declarations;
    for (const SEkXmlNotationDeclarationData& n : d->notationDeclarations())
        declarations.push_back({d->ref(n.name), d->ref(n.systemId), d->ref(n.publicId)});
    return declarations;
}

bool CEkXmlStreamReader::isStandaloneDocument() const
{
    return d->isStandalone();
}

bool CEkXmlStreamReader::isWhitespace() const
{
    // The token type is tested first, so the parser's flag counts only for Characters tokens.
    return d->tokenType() == Characters && d->isWhitespace();
}

bool CEkXmlStreamReader::isCDATA() const
{
    return d->tokenType() == Characters && d->isCDATA();
}

CEkXmlStreamReader::Error CEkXmlStreamReader::error() const
{
    return Error(d->error());
}

CEkString CEkXmlStreamReader::errorString() const
{
    const std::u16string& message = d->errorString();
    return CEkString::fromUtf16(message.data(), int(message.size()));
}

int64_t CEkXmlStreamReader::lineNumber() const
{
    return d->lineNumber();
}

int64_t CEkXmlStreamReader::columnNumber() const
{
    return d->columnNumber();
}

int64_t CEkXmlStreamReader::characterOffset() const
{
    return d->characterOffset();
}

void CEkXmlStreamAttributes::append(const CEkXmlStreamAttribute& attribute)
{
    // Copy on write: a list that shares its vector clones it before adding. If B is a copy of A,
    // the use count is 2, so B.append leaves A unchanged.
    if (!d)
        d = std::make_shared<std::vector<CEkXmlStreamAttribute>>();
    else if (d.use_count() > 1)
        d = std::make_shared<std::vector<CEkXmlStreamAttribute>>(*d);
    d->push_back(attribute);
}

// The result refers to the string inside the stored attribute, so it lasts while some copy of the
// list holds that vector and no append moves its elements. An empty list has null begin and end,
// and the loop does not run.
CEkStringRef CEkXmlStreamAttributes::value(const CEkString& qualifiedName) const
{
    for (const CEkXmlStreamAttribute& a : *this) {
        if (a.qualifiedName() == qualifiedName)
            return a.value();
    }
    return CEkStringRef();
}

// Compares against the Latin-1 name directly, so no engine string is built for the lookup.
CEkStringRef CEkXmlStreamAttributes::value(CEkLatin1String qualifiedName) const
{
    for (const CEkXmlStreamAttribute& a : *this) {
        if (qualifiedName == a.qualifiedName())
            return a.value();
    }
    return CEkStringRef();
}
