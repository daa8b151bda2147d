/*
 * Tests the pull parser for XML by turning each document into a list of printable tokens and
 * comparing that list, or only its last entry, with an expected result. The expectation comes from
 * written tables, from Qt's reader, from the xmllint tool, or from the same reader fed in small
 * chunks. Generated documents, mutations and bit flips widen the input, while the entity and
 * nesting limits are tested with documents built to exceed them. The last tests drive the reader
 * directly, to check its string source, skipping, attribute lookup, end state and line count.
 */
#include "engine/io/xml/EkXmlStreamReader.h"

#include "tests/engine/io/xml/EkXmlTestSupport.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

// Ends every token with a newline, the last one too, which is why the golden texts below end in
// one.
std::string joined(const std::vector<std::string>& tokens)
{
    std::string s;
    for (const std::string& t : tokens)
        s += t + "\n";
    return s;
}

// The last token tells the outcome: EndDocument for an accepted document, otherwise Invalid with
// its kind and message.
std::string lastToken(const std::string& doc)
{
    return EkXmlTokens(doc).back();
}

// Read to the end; true when the document was accepted.
bool accepts(const std::string& doc)
{
    return lastToken(doc) == "EndDocument";
}

// One generator makes the whole batch, and each calling test passes its own seed. The flag is set
// for the comparison with xmllint, which refuses entities holding markup in attribute values.
std::vector<std::string> generatedCorpus(uint32_t seed, int count,
                                         bool markupFreeAttributes = false)
{
    CEkXmlCorpusGenerator generator(seed, markupFreeAttributes);
    std::vector<std::string> docs;
    for (int i = 0; i < count; ++i)
        docs.push_back(generator.document());
    return docs;
}

// See AcceptRejectAgreesWithXmllint for the list of intended differences.
bool intendedXmllintDifference(const std::string& doc, const std::string& ours,
                               const std::string& theirs)
{
    // Namespace names are not checked for URI syntax.
    if (theirs.find("is not a valid URI") != std::string::npos)
        return true;
    // After an external subset an undeclared entity may stay unresolved, in
    // attribute values too, where it is kept as written.
    if (theirs.find("not defined") != std::string::npos && theirs.find("Entity '") == 0 &&
        doc.find("SYSTEM") != std::string::npos && ours == "EndDocument")
        return true;
    // libxml2 takes "<!DOCTYPEroot" and "<!ENTITYe" without the white space
    // the grammar requires after the keyword.
    for (const char* keyword : {"<!DOCTYPE", "<!ENTITY", "<!ATTLIST", "<!ELEMENT", "<!NOTATION"}) {
        // Looks at every occurrence, because a document can hold many declarations and the
        // mutation may have hit any of them.
        for (size_t at = doc.find(keyword); at != std::string::npos;
             at = doc.find(keyword, at + 1)) {
            // For "<!DOCTYPEroot" this is the 'r' at offset 9. When the keyword ends the document
            // the index equals its size, where std::string yields a zero character, which also
            // counts as missing white space.
            const char after = doc[at + std::strlen(keyword)];
            // The reader's own message must match as well, so that a refusal for another reason is
            // still reported as a disagreement.
            if (after != ' ' && after != '\t' && after != '\n' && after != '\r' &&
                ours.find("Expected ' '") != std::string::npos)
                return true;
        }
    }
    return false;
}

// Serves two tables: in the golden streams the second field is the whole joined stream, in the
// error table only the last token.
struct SGolden {
    const char* doc;
    const char* tokens;
};

} // namespace

// Token streams of small documents of our own, one line per token.
TEST(EkXmlStreamReaderTest, GoldenTokenStreams)
{
    // The braces hold the namespace. A default namespace applies to elements but not to
    // attributes, so b becomes {urn:d}b while y stays {}y. In the value of y the tab turns into a
    // space and the CR LF pair into a single one, giving " 2 ". An entity of plain text merges
    // with its surroundings, as in "1text2", whereas one with markup splits them. An undeclared
    // entity becomes an EntityReference once an external subset or an external parameter entity
    // was seen, since its declaration may be there; declarations after that parameter entity are
    // dropped.
    const SGolden cases[] = {
        {"<a/>",
         "StartDocument v= e=\nStartElement {}a name=a prefix=\nEndElement {}a\nEndDocument\n"},
        {"\xef\xbb\xbf<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a>x</a>",
         "StartDocument v=1.0 e=UTF-8 standalone\nStartElement {}a name=a prefix=\n"
         "Characters [x]\nEndElement {}a\nEndDocument\n"},
        {"<a>x&lt;y&#x41;&#65;</a>",
         "StartDocument v= e=\nStartElement {}a name=a prefix=\nCharacters [x<yAA]\n"
         "EndElement {}a\nEndDocument\n"},
        {"<a>\r\n \r<![CDATA[<&]]><!--c--><?t d?></a>",
         "StartDocument v= e=\nStartElement {}a name=a prefix=\nCharacters [\n \n] whitespace\n"
         "Characters [<&] cdata\nComment [c]\nProcessingInstruction t [d]\nEndElement {}a\n"
         "EndDocument\n"},
        {"<p:a xmlns:p='urn:p' xmlns='urn:d' p:x='1' y=\"\t2\r\n\"><b/></p:a>",
         "StartDocument v= e=\nStartElement {urn:p}p:a name=a prefix=p [p:x {urn:p}x=1] "
         "[y {}y= 2 ] xmlns(p=urn:p) xmlns(=urn:d)\nStartElement {urn:d}b name=b prefix=\n"
         "EndElement {urn:d}b\nEndElement {urn:p}p:a\nEndDocument\n"},
        {"<!DOCTYPE a [<!ENTITY e '<b>x</b>'><!ENTITY t 'text'>]><a>1&t;2&e;3</a>",
         "StartDocument v= e=\nDTD [<!DOCTYPE a [<!ENTITY e '<b>x</b>'><!ENTITY t 'text'>]>] a "
         "public= system= entity(e    <b>x</b>) entity(t    text)\n"
         "StartElement {}a name=a prefix=\nCharacters [1text2]\n"
         "StartElement {}b name=b prefix=\nCharacters [x]\nEndElement {}b\nCharacters [3]\n"
         "EndElement {}a\nEndDocument\n"},
        {"<!DOCTYPE a SYSTEM 'a.dtd'><a>x&u;y</a>",
         "StartDocument v= e=\nDTD [<!DOCTYPE a SYSTEM 'a.dtd'>] a public= system=a.dtd\n"
         "StartElement {}a name=a prefix=\nCharacters [x]\nEntityReference u\nCharacters [y]\n"
         "EndElement {}a\nEndDocument\n"},
        {"<!DOCTYPE a [<!ENTITY lt 'no'><!ATTLIST a n NMTOKEN #IMPLIED d CDATA 'dv'>]>"
         "<a n='  a   b '>&lt;<a d='w'/></a>",
         "StartDocument v= e=\nDTD [<!DOCTYPE a [<!ENTITY lt 'no'><!ATTLIST a n NMTOKEN #IMPLIED d "
         "CDATA 'dv'>]>] a public= system= entity(lt    no)\nStartElement {}a name=a prefix= "
         "[n {}n=a b] "
         "[d {}d=dv default]\nCharacters [<]\nStartElement {}a name=a prefix= [d {}d=w]\n"
         "EndElement {}a\nEndElement {}a\nEndDocument\n"},
        {" <!DOCTYPE a [<!--in--><!ENTITY % p '<!ENTITY e \"v\">'> %p; ]><a>&e;</a>",
         "StartDocument v= e=\nComment [in]\nDTD [ <!DOCTYPE a [<!--in--><!ENTITY % p '<!ENTITY e "
         "\"v\">'> <!ENTITY e \"v\"> ]>] a public= system= entity(p    <!ENTITY e \"v\">) "
         "entity(e    v)\nStartElement {}a name=a prefix=\n"
         "Characters [v]\nEndElement {}a\nEndDocument\n"},
        {"<!DOCTYPE a [<!ENTITY % p SYSTEM 'p.dtd'>%p;<!ENTITY e 'dropped'>]><a>&e;</a>",
         "StartDocument v= e=\nDTD [<!DOCTYPE a [<!ENTITY % p SYSTEM 'p.dtd'>%p;<!ENTITY e "
         "'dropped'>]>] a public= system= entity(p  p.dtd  )\nStartElement {}a name=a prefix=\n"
         "EntityReference e\n"
         "EndElement {}a\nEndDocument\n"},
        {"<!DOCTYPE a [<!ENTITY x SYSTEM 'x.xml'>]><a>&x;</a>",
         "StartDocument v= e=\nDTD [<!DOCTYPE a [<!ENTITY x SYSTEM 'x.xml'>]>] a public= system= "
         "entity(x  x.xml  )\n"
         "StartElement {}a name=a prefix=\nEndElement {}a\nEndDocument\n"},
    };
    // Compares the complete stream, so an extra, missing or reordered token fails as well as a
    // wrong one.
    for (const SGolden& c : cases)
        EXPECT_EQ(joined(EkXmlTokens(c.doc)), c.tokens) << c.doc;
}

// Every message the reader gives, with its kind.
TEST(EkXmlStreamReaderTest, ErrorMessages)
{
    // Kind 4 marks input that stops before the document is complete; in all the other rows the
    // kind is 3, for content that breaks a rule. The difference matters to a caller that feeds
    // data in pieces. An undeclared entity is an error when there is no external subset, and also
    // with one when the document says standalone='yes'.
    const SGolden cases[] = {
        {"", "Invalid 4 Premature end of document."},
        {"<a", "Invalid 4 Premature end of document."},
        {"<a>text", "Invalid 4 Premature end of document."},
        {"\xff\xfe<\0a\0", "Invalid 3 Unsupported bom!"},
        {"<?xml version='1.0'?><a>\xff</a>", "Invalid 3 Encountered incorrectly encoded content."},
        {"<?xml version='1 0'?><a/>", "Invalid 3 Invalid XML version string."},
        {"<?xml version='1.1'?><a/>", "Invalid 3 Unsupported XML version."},
        {"<?xml version='1.0' x:encoding='a'?><a/>",
         "Invalid 3 Invalid attribute in XML declaration."},
        {"<?xml version='1.0' standalone='no' encoding='UTF-8'?><a/>",
         "Invalid 3 The standalone pseudo attribute must appear after the encoding."},
        {"<?xml version='1.0' encoding='8bit'?><a/>",
         "Invalid 3 8bit is an invalid encoding name."},
        {"<?xml version='1.0' encoding='UTF-16'?><a/>", "Invalid 3 Encoding UTF-16 is unsupported"},
        {"<?xml version='1.0' standalone='maybe'?><a/>",
         "Invalid 3 Standalone accepts only yes or no."},
        {"<!-- only a comment -->", "Invalid 3 Start tag expected."},
        {"text<a/>", "Invalid 3 Start tag expected."},
        {"<a/><b/>", "Invalid 3 Extra content at end of document."},
        {"<a:1/>", "Invalid 3 Invalid XML name."},
        {"<a></b>", "Invalid 3 Opening and ending tag mismatch."},
        {"<a xmlns:xml='urn:x'/>", "Invalid 3 Illegal namespace declaration."},
        {"<a xmlns:p=''/>", "Invalid 3 Illegal namespace declaration."},
        {"<a xmlns='http://www.w3.org/2000/xmlns/'/>", "Invalid 3 Illegal namespace declaration."},
        {"<p:a/>", "Invalid 3 Namespace prefix 'p' not declared"},
        {"<a q:x='1'/>", "Invalid 3 Namespace prefix 'q' not declared"},
        {"<a x='1' x='2'/>", "Invalid 3 Attribute 'x' redefined."},
        {"<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>", "Invalid 3 Attribute 'q:x' redefined."},
        {"<a>]]></a>", "Invalid 3 Sequence ']]>' not allowed in content."},
        {"<a><!-- \x01 --></a>", "Invalid 3 Invalid XML character."},
        {"<a><![CDATA[\xef\xbf\xbe]]></a>", "Invalid 3 Invalid XML character."},
        {"<a><?xml version='1.0'?></a>", "Invalid 3 XML declaration not at start of document."},
        {"<a><?p:q data?></a>", "Invalid 3 p:q is an invalid processing instruction name."},
        {"<a><?XmL?></a>", "Invalid 3 Invalid processing instruction name."},
        {"<a>&#xFFFE;</a>", "Invalid 3 Invalid character reference."},
        {"<a>&#55296;</a>", "Invalid 3 Invalid character reference."},
        {"<a>&#X41;</a>", "Invalid 3 Invalid character reference."},
        {"<a>&#x110000;</a>", "Invalid 3 Invalid character reference."},
        {"<a>&#1;</a>", "Invalid 3 Invalid character reference."},
        {"<a x>", "Invalid 3 Expected '=', but got '>'."},
        {"<a x=>", "Invalid 3 Expected ''' or '\"', but got '>'."},
        {"<a>&</a>", "Invalid 3 Expected '#' or '[a-zA-Z]', but got '<'."},
        {"<a></ a>", "Invalid 3 Expected '[a-zA-Z]', but got ' '."},
        {"<a/>x", "Invalid 3 Expected 'end of file', but got '[a-zA-Z]'."},
        {"<a>&#x41 ;</a>", "Invalid 3 Expected ';', '[a-zA-Z]', or '[0-9]', but got ' '."},
        {"< a/>", "Invalid 3 Expected '?', '!', or '[a-zA-Z]', but got ' '."},
        {"<a x='<'/>", "Invalid 3 Unexpected '<'."},
        {"<a>\x01</a>", "Invalid 3 Unexpected ''."},
        {"<a><!-- a -- b --></a>", "Invalid 3 Expected '>', but got ' '."},
        {"<?xml encoding='UTF-8'?><a/>", "Invalid 3 Expected 'version', but got '[a-zA-Z]'."},
        {"<!DOCTYPE a PUBLIC 'a{b' 'x'><a/>", "Invalid 3 a{b is an invalid PUBLIC identifier."},
        {"<!DOCTYPE a [<!ENTITY % p SYSTEM 'p' NDATA n>]><a/>",
         "Invalid 3 NDATA in parameter entity declaration."},
        {"<!DOCTYPE a [<!ENTITY u SYSTEM 'u' NDATA n>]><a>&u;</a>",
         "Invalid 3 Reference to unparsed entity 'u'."},
        {"<!DOCTYPE a [<!ENTITY x SYSTEM 'x'>]><a b='&x;'/>",
         "Invalid 3 Reference to external entity 'x' in attribute value."},
        {"<a>&nope;</a>", "Invalid 3 Entity 'nope' not declared."},
        {"<a>&^;</a>", "Invalid 3 Entity '^' not declared."},
        {"<^a/>", "Invalid 3 Invalid XML name."},
        {"<a b='&nope;'/>", "Invalid 3 Entity 'nope' not declared."},
        {"<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'a'><a>&nope;</a>",
         "Invalid 3 Entity 'nope' not declared."},
        {"<!DOCTYPE a [%nope;]><a/>", "Invalid 3 Entity 'nope' not declared."},
        {"<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>", "Invalid 3 Recursive entity detected."},
        {"<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '&e;'>]><a b='&e;'/>",
         "Invalid 3 Recursive entity detected."},
        {"<!DOCTYPE a [<!ENTITY e 'a<b'>]><a>&e;</a>", "Invalid 3 Invalid entity value."},
        {"<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</a>", "Invalid 3 Invalid entity value."},
    };
    for (const SGolden& c : cases) {
        // The UTF-16 row contains zero bytes, at which the plain constructor would stop after
        // three characters, so its length of six is given. It is the one row that begins with
        // 0xFF.
        const std::string doc = c.doc[0] == '\xff' ? std::string(c.doc, 6) : std::string(c.doc);
        EXPECT_EQ(lastToken(doc), c.tokens) << doc;
    }
    // The target is checked after long data has grown the text buffer.
    EXPECT_EQ(lastToken("<a><?p:q " + std::string(5000, 'd') + "?></a>"),
              "Invalid 3 p:q is an invalid processing instruction name.");
}

// Entity expansion is capped per document: nested declarations that would
// expand to gigabytes fail as not well-formed instead of exhausting memory.
TEST(EkXmlStreamReaderTest, EntityExpansionIsCapped)
{
    // Each level refers ten times to the one below, so lol9 stands for 10^9 copies of "lol", about
    // 3 GB, from a document of under a kilobyte. The references point only to lower levels, so the
    // error must come from the size limit and not from the check for recursion.
    std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol0 'lol'>";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]>";
    EXPECT_EQ(lastToken(laughs + "<lolz>&lol9;</lolz>"),
              "Invalid 3 Entity expansion exceeds the size limit.");
    // Attribute values are expanded too, so the same limit has to hold there.
    EXPECT_EQ(lastToken(laughs + "<lolz a='&lol9;'/>"),
              "Invalid 3 Entity expansion exceeds the size limit.");

    // One large entity used many times.
    const std::string big(1 << 20, 'x');
    // No nesting here: 100 references to 1 MiB of text ask for 100 MiB, which a limit on depth
    // alone would let through.
    std::string quadratic = "<!DOCTYPE a [<!ENTITY b '" + big + "'>]><a>";
    for (int i = 0; i < 100; ++i)
        quadratic += "&b;";
    EXPECT_EQ(lastToken(quadratic + "</a>"), "Invalid 3 Entity expansion exceeds the size limit.");

    // Deep but small nesting.
    std::string deep = "<!DOCTYPE a [<!ENTITY d0 'x'>";
    // Every entity in this chain expands to a single x, so the size limit cannot fire and only the
    // depth is tested.
    for (int i = 1; i <= 100; ++i)
        deep += "<!ENTITY d" + std::to_string(i) + " '&d" + std::to_string(i - 1) + ";'>";
    deep += "]>";
    EXPECT_EQ(lastToken(deep + "<a>&d100;</a>"),
              "Invalid 3 Entity references are nested too deeply.");
    EXPECT_EQ(lastToken(deep + "<a b='&d100;'/>"),
              "Invalid 3 Entity references are nested too deeply.");
    // In the same document d50 is still accepted, in text and in an attribute value, so the depth
    // limit lies between these two levels.
    EXPECT_TRUE(accepts(deep + "<a b='&d50;'>&d50;</a>"));

    // Groups in a content model nest without any entity, so they have a limit and a message of
    // their own.
    std::string model = "<!DOCTYPE a [<!ELEMENT a " + std::string(1000, '(') + "b" +
                        std::string(1000, ')') + ">]><a/>";
    EXPECT_EQ(lastToken(model), "Invalid 3 Content model nested too deeply.");
}

// Uses Qt's reader as the reference: for each document both token streams must be identical,
// including names, namespaces and text.
TEST(EkXmlStreamReaderTest, MatchesQtOnWellFormedDocuments)
{
    std::vector<std::string> docs = generatedCorpus(7, 400);
    // The bytes 0xE9 and 0xFF are not valid UTF-8 here, so the document passes only if the
    // declared encoding is applied.
    docs.push_back("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9\xff</a>");
    // Both attributes have the local name c; only the namespace keeps them from being duplicates.
    docs.push_back("<a xmlns:p='urn:p'><p:b p:c='1' c='2'/></a>");
    int wellFormed = 0;
    for (const std::string& doc : docs) {
        const std::vector<std::string> ours = EkXmlTokens(doc);
        // Requires acceptance first, because two streams that both end in an error would say
        // little about well-formed input. A failure ends the test and prints the document.
        ASSERT_EQ(ours.back(), "EndDocument") << doc << "\n" << joined(ours);
        EXPECT_EQ(joined(ours), joined(EkQtXmlTokens(doc))) << doc;
        ++wellFormed;
    }
    EXPECT_EQ(wellFormed, int(docs.size()));
}

// Where the input is cut must not show in the tokens. The added documents place cuts at awkward
// points.
TEST(EkXmlStreamReaderTest, ChunkedInputGivesTheTokensOfWholeInput)
{
    std::vector<std::string> docs = generatedCorpus(11, 60);
    // With one byte at a time the CR arrives before its LF, yet the pair must give one line break;
    // the final CR has nothing after it at all.
    docs.push_back("<a>\r\n</a>\r");
    // The encoding is known only after the declaration, which itself arrives in pieces.
    docs.push_back("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>");
    // Holds a three-byte and a four-byte UTF-8 sequence, which the small chunks cut in the middle.
    docs.push_back("<a>\xe2\x82\xac\xf0\x9f\x98\x80</a>");
    // After "]]" the reader cannot yet tell the forbidden "]]>" from plain text; the x settles it,
    // possibly in a later chunk.
    docs.push_back("<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;]]x</a>");
    for (const std::string& doc : docs) {
        const std::string whole = joined(EkXmlTokens(doc));
        // One byte cuts at every position, the middle sizes shift the cuts, and 64 takes some
        // documents in a few large pieces.
        for (size_t chunk : {1, 2, 3, 7, 64})
            EXPECT_EQ(joined(EkXmlTokens(doc, chunk)), whole) << "chunk " << chunk << ": " << doc;
    }
}

// Accept and reject as xmllint does, on generated documents and on mutations
// of them; xmllint's namespace errors count as refusals (it reports them but
// exits with 0). Intended differences, each following the reader's rules:
// - an entity whose text holds markup may be used in an attribute value,
//   where its "<" is data; xmllint refuses it (the documents here use such
//   entities in text only);
// - only UTF-8 and ISO-8859-1 are read (the documents here use no other);
// - external subsets and entities are never read; after an external subset
//   an undeclared entity in an attribute value stays as written, where
//   xmllint refuses it;
// - namespace names are not checked for URI syntax;
// - a prefix declared twice on one tag is not refused (the documents here
//   declare each prefix once per tag);
// - libxml2 takes a declaration keyword without the white space the grammar
//   requires after it ("<!DOCTYPEroot"); the reader refuses it.
// intendedXmllintDifference recognises the last cases met by mutations.
TEST(EkXmlStreamReaderTest, AcceptRejectAgreesWithXmllint)
{
    const std::string dir = EkFreshTestFolder();
    std::vector<std::string> docs = generatedCorpus(23, 150, true);
    // The standard fixes the sequence of mt19937 for a given seed, so the random choices below
    // repeat from run to run.
    std::mt19937 random(5);
    const char insertable[] = "<>&;\"'=/!?]-: x#%";
    // Taken before the loop appends to docs, so a mutation starts from a generated document and
    // never from another mutation. With 150 documents this adds 450, three for each, to a total of
    // 600.
    const size_t base = docs.size();
    for (size_t i = 0; i < base * 3; ++i) {
        std::string doc = docs[i % base];
        const size_t at = random() % doc.size();
        switch (random() % 3) {
        case 0:
            doc.erase(at, 1);
            break;
        case 1:
            // The subtraction leaves out the terminating zero of the array.
            doc.insert(at, 1, insertable[random() % (sizeof insertable - 1)]);
            break;
        default:
            // Removes one to eight bytes; erase stops at the end of the string when fewer are
            // left.
            doc.erase(at, 1 + random() % 8);
            break;
        }
        docs.push_back(doc);
    }
    std::string files;
    for (size_t i = 0; i < docs.size(); ++i) {
        const std::string path = dir + "/doc" + std::to_string(i) + ".xml";
        // Binary mode keeps line breaks as they are, so both parsers see the same bytes. The
        // temporary stream closes at the end of this statement, which puts the file on disk before
        // xmllint runs.
        std::ofstream(path, std::ios::binary) << docs[i];
        files += " " + path;
    }
    // One process checks all files. Its errors go to standard error, hence the redirection into
    // the output that is read.
    const std::string command = "xmllint --noout --nonet" + files + " 2>&1";
    std::istringstream report(EkReadCommandOutput(command));
    // xmllint reports namespace errors but still exits with 0; both kinds
    // of error count as a refusal here.
    std::map<size_t, std::string> refused;
    for (std::string l; std::getline(report, l);) {
        // rfind with position 0 tests for a prefix. This passes over the source excerpts and caret
        // lines that xmllint prints below an error, and over warnings.
        if (l.rfind(dir + "/doc", 0) != 0 || (l.find(": parser error") == std::string::npos &&
                                              l.find(": namespace error") == std::string::npos))
            continue;
        // Skipping the folder and "/doc" leaves the number, and stoul stops at the dot:
        // "/doc17.xml:1:" gives 17. The message begins after the nine characters of " error : ",
        // so intendedXmllintDifference can expect "Entity '" at its very start. emplace keeps the
        // first error of a document and ignores later ones.
        refused.emplace(std::stoul(l.substr(dir.size() + 4)),
                        l.substr(l.find(" error : ") + 9) + "\n");
    }
    int disagreements = 0;
    for (size_t i = 0; i < docs.size(); ++i) {
        const std::string ours = lastToken(docs[i]);
        const auto theirs = refused.find(i);
        // Only the verdicts are compared, since the two parsers word their errors differently.
        // Equal means both accept or both refuse.
        if ((ours == "EndDocument") == (theirs == refused.end()) ||
            intendedXmllintDifference(docs[i], ours, theirs == refused.end() ? "" : theirs->second))
            continue;
        // The loop goes on after a disagreement, so one run reports all of them.
        ++disagreements;
        ADD_FAILURE() << "doc" << i << ".xml: ours " << ours << "; xmllint "
                      << (theirs == refused.end() ? "accepts" : theirs->second) << docs[i];
    }
    EXPECT_EQ(disagreements, 0);
}

// Byte-flipped documents end in a token that stops reading, never in a crash
// or an endless loop.
TEST(EkXmlStreamReaderTest, ByteFlippedDocumentsEndCleanly)
{
    const std::vector<std::string> docs = generatedCorpus(31, 100);
    std::mt19937 random(3);
    for (const std::string& original : docs) {
        for (int flip = 0; flip < 100; ++flip) {
            // A fresh copy for each round keeps the damage from adding up: 100 documents with 100
            // variants each, read in two ways, make 20000 reads.
            std::string doc = original;
            // Flips one to three single bits, for example bit 0 of '<' (0x3C), which makes it '='
            // (0x3D).
            for (int n = 1 + int(random() % 3); n > 0; --n)
                doc[random() % doc.size()] ^= char(1u << (random() % 8));
            for (size_t chunk : {size_t(0), size_t(5)}) {
                const std::vector<std::string> tokens = EkXmlTokens(doc, chunk, 20000);
                const std::string& last = tokens.back();
                // Either ending is right, because a flip inside text can leave the document
                // well-formed.
                EXPECT_TRUE(last == "EndDocument" || last.rfind("Invalid", 0) == 0)
                    << chunk << " " << last << "\n"
                    << doc;
            }
        }
    }
}

// A string is already decoded, so its declaration must not change how it is read. The same UTF-16
// declaration in a byte source is refused, as the error table shows.
TEST(EkXmlStreamReaderTest, StringSourceLocksTheEncoding)
{
    const CEkString text("<?xml version='1.0' encoding='UTF-16'?><a>\xc3\xa9</a>");
    CEkXmlStreamReader r(text);
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::StartDocument);
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::StartElement);
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::Characters);
    EXPECT_EQ(EkXmlUtf8(r.text()), "\xc3\xa9");
}

TEST(EkXmlStreamReaderTest, SkipCurrentElementAndAttributeLookup)
{
    CEkXmlStreamReader r(
        EkXmlBytes("<r><a xmlns:p='urn:p' p:k='v' k='w'><e/><t>x</t></a><next/></r>"));
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::StartDocument);
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::StartElement);
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::StartElement);
    // Taken while the start tag of a is the current token, before the skip moves the reader on.
    const CEkXmlStreamAttributes attributes = r.attributes();
    // Passes over the nested e and t and stops on the end tag that belongs to a, so the next token
    // is the following sibling.
    r.skipCurrentElement();
    EXPECT_EQ(r.tokenType(), CEkXmlStreamReader::EndElement);
    EXPECT_EQ(EkXmlUtf8(r.name()), "a");
    EXPECT_EQ(r.readNext(), CEkXmlStreamReader::StartElement);
    EXPECT_EQ(EkXmlUtf8(r.name()), "next");
    // The attributes outlive the token they came from.
    EXPECT_EQ(EkXmlUtf8(attributes.value(CEkLatin1String("p:k"))), "v");
    // The lookup takes the qualified name as written: "k" finds the unprefixed attribute and not
    // p:k.
    EXPECT_EQ(EkXmlUtf8(attributes.value(CEkString("k"))), "w");
    // A missing attribute gives a null string.
    EXPECT_TRUE(attributes.value(CEkLatin1String("x")).isNull());
    // The tag has three name-value pairs, but the xmlns:p declaration is not counted as an
    // attribute.
    EXPECT_EQ(attributes.size(), 2);
}

// Covers the three ways for reading to stop: a complete document, input that ends early, and a
// syntax error. atEnd must become true in each of them.
TEST(EkXmlStreamReaderTest, AtEndEndsTheReadingLoop)
{
    for (const char* doc : {"<a><b/>text</a>", "<a><b/>", "<a x=>"}) {
        CEkXmlStreamReader r{EkXmlBytes(doc)};
        int tokens = 0;
        // The bound turns a reader that never reports its end into a failed check instead of a
        // hanging test; the complete document needs only seven tokens.
        while (!r.atEnd() && tokens < 100) {
            r.readNext();
            ++tokens;
        }
        EXPECT_LT(tokens, 100) << doc;
    }
}

TEST(EkXmlStreamReaderTest, LineBreaksAreCountedOnce)
{
    CEkXmlStreamReader r(EkXmlBytes("<a>\r\n\rx\n</a>"));
    while (r.readNext() != CEkXmlStreamReader::EndDocument) {
    }
    EXPECT_EQ(r.lineNumber(), 4);
}
