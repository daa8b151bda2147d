#include "tools/caftool/format/EkCafRepeatPattern.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"

// Companion files of a 2,000 ms sequence: the pattern is fitted into the
// sequence; anything but three parts, or no readable string, is no pattern.
TEST(EkCafRepeatPattern, CompanionFilesOfA2000MsSequence)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        const char* json; // null: no companion file
        bool found;
        SEkCafRepeatPattern expected;
    } cases[] = {
        {"plain", R"({"repeatPattern": "500;1500;3"})", true, {500, 1500, 3}},
        {"end-before-start", R"({"repeatPattern": "200;100;2"})", true, {200, 201, 2}},
        {"doubled-separators", R"({"repeatPattern": ";;1000;;400;;3;"})", true, {1000, 1001, 3}},
        {"beyond-duration", R"({"repeatPattern": "2500;3000;1"})", true, {0, 2000, 1}},
        {"negative-and-text", R"({"repeatPattern": "-5;abc;-3"})", true, {0, 1, 0}},
        {"fractions", R"({"repeatPattern": "12.5;99.75;2"})", true, {12.5f, 99.75f, 2}},
        {"two-parts", R"({"repeatPattern": "100;200"})", false, {}},
        {"four-parts", R"({"repeatPattern": "1;2;3;4"})", false, {}},
        {"number", R"({"repeatPattern": 5})", false, {}},
        {"other-key", R"({"pattern": "1;2;3"})", false, {}},
        {"invalid-json", R"({"repeatPattern": "1;2;3")", false, {}},
        {"no-companion", nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caf = work + "/" + c.name + ".caf";
        if (c.json)
            EkWriteFile(caf + ".json", c.json);
        EkLogCapture log;
        SEkCafRepeatPattern pattern{-1, -1, -1};
        EXPECT_EQ(EkLoadCafRepeatPattern(EkStr(caf), 2000.0f, &pattern), c.found);
        EXPECT_EQ(log.text(), "");
        if (c.found) {
            EXPECT_FLOAT_EQ(pattern.start, c.expected.start);
            EXPECT_FLOAT_EQ(pattern.end, c.expected.end);
            EXPECT_FLOAT_EQ(pattern.count, c.expected.count);
        }
    }
}

// Patterns that leave nothing to repeat are refused with a warning: NaN
// parts, a sequence without duration, and a start beyond 2^24 ms where single
// precision cannot tell start + 1 from start.
TEST(EkCafRepeatPattern, EmptyPatternsAreRefused)
{
    const std::string work = EkFreshTestFolder();
    const struct {
        const char* name;
        const char* json;
        float durationMs;
    } cases[] = {
        {"nan", R"({"repeatPattern": "nan;nan;1"})", 2000},
        {"no-duration", R"({"repeatPattern": "0;100;1"})", 0},
        {"late", R"({"repeatPattern": "100000000;5;2"})", 3.0e8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caf = work + "/" + c.name + ".caf";
        EkWriteFile(caf + ".json", c.json);
        EkLogCapture log;
        SEkCafRepeatPattern pattern{-1, -1, -1};
        EXPECT_FALSE(EkLoadCafRepeatPattern(EkStr(caf), c.durationMs, &pattern));
        EXPECT_EQ(pattern.start, -1);
        EXPECT_TRUE(log.contains("Empty CAF repeat pattern")) << log.text();
    }
}

TEST(EkCafRepeatPattern, UnreadableCompanionIsAWarning)
{
    const std::string work = EkFreshTestFolder();
    // A folder in the companion's place exists but cannot be read as a file.
    std::filesystem::create_directory(work + "/seq.caf.json");
    EkLogCapture log;
    SEkCafRepeatPattern pattern;
    EXPECT_FALSE(EkLoadCafRepeatPattern(EkStr(work + "/seq.caf"), 2000.0f, &pattern));
    EXPECT_TRUE(log.contains("Failed to open CAF companion file " + work + "/seq.caf.json"))
        << log.text();
}
