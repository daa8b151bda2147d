/*
 * Checks the two static steps between a recogniser's text and words on the timeline, without a
 * convertor or a session. parseRecognitionJson fills a result from one piece of JSON and tolerates
 * fields of the wrong type; convertWordTimes then turns times within a piece into timeline times.
 * Word times are steps of 10 ms, while in points are microseconds.
 */
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "tests/app/support/KSCapturedLog.h"

#include <gtest/gtest.h>

namespace {

// Null text gives a word without candidates, as the parser makes from an entry that is not an
// object.
SKSSpeechWord word(const char* text, int32_t bg, int64_t clipKey = 0)
{
    SKSSpeechWord made;
    made.bg = bg;
    made.clipKey = clipKey;
    if (text)
        made.candidates.append(SKSSpeechCandidate{0.5f, QString::fromUtf8(text)});
    return made;
}

QList<int32_t> begins(const CKSSpeechResult& result)
{
    QList<int32_t> values;
    for (const SKSSpeechWord& w : result.words)
        values.append(w.bg);
    return values;
}

} // namespace

TEST(KSVoiceIdentifyHelperWordsTest, APieceFillsTheResultInOrder)
{
    CKSSpeechResult result;
    const int64_t clipKey = (int64_t(3) << 32) + 5; // more than 32 bits of in point
    KSCapturedLog log;
    // An entry without a usable "bg" keeps the 12 read before it, and one that is not an object
    // still makes a word. "sn" is cut to a whole number: 2.7 gives 2.
    ASSERT_TRUE(CKSVoiceIdentifyHelper::parseRecognitionJson(
        R"({"sn":2.7,"ls":true,"ws":[{"bg":12,"cw":[{"w":"go","sc":0.5},{"w":"so","sc":0.25}]},)"
        R"({"cw":[{"w":"on"}]},7,{"bg":"x","cw":[3,{"w":4,"sc":"y"}]}]})",
        clipKey, &result));
    EXPECT_TRUE(log.contains("speed json parse success!"));
    EXPECT_EQ(result.sn, 2);
    EXPECT_TRUE(result.ls);
    ASSERT_EQ(result.words.size(), 4);
    EXPECT_EQ(begins(result), (QList<int32_t>{12, 12, 12, 12}));
    EXPECT_EQ(result.words[0].clipKey, clipKey);
    ASSERT_EQ(result.words[0].candidates.size(), 2);
    EXPECT_EQ(result.words[0].candidates[1].w, "so");
    EXPECT_FLOAT_EQ(result.words[0].candidates[1].sc, 0.25f);
    EXPECT_EQ(result.words[1].candidates[0].sc, 0.0f);
    EXPECT_TRUE(result.words[2].candidates.isEmpty()); // not an object
    ASSERT_EQ(result.words[3].candidates.size(), 1);    // 3 is not an object
    // A "w" that is not a string gives an empty text, not "4".
    EXPECT_EQ(result.words[3].candidates[0].w, QString());
}

TEST(KSVoiceIdentifyHelperWordsTest, TextThatIsNotAJsonObjectLeavesTheResultEmpty)
{
    // The list mixes broken text with valid JSON of the wrong kind. The object cut off after "ws"
    // shows that nothing is taken from half a text: sn stays 0.
    for (const char* text : {"", "not json", "[1,2]", R"({"sn":1,"ws":)", "null"}) {
        CKSSpeechResult result;
        EXPECT_TRUE(CKSVoiceIdentifyHelper::parseRecognitionJson(text, 1, &result)) << text;
        EXPECT_TRUE(result.words.isEmpty()) << text;
        EXPECT_EQ(result.sn, 0);
    }
}

TEST(KSVoiceIdentifyHelperWordsTest, WordsMoveByTheClipsSpeedOffsetAndInPoint)
{
    CKSSpeechResult result;
    result.words = {word("go", 100), word(nullptr, 150), word("on", 300)};
    // 10 s in point, speed 2, 750 steps of offset.
    ASSERT_TRUE(CKSVoiceIdentifyHelper::convertWordTimes(&result, 750, 2.0, 10000000.0));
    // The speed divides the word's own time but not the offset: 100 / 2 + 750 + 1000 = 1800 and
    // 300 / 2 + 750 + 1000 = 1900. The word without candidates is dropped.
    EXPECT_EQ(begins(result), (QList<int32_t>{1800, 1900}));
    EXPECT_FALSE(CKSVoiceIdentifyHelper::convertWordTimes(nullptr, 0, 1, 0));
    CKSSpeechResult empty;
    EXPECT_FALSE(CKSVoiceIdentifyHelper::convertWordTimes(&empty, 0, 1, 0));
}

TEST(KSVoiceIdentifyHelperWordsTest, AMarkWithoutTimeSitsOnThePlacedWordBeforeIt)
{
    // The mark copies the time already placed: 120, 60 and 240 for the three speeds.
    for (double speed : {1.0, 2.0, 0.5}) {
        CKSSpeechResult third;
        third.words = {word("a", 60), word("b", 120), word("。", 0)};
        ASSERT_TRUE(CKSVoiceIdentifyHelper::convertWordTimes(&third, 0, speed, 0));
        EXPECT_EQ(third.words[2].bg, third.words[1].bg) << speed;
    }
    CKSSpeechResult third;
    third.words = {word("a", 60, 9), word("b", 120, 9), word("。", 0, 9)};
    CKSVoiceIdentifyHelper::convertWordTimes(&third, 0, 1.0, 2000000.0);
    // 120 steps plus 2 s, which are 200 steps. The clip key of 9 gives way to the in point.
    EXPECT_EQ(third.words[2].bg, 320);
    EXPECT_EQ(third.words[2].clipKey, 2000000);

    // In second place the general rule holds.
    CKSSpeechResult second;
    second.words = {word("a", 120), word("。", 0)};
    CKSVoiceIdentifyHelper::convertWordTimes(&second, 5, 2.0, 1000000.0);
    // 120 / 2 + 5 + 100 = 165, while the mark's 0 gives 0 + 5 + 100 = 105 and so lands before its
    // word.
    EXPECT_EQ(begins(second), (QList<int32_t>{165, 105}));
}

TEST(KSVoiceIdentifyHelperWordsTest, ASpeedOfZeroOrBelowCountsAsOne)
{
    for (double speed : {0.0, -2.0}) {
        CKSSpeechResult result;
        result.words = {word("go", 100)};
        // A new capture for each speed, so the second message cannot be mistaken for the first.
        KSCapturedLog log;
        ASSERT_TRUE(CKSVoiceIdentifyHelper::convertWordTimes(&result, 0, speed, 0));
        EXPECT_EQ(result.words[0].bg, 100);
        EXPECT_TRUE(log.contains("taken as 1"));
    }
}
