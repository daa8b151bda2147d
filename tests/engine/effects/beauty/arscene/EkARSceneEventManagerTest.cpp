// The event table run over scripted frame timelines; a recording target
// logs every action the triggers take.
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneStatesTriggerTarget.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Trigger states are the real ones; everything else is logged as "time action".
class CRecordingTarget : public CEkARSceneStatesTriggerTarget {
public:
    void setEffectDisabled(const CEkString& name, const std::vector<int32_t>& targets, bool disabled,
                           int32_t time) override
    {
        // The call is logged before it is forwarded, so the real disabled state is still kept for
        // the triggers while the log shows the request. The emitter, animation and audio overrides
        // stop at the log.
        log(std::string(disabled ? "off " : "on ") + EkARSceneText(name) + ids(targets));
        CEkARSceneStatesTriggerTarget::setEffectDisabled(name, targets, disabled, time);
    }
    void changeAnimation(const CEkString& name, const std::vector<int32_t>& targets, const CEkString& object,
                         const CEkString& animation, int32_t offset) override
    {
        log("animate " + EkARSceneText(name) + ids(targets) + " " + EkARSceneText(object) + ":" +
            EkARSceneText(animation) + "@" + std::to_string(offset));
    }
    void switchEmitter(const CEkARSceneEffect& effect, const CEkString& emitter, bool on, int32_t target) override
    {
        log(std::string("emitter ") + (on ? "on " : "off ") + EkARSceneText(effect.name) + "/" +
            EkARSceneText(emitter) + " " + std::to_string(target));
    }
    void playAudio(const CEkString& name, int32_t loops) override
    {
        log("play " + EkARSceneText(name) + " " + std::to_string(loops));
    }
    void stopMusic(const CEkString& name) override { log("stop " + EkARSceneText(name)); }
    void resetTriggerStates() override
    {
        // Logged and forwarded as well, so a reset by the manager shows up among the actions.
        // load() clears the log after its own reset to keep that one out of the expectations.
        log("reset states");
        CEkARSceneStatesTriggerTarget::resetTriggerStates();
    }

    // The prefix is the time run() stored just before the update, so a delayed action carries the
    // time of the update that took it, not the time it was due.
    void log(const std::string& action) { actions.push_back(std::to_string(time) + " " + action); }
    static std::string ids(const std::vector<int32_t>& targets)
    {
        // A comma follows each id, the last one too: {5} reads " [5,]" and no targets read " []".
        std::string text = " [";
        for (int32_t id : targets)
            text += std::to_string(id) + ",";
        return text + "]";
    }

    std::vector<std::string> actions;
    int32_t time = 0;
};

class EkARSceneEventManagerTest : public ::testing::Test {
protected:
    void load(const std::string& events, const std::string& effects = "<effect2D name=\"fx\" source=\"a\"/>")
    {
        // The fixture keeps ownership of the parsed description, while target and manager receive
        // a plain pointer. A second load() in one test would therefore pull the old description
        // from under them until they are given the new one.
        description.reset(EkParseARScene(registry, ("<arscene>" + effects + "<eventTable>" + events +
                                                    "</eventTable></arscene>").c_str()));
        ASSERT_TRUE(description);
        // The scene is set before the reset so that the trigger states are reset with this
        // description in place.
        target.setScene(description.get());
        target.resetTriggerStates();
        target.actions.clear();
        manager.setDescription(description.get());
    }
    // Updates at each time with the frame the script gives for it.
    void run(const std::vector<int32_t>& times,
             const std::function<SEkARSceneEventFrame(int32_t)>& script = [](int32_t) { return SEkARSceneEventFrame(); })
    {
        for (int32_t t : times) {
            SEkARSceneEventFrame frame = script(t);
            // The loop's time overrides whatever the script put in the frame, so scripts fill in
            // faces and hands only. The target gets the same time before the update, because
            // actions are logged from inside it.
            frame.time = t;
            target.time = t;
            manager.update(frame);
        }
    }
    static std::vector<int32_t> range(int32_t from, int32_t to, int32_t step)
    {
        std::vector<int32_t> times;
        // The end is included when a step lands on it: range(0, 4000, 100) gives 41 times, 0 and
        // 4000 among them.
        for (int32_t t = from; t <= to; t += step)
            times.push_back(t);
        return times;
    }

    // Declaration order matters here: members are destroyed in reverse, so the manager goes before
    // the target it refers to, and the description before the registry it was parsed with.
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description;
    CRecordingTarget target;
    CEkARSceneEventManager manager{target};
};

// Due at 1000, 1500 and 2000 ms, after which the count of 3 is used up.
const char* const kTimer =
    "<event type=\"timer\" time=\"1000\" period=\"500\" count=\"3\"><trigger type=\"playSound\" target=\"s\"/></event>";

TEST_F(EkARSceneEventManagerTest, TimerFiresOncePerPeriodUpToItsCount)
{
    load(kTimer);
    run(range(0, 4000, 100));
    EXPECT_EQ(target.actions, (std::vector<std::string>{"1000 play s 0", "1500 play s 0", "2000 play s 0"}));

    manager.reset();
    target.actions.clear();
    // Starting at 1700 skips the due times 1000 and 1500. They collapse into a single firing at
    // 1700, and 2000 is still the last one: the missed firing is not made up at 2500.
    run(range(1700, 4000, 100));
    EXPECT_EQ(target.actions, (std::vector<std::string>{"1700 play s 0", "2000 play s 0"}));
}

TEST_F(EkARSceneEventManagerTest, FaceActionsFireOnThresholdCrossings)
{
    load("<event type=\"actInc\" actType=\"blink\"><trigger type=\"fxOn\" target=\"fx\"/></event>"
         "<event type=\"actDec\" actType=\"blink\"><trigger type=\"fxOff\" target=\"fx\"/></event>");
    // Indexed by the frame time. With the default threshold the steps 0.2 to 0.6 and 0.3 to 0.8
    // cross upwards and 0.7 to 0.3 crosses downwards; 0.6 to 0.7 stays above it and must fire
    // nothing.
    const float scores[] = {0.2f, 0.6f, 0.7f, 0.3f, 0.8f};
    run({0, 1, 2, 3, 4}, [&scores](int32_t t) {
        SEkARSceneEventFrame frame;
        // The face is listed without being put into presentFaces, and the score events still see
        // it.
        frame.faces.push_back({5, {scores[t]}}); // blink is detector score 0
        return frame;
    });
    // Both faces' events see face 5; the effect is global, so the ids are all faces.
    EXPECT_EQ(target.actions, (std::vector<std::string>{"1 on fx [5,]", "3 off fx [5,]", "4 on fx [5,]"}));
}

TEST_F(EkARSceneEventManagerTest, AVanishingFaceFiresOnceAndScoresZero)
{
    load("<event type=\"faceVanishing\"><trigger type=\"playSound\" target=\"bye\"/></event>"
         "<event type=\"faceEmerging\"><trigger type=\"playSound\" target=\"hi\"/></event>"
         "<event type=\"actDec\" actType=\"lipsPart\" threshold=\"0.4\"><trigger type=\"playSound\" target=\"shut\"/></event>");
    // The face is there at 0 and 10 with a lipsPart score of 0.9, and gone from 20 on. Its score
    // then counts as 0, which crosses 0.4 downwards, so "shut" fires together with "bye". At 30
    // nothing changes any more, so neither repeats.
    run({0, 10, 20, 30}, [](int32_t t) {
        SEkARSceneEventFrame frame;
        if (t < 20) {
            frame.faces.push_back({1, {0.0f, 0.9f}});
            frame.presentFaces.insert(1);
        }
        return frame;
    });
    EXPECT_EQ(target.actions, (std::vector<std::string>{"0 play hi 0", "20 play bye 0", "20 play shut 0"}));
}

TEST_F(EkARSceneEventManagerTest, MinIntervalOccurrenceAndTimeout)
{
    // The index "2,3" means first occurrence 2, then every third, counted from 0. Only starts that
    // pass minInterval are counted: 0, 1000, 2000 and so on are occurrences 0, 1, 2, so "third"
    // plays at 2000 and 5000. The timeout of 300 makes "late" due at 300, and the first update
    // after that is at 500.
    load("<event type=\"gestureOn\" gestureType=\"ok\" minInterval=\"1000\">"
         "<trigger type=\"playSound\" target=\"every\"/>"
         "<trigger type=\"playSound\" target=\"third\" index=\"2,3\"/>"
         "<trigger type=\"playSound\" target=\"late\" timeout=\"300\"/></event>");
    // The gesture starts at every even step of 500 ms and ends in between.
    run(range(0, 6000, 250), [](int32_t t) {
        SEkARSceneEventFrame frame;
        // Score 0 is "ok". It is 1 at 0, 500, 1000 and 0 at 250, 750, so each start is a fresh
        // crossing and not a held gesture.
        frame.hands.push_back({0, {(t / 250) % 2 == 0 ? 1.0f : 0.0f}});
        return frame;
    });
    // The "late" of the start at 6000 would be due at 6300, past the last update, so it is absent.
    EXPECT_EQ(target.actions, (std::vector<std::string>{
                                  "0 play every 0", "500 play late 0",     // 500: within the interval
                                  "1000 play every 0", "1500 play late 0", //
                                  "2000 play every 0", "2000 play third 0", "2500 play late 0",
                                  "3000 play every 0", "3500 play late 0", //
                                  "4000 play every 0", "4500 play late 0", //
                                  "5000 play every 0", "5000 play third 0", "5500 play late 0",
                                  "6000 play every 0"}));
}

TEST_F(EkARSceneEventManagerTest, SequenceRunsRootThenChildThenStartsOver)
{
    load("<event type=\"timer\" period=\"100\"><trigger type=\"playSound\" target=\"root\"/>"
         "<event type=\"timer\" time=\"300\"><trigger type=\"playSound\" target=\"child\"/></event></event>");
    // Once the root has fired at 100 it stays silent at 200 although its period has passed,
    // because the nested event is now awaited. The child's 300 is not counted from the root's
    // firing, which would make it 400. After the child the root has its turn again, seen at 500.
    run({100, 200, 300, 400, 500});
    EXPECT_EQ(target.actions,
              (std::vector<std::string>{"100 play root 0", "300 play child 0", "500 play root 0"}));
}

TEST_F(EkARSceneEventManagerTest, RandomPicksFollowTheSeed)
{
    load("<event type=\"faceEmerging\"><trigger type=\"fxOn\" target=\"a|b|c\"/></event>",
         "<effect3D name=\"a\" source=\"a\"/><effect3D name=\"b\" source=\"b\"/><effect3D name=\"c\" source=\"c\"/>");
    const auto frame = [](int32_t) {
        SEkARSceneEventFrame f;
        for (int32_t id : {1, 2, 3}) {
            // The faces have no action scores at all; emerging needs none.
            f.faces.push_back({id, {}});
            f.presentFaces.insert(id);
        }
        return f;
    };
    // The same seed is set before both runs, since manager.reset() is not expected to restart the
    // random sequence. Equal logs then also show that the first run leaves nothing behind in the
    // manager that shifts the picks.
    std::srand(7);
    run({0}, frame);
    const std::vector<std::string> first = target.actions;
    EXPECT_EQ(first.size(), 9u); // three emerging faces, one pick per face each
    manager.reset();
    target.actions.clear();
    std::srand(7);
    run({0}, frame);
    EXPECT_EQ(target.actions, first);
}

TEST_F(EkARSceneEventManagerTest, RepaintIsSilentAndSeekingBackStartsOver)
{
    load(kTimer);
    // Capturing starts after load(), so only messages from the updates are compared.
    EkLogCapture log;
    // The repeated 1000 is a repaint of the same time: it neither fires the timer again nor counts
    // as going backward.
    run({1000, 1000, 1100});
    EXPECT_EQ(log.text(), "");
    // 900 lies before the last time, 1100, so the trigger states are reset and the timer forgets
    // its firing; 1000 then plays a second time.
    run({900, 1000});
    EXPECT_EQ(log.text(), "AR scene time go backward!\n");
    EXPECT_EQ(target.actions,
              (std::vector<std::string>{"1000 play s 0", "900 reset states", "1000 play s 0"}));
}

} // namespace
