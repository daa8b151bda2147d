/*
 * Pins how captionSegments turns timed words into captions: where a segment breaks, how its words
 * are joined, and which start and duration it gets. fill appends words with begins in 10 ms steps,
 * and expectSegments compares the outcome in milliseconds, so a begin of 10 appears as a start of
 * 100. A segment ends at the begin of its last word or mark, stretched to 800 ms when a pause, a
 * new clip or the end of the words follows.
 */
#include "app/player/speech/KSSpeechResult.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Words already placed on the timeline: text and begin in 10 ms steps; an
// empty optional text makes a word without candidates.
struct WordSpec {
    const char* text;
    int32_t bg;
    bool hasCandidate = true;
};

// Appends to what the result already holds, so several calls build one word list. Words share a
// clip key unless the caller passes another, and a change of key opens a new segment.
void fill(CKSSpeechResult& result, const std::vector<WordSpec>& specs, int64_t clipKey = 7)
{
    for (const WordSpec& spec : specs) {
        SKSSpeechWord word;
        word.bg = spec.bg;
        word.clipKey = clipKey;
        if (spec.hasCandidate)
            word.candidates.append(SKSSpeechCandidate{1.0f, QString::fromUtf8(spec.text)});
        result.words.append(word);
    }
}

struct ExpectedSegment {
    const char* text;
    int32_t start;
    int32_t duration;
};

void expectSegments(const CKSSpeechResult& result, const std::vector<ExpectedSegment>& expected)
{
    const QList<SKSCaptionSegment> segments = result.captionSegments();
    // A fatal failure leaves this helper but not the calling test, so later expectSegments calls
    // still run.
    ASSERT_EQ(segments.size(), int(expected.size()));
    for (int i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].text, QString::fromUtf8(expected[size_t(i)].text));
        EXPECT_EQ(segments[i].start, expected[size_t(i)].start);
        EXPECT_EQ(segments[i].duration, expected[size_t(i)].duration);
    }
}

} // namespace

TEST(KSSpeechResultTest, PunctuationIsANonEmptyTextOfMarksOnly)
{
    // The full-width question mark counts as a mark and the ASCII one does not. Text mixed with a
    // mark, such as "好。", is not punctuation either.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"，", true}, {"。", true}, {"？", true}, {",", true}, {".", true}, {"...", true},
        {"?", false}, {"", false},  {"OK", false}, {"go", false}, {"10", false},
        {"今天", false}, {"好。", false}, {"it's", false},
    };
    for (const auto& [text, mark] : cases)
        EXPECT_EQ(CKSSpeechResult::isPunctuation(QString::fromUtf8(text)), mark) << text;
    EXPECT_FALSE(CKSSpeechResult::isPunctuationCandidate(SKSSpeechCandidate{1.0f, QString()}));
    EXPECT_TRUE(CKSSpeechResult::isPunctuationCandidate(SKSSpeechCandidate{1.0f, "."}));
    EXPECT_EQ(CKSSpeechResult().maxCaptionLength, 13);
}

TEST(KSSpeechResultTest, AMarkFollowedByAPauseClosesTheSegment)
{
    CKSSpeechResult result;
    // The mark at 95 ends the first segment: (95 - 10) * 10 = 850 ms. The second spans just 300 ms
    // from 200 to 230, so it is raised to 800.
    fill(result, {{"今天", 10}, {"天气", 40}, {"很好", 70}, {"。", 95}, {"我们", 200}, {"出去", 230}});
    expectSegments(result, {{"今天天气很好。", 100, 850}, {"我们出去", 2000, 800}});
}

TEST(KSSpeechResultTest, SegmentsBreakBeforeThirteenUnitsAndAfterFourSeconds)
{
    CKSSpeechResult units;
    // 4 + 3 + 3 units, then a word of 4 would make 14.
    fill(units, {{"一二三四", 10}, {"五六七", 20}, {"八九十", 30}, {"甲乙丙丁", 40}});
    // A break in running speech leaves no gap: the first segment ends at the begin of its last
    // word, 300 ms, and the next starts there although its own word begins at 400. The 800 ms
    // minimum is not applied to the first.
    expectSegments(units, {{"一二三四五六七八九十", 100, 200}, {"甲乙丙丁", 300, 800}});

    CKSSpeechResult longSegment;
    // The word that passes four seconds still belongs to the segment: 三 begins 4.1 s after 一 and
    // is kept, and 四 opens the next.
    fill(longSegment, {{"一", 10}, {"二", 300}, {"三", 420}, {"四", 450}});
    expectSegments(longSegment, {{"一二三", 100, 4100}, {"四", 4200, 800}});
}

TEST(KSSpeechResultTest, LeadingMarksAndWordsWithoutTextAreSkipped)
{
    CKSSpeechResult result;
    // "x" has no candidate at all, while the word at 30 has one with empty text; both drop out.
    // The leading mark does not count for the start, which is 100 and not 50.
    fill(result, {{"，", 5}, {"今天", 10}, {"x", 20, false}, {"", 30}, {"好", 40}});
    expectSegments(result, {{"今天好", 100, 800}});
}

TEST(KSSpeechResultTest, LatinWordsJoinWithOneSpaceAndKeepTheQuestionMark)
{
    CKSSpeechResult result;
    fill(result, {{"go", 10}, {"on", 30}, {"?", 50}, {"ok", 60}});
    expectSegments(result, {{"go on? ok", 100, 800}});

    CKSSpeechResult sentence;
    // The pause from 60 to 200 closes the sentence at the mark. It spans 500 ms and is stretched
    // to 800, as no word follows closely.
    fill(sentence, {{"go", 10}, {"forward", 30}, {".", 60}, {"ten", 200}});
    expectSegments(sentence, {{"go forward.", 100, 800}, {"ten", 2000, 800}});
}

// Latin characters are half as wide as CJK ones: 26 of them fill a caption.
TEST(KSSpeechResultTest, LatinCaptionsHoldTwiceTheCharacters)
{
    CKSSpeechResult sentence;
    fill(sentence, {{"go", 46}, {"forward", 64}, {"ten", 117}, {"meters", 153}});
    expectSegments(sentence, {{"go forward ten meters", 460, 1070}});

    CKSSpeechResult longer;
    // Spaces count towards the width. The first five words take 23 characters, and " six" would
    // make 27, more than the 26 that fit.
    fill(longer, {{"one", 10}, {"two", 20}, {"three", 30}, {"four", 40}, {"five", 50}, {"six", 60},
                  {"seven", 70}});
    expectSegments(longer, {{"one two three four five", 100, 400}, {"six seven", 500, 800}});
}

// Without marks, a silence longer than a caption still parts the sentences:
// the word after it is shown when it is said, not through the silence.
TEST(KSSpeechResultTest, ASilenceOfFourSecondsClosesTheSegment)
{
    CKSSpeechResult twice;
    fill(twice, {{"go", 46},
                 {"forward", 64},
                 {"ten", 117},
                 {"meters", 153},
                 {"go", 846},
                 {"forward", 864},
                 {"ten", 917},
                 {"meters", 953}});
    expectSegments(twice,
                   {{"go forward ten meters", 460, 1070}, {"go forward ten meters", 8460, 1070}});

    // Exactly 4 s after the word before is silence enough.
    CKSSpeechResult single;
    fill(single, {{"一", 10}, {"二", 410}});
    expectSegments(single, {{"一", 100, 800}, {"二", 4100, 800}});
}

// The words of a clip end like the last word: at least 800 ms.
TEST(KSSpeechResultTest, EveryClipOpensItsOwnSegment)
{
    CKSSpeechResult result;
    // The words are 100 ms apart, far too close for a pause, so the clip key alone parts them. The
    // first caption runs to 900 ms and overlaps the second.
    fill(result, {{"今天", 10}}, 1);
    fill(result, {{"出去", 20}}, 2);
    expectSegments(result, {{"今天", 100, 800}, {"出去", 200, 800}});
}

TEST(KSSpeechResultTest, NoWordsGiveNoSegments)
{
    CKSSpeechResult result;
    EXPECT_TRUE(result.captionSegments().isEmpty());
    // A mark with no word before it is skipped as a leading mark, which leaves nothing to show.
    fill(result, {{"。", 10}});
    EXPECT_TRUE(result.captionSegments().isEmpty());
}
