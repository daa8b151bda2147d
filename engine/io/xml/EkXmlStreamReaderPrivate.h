#pragma once

#include "engine/io/xml/EkXmlGrammar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CEkTextDecoder;

// The namespaces every document has bound, whatever it declares.
inline constexpr char16_t kXmlNamespace[] = u"http://www.w3.org/XML/1998/namespace";
inline constexpr char16_t kXmlnsNamespace[] = u"http://www.w3.org/2000/xmlns/";

// The parsing machinery behind CEkXmlStreamReader: a hand-written recursive
// descent parser over decoded UTF-16 text that produces one token per call.
// A token is parsed from a checkpoint; when the input runs out in the middle
// of it, the reader goes back to the checkpoint and parses the token again
// once more input has arrived, so chunked input gives the tokens whole input
// gives, and memory is bounded by the largest token, not the document.

enum EkXmlTokenType : int32_t {
    EkXmlNoToken = 0,
    EkXmlInvalid = 1,
    EkXmlStartDocument = 2,
    EkXmlEndDocument = 3,
    EkXmlStartElement = 4,
    EkXmlEndElement = 5,
    EkXmlCharacters = 6,
    EkXmlComment = 7,
    EkXmlDTD = 8,
    EkXmlEntityReference = 9,
    EkXmlProcessingInstruction = 10,
};

enum EkXmlError : int32_t {
    EkXmlErrorNone = 0,
    EkXmlErrorNotWellFormed = 3,
    EkXmlErrorPrematureEnd = 4
};

// A piece of a token: position and length in the reader's text buffer; a
// negative position is an absent value.
struct SEkXmlSpan {
    int pos = -1;
    int len = 0;
    bool isNull() const { return pos < 0; }
};

struct SEkXmlAttributeData {
    SEkXmlSpan qualifiedName, prefix, name, namespaceUri, value;
    bool isDefault = false;
};

struct SEkXmlNamespaceDeclarationData {
    SEkXmlSpan prefix, namespaceUri;
};

struct SEkXmlEntityDeclarationData {
    SEkXmlSpan name, notationName, systemId, publicId, value;
    bool parameter = false, external = false;
};

struct SEkXmlNotationDeclarationData {
    SEkXmlSpan name, systemId, publicId;
};

class CEkXmlStreamReaderPrivate {
public:
    // Reads up to the given count of bytes; 0 or less when nothing is there now.
    using ReadFunction = std::function<int64_t(char*, int64_t)>;
    using AtEndFunction = std::function<bool()>;

    CEkXmlStreamReaderPrivate();
    ~CEkXmlStreamReaderPrivate();

    // Sources. Bytes from addData wait in the data buffer; a device is read
    // in pieces of 8192 bytes. Text given as UTF-8 with the decoder locked.
    void addData(const char* data, size_t size);
    void setDevice(ReadFunction read, AtEndFunction atEnd);
    void setLockedUtf8();
    // Whole input given at construction: an input that ends before the root
    // element is then refused as having no start tag.
    void setSourceFinal(bool final) { m_sourceFinal = final; }

    int readNext();
    bool atEnd() const;

    // Token data, valid until the next readNext.
    int tokenType() const { return m_type; }
    std::u16string_view view(SEkXmlSpan s) const;
    const std::u16string& textBuffer() const { return m_text; }
    SEkXmlSpan name() const { return m_name; }
    SEkXmlSpan prefix() const { return m_prefix; }
    SEkXmlSpan qualifiedName() const { return m_qualifiedName; }
    SEkXmlSpan namespaceUri() const { return m_namespaceUri; }
    SEkXmlSpan text() const { return m_textSpan; }
    SEkXmlSpan processingInstructionTarget() const { return m_piTarget; }
    SEkXmlSpan processingInstructionData() const { return m_piData; }
    SEkXmlSpan documentVersion() const { return m_version; }
    SEkXmlSpan documentEncoding() const { return m_encoding; }
    SEkXmlSpan dtdName() const { return m_dtdName; }
    SEkXmlSpan dtdPublicId() const { return m_dtdPublicId; }
    SEkXmlSpan dtdSystemId() const { return m_dtdSystemId; }
    bool isStandalone() const { return m_standalone; }
    bool isWhitespace() const { return m_isWhitespace; }
    bool isCDATA() const { return m_isCDATA; }
    const std::vector<SEkXmlAttributeData>& attributes() const { return m_attributes; }
    const std::vector<SEkXmlNamespaceDeclarationData>& namespaceDeclarations() const
    {
        return m_tagNamespaceDeclarations;
    }
    const std::vector<SEkXmlEntityDeclarationData>& entityDeclarations() const
    {
        return m_entityDeclarations;
    }
    const std::vector<SEkXmlNotationDeclarationData>& notationDeclarations() const
    {
        return m_notationDeclarations;
    }
    int error() const { return m_error; }
    const std::u16string& errorString() const { return m_errorString; }
    int64_t lineNumber() const { return m_lineCount + 1; }
    int64_t columnNumber() const { return m_base + int64_t(m_pos) - m_lineStart; }
    int64_t characterOffset() const { return m_base + int64_t(m_pos); }

    // Caps on entity expansion per document: a few nested declarations can
    // otherwise expand to gigabytes ("billion laughs").
    static constexpr int kMaxEntityDepth = 64;
    static constexpr int64_t kMaxExpandedUnits = int64_t(16) << 20;

private:
    struct SEntity {
        std::u16string name;
        std::u16string value;
        bool hasValue = false;
        bool external = false;
        bool unparsed = false;
        bool literal = false;
        bool parsed = false;
        bool referenced = false;
    };
    struct SFrame {
        SEntity* entity;
        size_t pos;
    };
    struct STag {
        int storeStart; // start of the qualified name in the tag store
        int qnameLen;
        int prefixLen; // 0 without prefix
        int uriStart;
        int uriLen;
        int namespaceCount; // declaration stack size before this element
    };
    struct SNamespace {
        std::u16string prefix;
        std::u16string uri;
    };
    struct SAttributeDeclaration {
        std::u16string elementName;
        std::u16string prefix, name, qualifiedName;
        std::u16string defaultValue;
        bool hasDefault = false;
        bool isCDATA = false;
        bool isNamespaceDeclaration = false;
    };
    struct SRawAttribute {
        int qn, qnLen, prefixLen, value, valueLen;
        bool isDeclaration = false;
    };
    struct SCheckpoint {
        size_t pos;
        int64_t lineCount;
        int64_t lineStart;
        size_t textLen;
        size_t dtdTextLen;
        std::vector<SFrame> frames;
        int64_t expanded;
    };
    enum Phase { PhaseStart, PhaseProlog, PhaseSubset, PhaseContent, PhaseEpilog, PhaseDone };

    // Input.
    bool refill();
    bool decodePending(const char* data, size_t size);
    void decodeBytes(const char* data, size_t size);
    // The common case inline: a unit of the document itself is at hand.
    bool available() { return (m_frames.empty() && m_pos < m_buf.size()) || availableSlow(); }
    int peek() { return m_frames.empty() && m_pos < m_buf.size() ? m_buf[m_pos] : peekSlow(); }
    int next()
    {
        if (m_frames.empty() && m_pos < m_buf.size() && !m_echo) {
            const char16_t c = m_buf[m_pos];
            if (c != '\r' && c != '\n') {
                ++m_pos;
                return c;
            }
        }
        return nextSlow();
    }
    bool availableSlow();
    int peekSlow();
    int nextSlow();
    int peekAt(size_t ahead);
    void skip(size_t n);
    // No more input will come: the whole input was given, or the device is done.
    bool atFinalEnd() const { return m_sourceFinal || (m_hasDevice && m_deviceAtEnd()); }
    void popFrame();
    int64_t position() const { return m_base + int64_t(m_pos); }
    void lineBreak() { ++m_lineCount, m_lineStart = position(); }

    // Checkpoints and errors.
    void checkpoint();
    void rollback();
    bool premature();
    bool raise(const std::u16string& message, int kind = EkXmlErrorNotWellFormed);
    bool raise(const char* message, std::u16string_view arg = {});
    bool syntaxError(uint64_t expected);
    int terminalOf(int c) const;

    // Document structure.
    bool startDocument();
    bool parseXmlDeclaration();
    bool parseTopLevel();
    bool parseContent();
    bool parseCharacters();
    bool parseMarkup(bool inContent);
    bool parseStartTag();
    bool parseEndTag();
    bool parseComment();
    bool parseCData();
    bool parseProcessingInstruction();
    bool finishStartTag(int qnameStart, int qnameLen, int prefixLen);
    bool scanName(int* start, int* len, int* prefixLen,
                  uint64_t expected = EkXml::T(EkXml::TLetter));
    bool scanUntil(const char16_t* delimiter, int delimiterLen, SEkXmlSpan* out);
    bool skipSpace(bool* any = nullptr);
    bool expect(char16_t c, uint64_t expectedMask);
    bool matchKeyword(const char* keyword, bool* matched);
    bool parseAttributeValue(int* start, int* len);
    bool parseCharacterReference(std::u16string& out, bool* done);
    bool parseReferenceInContent(bool* unresolved);
    bool expandInAttribute(SEntity* entity, std::u16string& out, int depth);
    bool parseReferenceName(std::u16string& name);
    bool enterEntity(SEntity* entity);
    bool testEntityValue(SEntity* entity);
    bool entitiesMustBeDeclared() const;
    SEkXmlSpan appendText(std::u16string_view s);
    const SNamespace* lookupNamespace(std::u16string_view prefix) const;
    bool checkNamespaceDeclaration(std::u16string_view prefix, std::u16string_view uri,
                                   bool isDefault);

    // Document type declaration.
    bool parseDoctype();
    bool parseSubsetItem();
    bool parseMarkupDeclaration();
    bool parseEntityDeclaration();
    bool parseNotationDeclaration();
    bool parseElementDeclaration();
    bool parseContentParticle(int depth);
    bool parseGroupBody(int depth);
    bool parseMoreAlternatives(const std::function<bool()>& item, bool* any = nullptr);
    bool parseAttlistDeclaration();
    bool parseExternalId(bool allowPublicOnly, std::u16string* publicId, std::u16string* systemId);
    bool finishDoctype();
    bool parseDeclaredName(std::u16string* name, int* prefixLen = nullptr);
    bool parseLiteral(std::u16string* out);
    bool parseQuoted(SEkXmlSpan* out);
    bool parseEntityValue(std::u16string& value);
    bool parseParameterReference();
    bool requireSpace();
    bool parseNmtoken();
    bool matchOneOf(const char* const* keywords, int count, int* which);

    void resetToken();

    // Input state.
    ReadFunction m_read;
    AtEndFunction m_deviceAtEnd;
    bool m_hasDevice = false;
    std::string m_pending; // data buffer: bytes not yet taken, from m_pendingPos on
    size_t m_pendingPos = 0;
    std::string m_chunk; // one device read
    std::string m_raw;   // bytes kept for re-decoding until the encoding is locked
    int m_mib = 0;       // 0 none yet, 106 UTF-8, 4 Latin-1
    bool m_locked = false;
    bool m_refused = false;
    bool m_decoderFailed = false;
    std::unique_ptr<CEkTextDecoder> m_decoder; // created on the first read
    bool m_sourceFinal = false;
    bool m_inputEnd = false;

    std::u16string m_buf; // decoded units
    size_t m_pos = 0;
    int64_t m_base = 0; // units dropped from the front of m_buf
    int64_t m_lineCount = 0;
    int64_t m_lineStart = 0;
    std::vector<SFrame> m_frames;
    int64_t m_expanded = 0;
    SCheckpoint m_checkpoint;

    // Token state.
    int m_type = EkXmlNoToken;
    Phase m_phase = PhaseStart;
    std::u16string m_text;
    SEkXmlSpan m_name, m_prefix, m_qualifiedName, m_namespaceUri, m_textSpan, m_piTarget, m_piData,
        m_version, m_encoding, m_dtdName, m_dtdPublicId, m_dtdSystemId;
    bool m_standalone = false;
    bool m_isWhitespace = true;
    bool m_isCDATA = false;
    bool m_isEmptyElement = false;
    bool m_rootSeen = false;
    bool m_normalizeAttributes = false;
    std::vector<SEkXmlAttributeData> m_attributes;
    std::vector<SRawAttribute> m_rawAttributes; // the start tag being read
    std::vector<SEkXmlNamespaceDeclarationData> m_tagNamespaceDeclarations;
    std::vector<SEkXmlEntityDeclarationData> m_entityDeclarations;
    std::vector<SEkXmlNotationDeclarationData> m_notationDeclarations;
    int m_error = EkXmlErrorNone;
    std::u16string m_errorString;

    // Elements and namespaces.
    std::u16string m_tagStore;
    std::vector<STag> m_tags;
    std::vector<SNamespace> m_namespaces;

    // Document type declaration.
    bool m_echo = false; // consumed units also go to m_dtdText
    std::u16string m_dtdText;
    std::u16string m_pendingSpace; // prolog white space since the last token
    std::u16string m_doctypeName, m_doctypePublicId, m_doctypeSystemId;
    struct SEntityDeclaration {
        std::u16string name, notationName, systemId, publicId, value;
        bool parameter = false, external = false;
    };
    struct SNotationDeclaration {
        std::u16string name, systemId, publicId;
    };
    std::vector<SEntityDeclaration> m_doctypeEntities;
    std::vector<SNotationDeclaration> m_doctypeNotations;
    bool m_hasExternalSubset = false;
    bool m_parameterReferenceSeen = false;
    bool m_unreadReferenceSeen = false;
    std::unordered_map<std::u16string, std::unique_ptr<SEntity>> m_generalEntities;
    std::unordered_map<std::u16string, std::unique_ptr<SEntity>> m_parameterEntities;
    std::vector<SAttributeDeclaration> m_attributeDeclarations;
    bool m_isEntityChecker = false;
    std::unique_ptr<CEkXmlStreamReaderPrivate> m_checker;
    int64_t* m_sharedExpanded = nullptr; // the owning reader's expansion count
};
