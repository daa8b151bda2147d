#include "engine/io/xml/EkXmlFragment.h"

#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct SExtractCase {
    const char* text;
    const char* name;
    const char* tag; // nullptr: the null string
};

// A caption description as the project stores it: the style element comes
// before the element whose name it begins with.
const char* const kCaption = "<caption><textTrackStyle font=\"Sans\" size=\"12\"/>"
                             "<textTrack text=\"hi\" color=\"#fff\"><b/></textTrack></caption>";

const SExtractCase kExtractCases[] = {
    {kCaption, "textTrack", "<textTrack text=\"hi\" color=\"#fff\">"},
    {kCaption, "textTrackStyle", "<textTrackStyle font=\"Sans\" size=\"12\"/>"},
    {kCaption, "caption", "<caption>"},
    {"<a/><a x='1'/>", "a", "<a/>"},
    {"<b\n  x='1'>", "b", "<b\n  x='1'>"},
    {"<b\tx='1'>", "b", "<b\tx='1'>"},
    {"<b\r\nx='1'>", "b", "<b\r\nx='1'>"},
    // Only longer names: nothing to return.
    {"<textTrackStyle/><textTracks/>", "textTrack", nullptr},
    // A start tag with no '>' after it.
    {"<item name='x'", "item", nullptr},
    {"<item", "item", nullptr},
    // The search is case-sensitive.
    {"<Item/>", "item", nullptr},
    {"", "item", nullptr},
    {"<other/>", "item", nullptr},
};

TEST(EkXmlFragmentTest, ExtractsTheStartTagOfTheNamedElementOnly)
{
    for (const SExtractCase& c : kExtractCases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.name);
        const CEkString tag = EkExtractXmlTag(CEkString(c.text), CEkString(c.name));
        if (c.tag) {
            EXPECT_EQ(tag, CEkString(c.tag));
        }
        else {
            EXPECT_TRUE(tag.isNull());
        }
    }
}

using AttributeMap = std::map<std::string, std::string>;

AttributeMap parse(const char* xml, std::initializer_list<const char*> wanted)
{
    CEkStringHashSet set;
    for (const char* name : wanted)
        set.insert(CEkString(name));
    AttributeMap out;
    for (const auto& entry : EkParseXmlAttributes(CEkString(xml), set))
        out[entry.first.toUtf8().constData()] = entry.second.toUtf8().constData();
    return out;
}

struct SAttributeCase {
    const char* xml;
    std::initializer_list<const char*> wanted;
    AttributeMap expected;
};

TEST(EkXmlFragmentTest, ReadsWantedAttributesOfTheFirstElement)
{
    const SAttributeCase cases[] = {
        // Both quote kinds, entities and character references are decoded.
        {"<t a=\"1\" b='two' c=\"&lt;&amp;&#x41;\"/>",
         {"a", "b", "c"},
         {{"a", "1"}, {"b", "two"}, {"c", "<&A"}}},
        {"<t a='say \"hi\"' b=\"it's\"/>", {"a", "b"}, {{"a", "say \"hi\""}, {"b", "it's"}}},
        // Unwanted attributes are ignored, missing wanted ones are absent.
        {"<t a='1' b='2'/>", {"b", "z"}, {{"b", "2"}}},
        // Children are not read; neither are later siblings.
        {"<t a='1'><u b='2'/></t><v c='3'/>", {"a", "b", "c"}, {{"a", "1"}}},
        {"<?xml version='1.0'?><!-- c --><t a='1'/>", {"a"}, {{"a", "1"}}},
        // The local name is the key: a prefix does not matter.
        {"<t xmlns:p='urn:x' p:a='1'/>", {"a"}, {{"a", "1"}}},
        {"<t>text</t>", {"a"}, {}},
        {"", {"a"}, {}},
        // Broken before the first start element: nothing.
        {"<<t a='1'/>", {"a"}, {}},
        {"text only", {"a"}, {}},
    };
    for (const SAttributeCase& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(parse(c.xml, c.wanted), c.expected);
    }
}

} // namespace
