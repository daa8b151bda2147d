/*
 * Checks how warp XML becomes a list of control points. Each text goes through the stream reader
 * and the parser, and the result is then narrowed to one warp kind. The table covers which points
 * survive, the landmark scheme and the logged messages, while the last test looks at the values
 * inside the points. Bad input never makes the read fail as a whole: what was read before it is
 * kept.
 */
#include "engine/effects/beauty/face/EkWarpDescription.h"

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

SEkWarpDescription read(const char* xml, uint32_t kind, EkLogCapture* log = nullptr)
{
    // Emptied before parsing, so that each table row sees only its own messages.
    if (log)
        log->clear();
    CEkXmlStreamReader reader{CEkString(xml)};
    return EkWarpDescriptionForKind(EkReadWarpDescription(reader), kind);
}

// Copies into std::array because comparing raw arrays would compare their addresses, not their
// values.
std::array<float, 3> vec(const float v[3]) { return {v[0], v[1], v[2]}; }

// Each known name gives a single bit of its own. Names are case-sensitive, and an unknown or empty
// name gives 0.
TEST(EkWarpKindFromName, NamesAndBits)
{
    EXPECT_EQ(EkWarpKindFromName("general"), 0x1u);
    EXPECT_EQ(EkWarpKindFromName("eyeSizeWarp"), 0x2u);
    EXPECT_EQ(EkWarpKindFromName("chinLengthWarp"), 0x200u);
    EXPECT_EQ(EkWarpKindFromName("mouthSizeWarp"), 0x4000u);
    EXPECT_EQ(EkWarpKindFromName("headSizeWarp"), 0x80000u);
    EXPECT_EQ(EkWarpKindFromName("EyeSizeWarp"), 0u);
    EXPECT_EQ(EkWarpKindFromName(""), 0u);
}

// Texts and kinds against the points, scheme and log lines they give.
TEST(EkWarpDescription, TextTable)
{
    struct Case {
        const char* name;
        const char* xml;
        uint32_t kind;
        size_t points;
        int32_t landmarksType;
        const char* logged; // a fragment of the log, or null for no critical line
    };
    // Two kinds of bad vector behave differently. A wrong number of parts drops just that point
    // and logs a message: '(1,,2,3)' has four parts, as the empty one counts. Missing parentheses
    // end the read without a message, so of three points with a bad second one only the first is
    // left. Scheme 68 keeps its point but sets landmarksType to 0, the value that an empty result
    // also has.
    const Case cases[] = {
        {"plain root, two points", "<warp><controlPoint id='1'/><controlPoint id='2'/></warp>",
         0x1, 2, 4, nullptr},
        {"scheme 106", "<warp landmarksType='106'><controlPoint/></warp>", 0x1, 1, 4, nullptr},
        {"scheme 68 disables", "<warp landmarksType='68'><controlPoint/></warp>", 0x1, 1, 0,
         nullptr},
        {"matching type", "<warp type='eyeSizeWarp'><controlPoint/></warp>", 0x2, 1, 4, nullptr},
        {"other type", "<warp type='eyeSizeWarp'><controlPoint/></warp>", 0x1, 0, 0, nullptr},
        {"unknown type", "<warp type='bigNose'><controlPoint/></warp>", 0x1, 0, 0, nullptr},
        {"no warp element", "<other><controlPoint/></other>", 0x1, 0, 0, nullptr},
        // Elements before "warp" are skipped with their content, so a warp
        // below another root is never reached.
        {"warp below another root", "<doc><warp><controlPoint/></warp></doc>", 0x1, 0, 0,
         nullptr},
        {"nested points count", "<warp><group><controlPoint/></group><controlPoint/></warp>", 0x1,
         2, 4, nullptr},
        {"only the first warp", "<warp><controlPoint/></warp><warp><controlPoint/>"
                                "<controlPoint/></warp>",
         0x1, 1, 4, nullptr},
        {"two-part bias dropped",
         "<warp><controlPoint bias='(1,2)'/><controlPoint bias='(1,2,3)'/></warp>", 0x1, 1, 4,
         "Invalid control point!"},
        {"four-part trans dropped", "<warp><controlPoint trans='(1,2,3,4)'/><controlPoint/></warp>",
         0x1, 1, 4, "Invalid trans vector!"},
        {"bad ellipse dropped", "<warp><controlPoint ellipse='(1,,2,3)'/><controlPoint/></warp>",
         0x1, 1, 4, "Invalid ellipse param!"},
        {"bad eclipse dropped", "<warp><controlPoint eclipse='()'/><controlPoint/></warp>", 0x1,
         1, 4, "Invalid ellipse param!"},
        {"bias without parentheses ends the read",
         "<warp><controlPoint/><controlPoint bias='1,2,3'/><controlPoint/></warp>", 0x1, 1, 4,
         nullptr},
        {"unclosed parenthesis ends the read",
         "<warp><controlPoint/><controlPoint trans='(1,2,3'/><controlPoint/></warp>", 0x1, 1, 4,
         nullptr},
        {"malformed XML keeps the points before it",
         "<warp><controlPoint/><controlPoint/><controlPoint id='3' bias=></warp>", 0x1, 2, 4, nullptr},
        {"document ends inside warp", "<warp><controlPoint/><controlPoint/>", 0x1, 2, 4, nullptr},
    };
    EkLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SEkWarpDescription d = read(c.xml, c.kind, &log);
        EXPECT_EQ(d.controlPointList.size(), c.points);
        EXPECT_EQ(d.landmarksType, c.landmarksType);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
        // Each message other than the expected one must be absent; for a row with null that means
        // all three.
        for (const char* line : {"Invalid control point!", "Invalid trans vector!",
                                 "Invalid ellipse param!"}) {
            // One side is made a std::string so that the texts are compared, not the pointers.
            if (!c.logged || std::string(line) != c.logged) {
                EXPECT_FALSE(log.contains(line)) << log.text();
            }
        }
        // Each point that is kept carries the kind that was asked for.
        for (const SEkWarpControlPoint& p : d.controlPointList)
            EXPECT_EQ(p.kind, c.kind);
    }
}

TEST(EkWarpDescription, ControlPointValues)
{
    // This warp names no type, yet it answers for 0x4000 just as the untyped ones in the table do
    // for 0x1. Text around the parentheses, as in ' x(0.5,0.8,0)y', is ignored.
    const SEkWarpDescription d = read(
        "<warp>"
        "<controlPoint id='74' op='zoom' bias='(0.1, -0.2, 0)' trans=' x(0.5,0.8,0)y'"
        " ellipse='(1.5,2,30)'/>"
        "<controlPoint bias='(0,0.25,0)'/>"
        "<controlPoint id='abc' op='distortion' eclipse='(1,1,0)' ellipse='(2,3,4)'/>"
        "<controlPoint op='bend' eclipse='(0.7,1,-10)' trans='(,1,)'/>"
        "</warp>",
        0x4000);
    // Stops the test on a wrong count, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(d.controlPointList.size(), 4u);
    const SEkWarpControlPoint& a = d.controlPointList[0];
    EXPECT_EQ(a.id, 74);
    EXPECT_EQ(a.op, EkWarpOpZoom);
    EXPECT_EQ(a.kind, 0x4000u);
    EXPECT_EQ(vec(a.bias), (std::array<float, 3>{0.1f, -0.2f, 0.0f}));
    EXPECT_EQ(vec(a.trans), (std::array<float, 3>{0.5f, 0.8f, 0.0f}));
    EXPECT_EQ(vec(a.ellipse), (std::array<float, 3>{1.5f, 2.0f, 30.0f}));
    // Id and op carry over; absent vectors are zero.
    const SEkWarpControlPoint& b = d.controlPointList[1];
    // The second element has no id or op, so both come from the one before it.
    EXPECT_EQ(b.id, 74);
    EXPECT_EQ(b.op, EkWarpOpZoom);
    EXPECT_EQ(vec(b.bias), (std::array<float, 3>{0.0f, 0.25f, 0.0f}));
    EXPECT_EQ(vec(b.trans), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(vec(b.ellipse), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    // Text that is no number reads as 0; "ellipse" wins over "eclipse".
    const SEkWarpControlPoint& c = d.controlPointList[2];
    // An id that is present but unreadable does not carry over: 'abc' gives 0, not the earlier 74.
    EXPECT_EQ(c.id, 0);
    EXPECT_EQ(c.op, EkWarpOpDistortion);
    EXPECT_EQ(vec(c.ellipse), (std::array<float, 3>{2.0f, 3.0f, 4.0f}));
    // Unknown op names give 0; empty parts count and read as 0.
    const SEkWarpControlPoint& e = d.controlPointList[3];
    // The unknown name 'bend' replaces the carried distortion with none. With no "ellipse"
    // present, the "eclipse" spelling supplies the vector.
    EXPECT_EQ(e.op, EkWarpOpNone);
    EXPECT_EQ(vec(e.ellipse), (std::array<float, 3>{0.7f, 1.0f, -10.0f}));
    EXPECT_EQ(vec(e.trans), (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
}

} // namespace
