/*
 * Checks how a task joins the results of a clip's pieces: the first result takes in the words of
 * the others and is itself handed out, and a flag keeps a second call from adding them again.
 */
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceTask.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CKSSpeechResult> resultOf(std::initializer_list<int32_t> begins)
{
    auto result = std::make_unique<CKSSpeechResult>();
    for (int32_t bg : begins) {
        SKSSpeechWord w;
        w.bg = bg;
        w.candidates.append(SKSSpeechCandidate{1.0f, "w"});
        result->words.append(w);
    }
    return result;
}

} // namespace

TEST(KSVoiceTaskTest, TheFirstResultGathersTheWordsOfTheOthersOnce)
{
    SKSVoiceTask task;
    task.results.push_back(resultOf({1, 2}));
    task.results.push_back(resultOf({}));
    task.results.push_back(resultOf({3}));
    CKSSpeechResult* merged = task.mergedResult();
    EXPECT_EQ(merged, task.results.front().get());
    EXPECT_EQ(merged->words.size(), 3);
    EXPECT_TRUE(task.merged);
    // Without the flag, the 3 would be appended again and give four words.
    EXPECT_EQ(task.mergedResult()->words.size(), 3);
}

TEST(KSVoiceTaskTest, NoResultsOrAnEmptyFirstGiveAnEmptyResult)
{
    SKSVoiceTask none;
    ASSERT_NE(none.mergedResult(), nullptr);
    EXPECT_TRUE(none.mergedResult()->words.isEmpty());

    SKSVoiceTask emptyFirst;
    emptyFirst.results.push_back(resultOf({}));
    emptyFirst.results.push_back(resultOf({4}));
    // An empty first result ends the merge: the word at 4 is not gathered, and the caller gets a
    // separate empty result.
    EXPECT_TRUE(emptyFirst.mergedResult()->words.isEmpty());
    EXPECT_NE(emptyFirst.mergedResult(), emptyFirst.results.front().get());
}
