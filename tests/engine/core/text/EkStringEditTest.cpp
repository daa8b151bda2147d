/*
 * Exercises editing, slicing, splitting, trimming and case mapping on strings and on views into
 * them. Most tests walk a table and send each row through several overloads that have to agree on
 * one result. Besides the text, they fix which results share a block, which are null rather than
 * empty, and that arguments pointing into the edited string are read correctly. Equality treats
 * null and empty alike, so those states are asserted separately with isNull.
 */
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringList.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

std::vector<CEkString> parts(const CEkStringList& list)
{
    return {list.begin(), list.end()};
}

std::vector<CEkString> parts(const std::vector<CEkStringRef>& views)
{
    // Views become strings, so that the results of split and splitRef can be compared with the
    // same expected vector.
    std::vector<CEkString> out;
    for (const CEkStringRef& view : views)
        out.push_back(view.toString());
    return out;
}

std::vector<CEkString> strings(std::initializer_list<const char*> texts)
{
    return {texts.begin(), texts.end()};
}

} // namespace

TEST(EkStringEdit, AppendInsertRemove)
{
    CEkString null;
    const CEkString empty("");
    null.append(empty);
    EXPECT_FALSE(null.isNull()) << "appending an empty string to a null one makes it empty";
    EXPECT_TRUE(null.isSharedWith(empty));

    CEkString s("abc");
    s.append(CEkString());
    s.append(CEkLatin1String("d\xE9"));
    s.append(CEkLatin1String());
    EXPECT_EQ(s, EkUnits({u'a', u'b', u'c', u'd', 0xE9}));
    // Source and target are the same block while it grows: five units become ten, not an endless
    // or torn copy.
    s.append(s);
    EXPECT_EQ(s.size(), 10);
    // The view points into s itself, so its units have to be read correctly even if the append
    // moves the block.
    s.append(s.midRef(1, 2));
    EXPECT_EQ(s.right(2), CEkString("bc"));

    CEkString other("xyz");
    CEkString target("12");
    // appendTo returns a view of the text in its new place: the target held two units, so the view
    // starts at 2. Without a target the view is null.
    const CEkStringRef appended = other.midRef(1).appendTo(&target);
    EXPECT_EQ(target, CEkString("12yz"));
    EXPECT_EQ(appended.position(), 2);
    EXPECT_TRUE(appended == CEkString("yz"));
    EXPECT_TRUE(other.midRef(1).appendTo(nullptr).isNull());

    // Inserting past the end fills the gap with spaces: position 5 in a three-unit text adds two
    // before "xy". For these overloads a negative position leaves the text alone, while the
    // single-character overload further down counts it from the end.
    struct Case {
        const char* start;
        int position;
        const char* inserted;
        const char* result;
    } inserts[] = {
        {"abc", 5, "xy", "abc  xy"},
        {"abc", 1, "xy", "axybc"},
        {"abc", -1, "xy", "abc"},
        {"abc", 0, "", "abc"},
    };
    for (const Case& c : inserts) {
        CEkString t(c.start);
        t.insert(c.position, CEkString(c.inserted));
        EXPECT_EQ(t, CEkString(c.result));
        CEkString l(c.start);
        l.insert(c.position, CEkLatin1String(c.inserted));
        EXPECT_EQ(l, CEkString(c.result));
    }
    CEkString self("abcdef");
    // The source "def" lies in the part that has to move right by three. If "cdef" were shifted
    // first and the source read afterwards, offset 5 would hold 'c' instead of 'f'.
    self.insert(2, self.constData() + 3, 3); // units from its own block
    EXPECT_EQ(self, CEkString("abdefcdef"));
    CEkString ch("abc");
    // -1 counts from the end, 3 - 1 = 2, so X lands before 'c'. -9 still lies before the start
    // after that step, and nothing is inserted.
    ch.insert(-1, CEkChar('X'));
    EXPECT_EQ(ch, CEkString("abXc"));
    ch.insert(-9, CEkChar('Y'));
    EXPECT_EQ(ch, CEkString("abXc"));

    // Negative positions count from the end and the count is cut at the end: {-1, 2} starts at 2
    // and removes the one unit left there. A start at the size, or before the first unit as with
    // -4, removes nothing.
    struct RemoveCase {
        int position, count;
        const char* result;
    } removes[] = {{-1, 2, "ab"},  {0, 1, "bc"},  {1, 100, "a"}, {3, 1, "abc"},
                   {-4, 1, "abc"}, {1, 0, "abc"}, {1, 1, "ac"}};
    for (const RemoveCase& c : removes) {
        CEkString t("abc");
        t.remove(c.position, c.count);
        EXPECT_EQ(t, CEkString(c.result)) << c.position << " " << c.count;
    }
}

TEST(EkStringEdit, ReplaceTable)
{
    // Matches don't overlap and the scan goes on behind each one, so "aaaaa" holds two "aa" and
    // keeps the last 'a'. An empty search text matches before each unit and at the end, which
    // turns "ab" into "xaxbx" and an empty text into the replacement alone.
    struct Case {
        const char* text;
        const char* before;
        const char* after;
        CaseSensitivity cs;
        const char* result;
    } cases[] = {
        {"ab", "", "x", CaseSensitive, "xaxbx"},
        {"aaaa", "aa", "b", CaseSensitive, "bb"},
        {"aaaaa", "aa", "b", CaseSensitive, "bba"},
        {"a.b.c", ".", "::", CaseSensitive, "a::b::c"},
        {"Hello hello", "HELLO", "bye", CaseInsensitive, "bye bye"},
        {"Hello hello", "HELLO", "bye", CaseSensitive, "Hello hello"},
        {"abcabc", "bc", "XY", CaseSensitive, "aXYaXY"},
        {"", "a", "b", CaseSensitive, ""},
        {"", "", "b", CaseSensitive, "b"},
        {"abc", "", "", CaseSensitive, "abc"},
    };
    for (const Case& c : cases) {
        CEkString s(c.text);
        s.replace(CEkString(c.before), CEkString(c.after), c.cs);
        EXPECT_EQ(s, CEkString(c.result)) << c.text << " " << c.before << " " << c.after;
        // Qt agrees on every case-sensitive case.
        if (c.cs == CaseSensitive && *c.before) {
            EXPECT_EQ(s.toQString(), QString(c.text).replace(c.before, c.after));
        }
        CEkString l(c.text);
        l.replace(CEkLatin1String(c.before), CEkString(c.after), c.cs);
        EXPECT_EQ(l, CEkString(c.result));
    }

    // 3000 matches that each grow by two units: 3000 + 3000 * 2 = 9000.
    CEkString run;
    run.resize(3000, CEkChar('a'));
    // Shares the block with run, so the replacement has to leave the old units untouched.
    CEkString copy = run;
    run.replace(CEkString("a"), CEkString("bcd"));
    EXPECT_EQ(run.size(), 9000);
    EXPECT_EQ(run.left(6), CEkString("bcdbcd"));
    EXPECT_EQ(run.right(3), CEkString("bcd"));
    EXPECT_EQ(copy.size(), 3000) << "the sharer keeps its text";

    // Before and after taken from the string itself, across several batches.
    CEkString self;
    for (int i = 0; i < 2100; ++i)
        self.append(CEkLatin1String("ab"));
    self.append(CEkLatin1String("Z"));
    const CEkStringRef before = self.leftRef(1);
    const CEkStringRef after = self.rightRef(1);
    // Both arguments are views into the block being rewritten, and the first 'a' is itself the
    // first match. If the search text were read again after that write, it would be 'Z' and the
    // remaining 'a' units would be missed.
    self.replace(before.unicode(), 1, after.unicode(), 1);
    EXPECT_EQ(self.left(4), CEkString("ZbZb"));
    EXPECT_EQ(self.indexOf(CEkChar('a')), -1);

    CEkString units("aAbA");
    units.replace(CEkChar('a'), CEkChar('x'), CaseInsensitive);
    EXPECT_EQ(units, CEkString("xxbx"));
    CEkString shared("abc");
    const CEkString sharer = shared;
    shared.replace(CEkChar('z'), CEkChar('y'));
    EXPECT_TRUE(shared.isSharedWith(sharer)) << "nothing to replace: no detach";
}

TEST(EkStringEdit, PartsAsCopiesAndViews)
{
    const CEkString abc("abc");
    // A negative length means the whole string, which is returned without a copy.
    EXPECT_TRUE(abc.left(-1).isSharedWith(abc));
    EXPECT_TRUE(abc.left(3).isSharedWith(abc));
    EXPECT_EQ(abc.left(2), CEkString("ab"));
    EXPECT_FALSE(abc.left(0).isNull());
    EXPECT_EQ(abc.right(1), CEkString("c"));
    EXPECT_TRUE(abc.mid(0).isSharedWith(abc));
    EXPECT_EQ(abc.mid(1, 1), CEkString("b"));
    // Positions -1 and 0 are asked for and only 0 exists, hence one unit.
    EXPECT_EQ(abc.mid(-1, 2), CEkString("a"));
    // A start equal to the size gives an empty string, one further gives a null one.
    EXPECT_TRUE(abc.mid(3).isEmpty());
    EXPECT_FALSE(abc.mid(3).isNull());
    EXPECT_TRUE(abc.mid(4).isNull());

    EXPECT_EQ(abc.leftRef(-1).size(), 3);
    EXPECT_EQ(abc.leftRef(2).toString(), CEkString("ab"));
    // The view starts at 3 - 2 = 1 in the string; a length beyond the size, as below, is cut to
    // the whole.
    EXPECT_EQ(abc.rightRef(2).position(), 1);
    EXPECT_EQ(abc.rightRef(7).size(), 3);
    EXPECT_TRUE(abc.midRef(0).toString().isSharedWith(abc));
    // mid on a view counts from the view's start, so 1 + 1 reaches 'c' at position 2 of the
    // string.
    EXPECT_EQ(abc.midRef(1).mid(1).toString(), CEkString("c"));
    EXPECT_TRUE(abc.midRef(4).isNull());
    EXPECT_TRUE(CEkStringRef().toString().isNull());
    EXPECT_FALSE(abc.midRef(3).toString().isNull());
    EXPECT_EQ(abc.midRef(1).toUtf8(), CEkByteArray("bc"));
    EXPECT_TRUE(CEkStringRef().toLatin1().isNull());
}

TEST(EkStringEdit, SplitTable)
{
    // An empty separator matches at both ends and between the units, so "abc" gives five parts
    // with the empty ones kept and three without. Splitting an empty text keeps one empty part, or
    // none when empty parts are skipped.
    struct Case {
        const char* text;
        const char* separator;
        SplitBehavior behavior;
        std::vector<CEkString> result;
    } cases[] = {
        {",a,,b,", ",", KeepEmptyParts, strings({"", "a", "", "b", ""})},
        {",a,,b,", ",", SkipEmptyParts, strings({"a", "b"})},
        {"abc", "", KeepEmptyParts, strings({"", "a", "b", "c", ""})},
        {"abc", "", SkipEmptyParts, strings({"a", "b", "c"})},
        {"", ",", KeepEmptyParts, strings({""})},
        {"", ",", SkipEmptyParts, strings({})},
        {"a::b", "::", KeepEmptyParts, strings({"a", "b"})},
        {"no separator", ";", KeepEmptyParts, strings({"no separator"})},
    };
    for (const Case& c : cases) {
        const CEkString text(c.text);
        EXPECT_EQ(parts(text.split(CEkString(c.separator), c.behavior)), c.result) << c.text;
        EXPECT_EQ(parts(text.midRef(0).split(CEkString(c.separator), c.behavior)), c.result);
        // Only one-unit separators can go through the character overloads; the empty one and "::"
        // are left out.
        if (std::strlen(c.separator) == 1) {
            EXPECT_EQ(parts(text.split(CEkChar(c.separator[0]), c.behavior)), c.result);
            EXPECT_EQ(parts(text.splitRef(CEkChar(c.separator[0]), c.behavior)), c.result);
        }
    }
    const CEkString whole("whole");
    // Without a separator in the text the only part is the whole string, and it shares the block.
    EXPECT_TRUE(whole.split(CEkChar(',')).front().isSharedWith(whole));
    const CEkStringList empty = CEkString(",").split(CEkChar(','));
    EXPECT_FALSE(empty.front().isNull());
    EXPECT_EQ(parts(CEkString("aXbxc").split(CEkChar('x'), KeepEmptyParts, CaseInsensitive)),
              strings({"a", "b", "c"}));
    const CEkString path("/a/b/c");
    const std::vector<CEkStringRef> views = path.midRef(3).split(CEkChar('/'));
    ASSERT_EQ(views.size(), 2u);
    // Positions count in the underlying string, not in the view that was split: 'c' is at 5 in
    // path, though at 2 in "b/c".
    EXPECT_EQ(views[1].position(), 5);
}

TEST(EkStringEdit, TrimSimplifyAndCaseTable)
{
    // U+2007 is a no-break space and is kept even at the ends. U+3000, U+0085 and U+00A0 do count
    // as white space, so simplified turns the inner run of two into one plain space.
    struct Case {
        CEkString text;
        CEkString trimmed;
        CEkString simplified;
    } cases[] = {
        {CEkString(" \t \n"), CEkString(""), CEkString("")},
        {CEkString("  a\t\nb  "), CEkString("a\t\nb"), CEkString("a b")},
        {CEkString("a  b"), CEkString("a  b"), CEkString("a b")},
        {EkUnits({0x2007, u'x', 0x2007}), EkUnits({0x2007, u'x', 0x2007}),
         EkUnits({0x2007, u'x', 0x2007})},
        {EkUnits({0x3000, u'x', 0x85, 0xA0, u'y', 0x3000}), EkUnits({u'x', 0x85, 0xA0, u'y'}),
         CEkString("x y")},
        {CEkString(""), CEkString(""), CEkString("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.trimmed(), c.trimmed);
        EXPECT_EQ(CEkString(c.text).trimmed(), c.trimmed);
        EXPECT_EQ(c.text.midRef(0).trimmed().toString(), c.trimmed);
        EXPECT_EQ(c.text.simplified(), c.simplified);
        // A copy still shares its block with the table row. Only after the append can the call on
        // the moved string work in place without touching c.text.
        CEkString temporary = c.text;
        temporary.append(CEkLatin1String("")); // makes its block its own
        EXPECT_EQ(std::move(temporary).simplified(), c.simplified);
    }
    const CEkString clean("clean");
    EXPECT_TRUE(clean.trimmed().isSharedWith(clean));
    // A view of nothing but blanks trims to a null view, which the comparisons in the table could
    // not tell from an empty one.
    EXPECT_TRUE(CEkString("   ").midRef(0).trimmed().isNull());

    // An unshared temporary is trimmed inside its own block.
    CEkString padded("  in place  ");
    // The '!' turns the trailing blanks into inner ones, so only the two leading ones go. As the
    // result begins at the old block address, the text has been moved down to its start.
    padded.append(CEkChar('!'));
    const CEkChar* block = padded.constData();
    const CEkString trimmed = std::move(padded).trimmed();
    EXPECT_EQ(trimmed, CEkString("in place  !"));
    EXPECT_EQ(trimmed.constData(), block);

    // Case mapping touches ASCII letters only, so 0xC0 stays, unlike in the byte array's toLower.
    EXPECT_EQ(EkUnits({0xC0, u'B', u'C'}).toLower(), EkUnits({0xC0, u'b', u'c'}));
    EXPECT_EQ(EkUnits({0xDF, u'x'}).toUpper(), EkUnits({0xDF, u'X'}));
    EXPECT_EQ(CEkString("MiXeD 123").toLower(), CEkString("mixed 123"));
    EXPECT_EQ(CEkString("MiXeD 123").toUpper(), CEkString("MIXED 123"));
    const CEkString lower("lower");
    EXPECT_TRUE(lower.toLower().isSharedWith(lower));
    const CEkString upper = lower.toUpper();
    EXPECT_EQ(lower, CEkString("lower"));
    EXPECT_EQ(upper, CEkString("LOWER"));
    EXPECT_EQ(CEkChar::toUpper(U'a'), U'A');
    // These values lie above U+10FFFF, but their low 16 bits are 'a' and the space. Cutting them
    // to 16 bits would wrongly map the first and accept the second.
    EXPECT_EQ(CEkChar::toUpper(0x110061), 0x110061u);
    EXPECT_FALSE(CEkChar::isSpace_helper(0x110020));
}
