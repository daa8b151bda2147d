/*
 * Parses small scenes and evaluates them at chosen times, checking which tracks appear and with
 * what local time, transform and opacity. A fixture holds the context and the current description:
 * load() replaces the description, and at() returns the instances for one time, with an optional
 * caption window and stretch factor. Further tests cover what evaluation builds on: the registry
 * that counts the users of shared objects, the context that parses a shared description once, and
 * the affine inverse.
 */
#include "engine/storyboard/EkStoryboardDescription.h"

#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "tests/engine/storyboard/EkStoryboardDescriptionTestSupport.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives tracks a size so that they are not dropped as empty; the outer spaces separate it from
// neighbouring attributes.
const std::string kDescriptionBox = " width='100' height='50' ";

// A description parsed once and evaluated at several times.
class EkStoryboardInstantiateTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test; the previous description is then destroyed while the
    // context lives on. Returns void because a fatal assertion requires it.
    void load(const std::string& children)
    {
        m_description = EkParseDescriptionText(m_context, EkScene(children));
        // A mistyped scene would give no instances, and tests that expect none would then pass for
        // the wrong reason.
        ASSERT_FALSE(m_description->isEmpty());
    }
    // Starts from an empty list at each call, since instantiate() delivers its result through the
    // last argument.
    SEkStoryboardInstanceList at(double time, const SEkStoryboardCaptionWindow* window = nullptr,
                                 double stretchFactor = 1.0)
    {
        SEkStoryboardInstanceList out;
        m_description->instantiate(time, window, 1.0f, stretchFactor, nullptr, out);
        return out;
    }

    // Must stay above m_description: members are destroyed in reverse order, and the description
    // points to the context.
    CEkStoryboardParseContext m_context;
    std::unique_ptr<SEkStoryboardDescription> m_description;
};

// Attributes go inside the opening tag and params between the tags; both are inserted as they are,
// so they have to be valid XML.
std::string transformEffect(const std::string& params, const std::string& attributes = "")
{
    return "<effect name='transform' " + attributes + ">" + params + "</effect>";
}

std::string param(const char* name, const char* value)
{
    // The first piece is made a std::string because two char pointers cannot be added.
    return std::string("<param name='") + name + "' value='" + value + "'/>";
}

// The clip of 50 and the interval of 25 give a period of 75, so windows open at 100, 175 and 250.
// Each includes its start but not its end: 150 is already hidden, while 224.99 still shows at the
// local time 224.99 - 175 = 49.99.
TEST_F(EkStoryboardInstantiateTest, RepeatWindows)
{
    load("<track source='a.png' clipStart='100' clipDuration='50' repeat='1' repeatInterval='25'" +
         kDescriptionBox + "/>");
    struct SCase {
        double time;
        bool visible;
        double localTime;
    };
    const SCase cases[] = {{99.0, false, 0},      {100.0, true, 0},   {149.99, true, 49.99},
                           {150.0, false, 0},     {174.99, false, 0}, {175.0, true, 0},
                           {224.99, true, 49.99}, {250.0, true, 0}};
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.time);
        const SEkStoryboardInstanceList instances = at(item.time);
        // Fatal, since the check below would otherwise index an empty list.
        ASSERT_EQ(instances.size(), item.visible ? 1u : 0u);
        if (item.visible) {
            EXPECT_NEAR(instances[0].track->localTime, item.localTime, 1e-9);
        }
    }
}

// The factor multiplies the time: 60 * 2 = 120. The animation maps time to transX one to one, so
// the offset shows that effects run at the stretched time too. At 600 the stretched time is 1200,
// past the clip end of 1000, and the track is gone.
TEST_F(EkStoryboardInstantiateTest, StretchedTracksRunAtTheStretchedTime)
{
    load("<track source='a.png' stretch='1' clipDuration='1000'" + kDescriptionBox + ">" +
         "<effect name='transform'><animation paramName='transX'><key time='0' value='0'/>"
         "<key time='1000' value='1000'/></animation></effect></track>");
    const SEkStoryboardInstanceList instances = at(60.0, nullptr, 2.0);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_DOUBLE_EQ(instances[0].track->localTime, 120.0);
    EXPECT_FLOAT_EQ(instances[0].track->transform.dx(), 120.0f);
    EXPECT_TRUE(at(600.0, nullptr, 2.0).empty());
}

TEST_F(EkStoryboardInstantiateTest, CaptionRolesFollowTheWindow)
{
    load("<textTrack source='t' clipDuration='1000'>" +
         transformEffect(param("transX", "10"), "captionRole='in'") +
         transformEffect(param("transY", "20"), "captionRole='out'") + "</textTrack>");
    // Of a total of 1000, the in part takes the first 300 and the out part the last 200, so it
    // begins at 1000 - 200 = 800.
    const SEkStoryboardCaptionWindow window{1000.0, 300.0, 200.0};
    struct SCase {
        double time;
        const SEkStoryboardCaptionWindow* window;
        float dx, dy;
    };
    // The boundaries belong to the later part: at 300 the in effect has ended and at 800 the out
    // effect is on, with neither between them. Without a window both effects apply, whatever their
    // role.
    const SCase cases[] = {{100.0, &window, 10, 0}, {299.0, &window, 10, 0},
                           {300.0, &window, 0, 0},  {799.0, &window, 0, 0},
                           {800.0, &window, 0, 20}, {500.0, nullptr, 10, 20}};
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.time);
        const SEkStoryboardInstanceList instances = at(item.time, item.window);
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_FLOAT_EQ(instances[0].track->transform.dx(), item.dx);
        EXPECT_FLOAT_EQ(instances[0].track->transform.dy(), item.dy);
        EXPECT_NE(instances[0].track->textLayout, nullptr);
    }
}

TEST_F(EkStoryboardInstantiateTest, NearlyTransparentTracksArePrunedByBlendingMode)
{
    // The value has to lie below the pruning threshold but above zero, so that the test is about
    // nearly and not fully transparent tracks.
    const std::string faint = transformEffect(param("opacity", "0.0005"));
    struct SCase {
        const char* mode;
        bool kept;
    };
    // Two modes from either side of the rule: normal and add are dropped when faint, multiply and
    // darken stay in the list.
    for (const SCase& item : {SCase{"normal", false}, SCase{"add", false}, SCase{"multiply", true},
                              SCase{"darken", true}}) {
        SCOPED_TRACE(item.mode);
        load(std::string("<track source='a.png' blendingMode='") + item.mode + "'" +
             kDescriptionBox + ">" + faint + "</track>");
        EXPECT_EQ(at(0.0).size(), item.kept ? 1u : 0u);
    }
    // A faint caption text stays while a caption window is given.
    load("<textTrack source='t'>" + faint + "</textTrack>");
    const SEkStoryboardCaptionWindow window{1.0, 0.0, 0.0};
    EXPECT_TRUE(at(0.0).empty());
    EXPECT_EQ(at(0.0, &window).size(), 1u);
}

// Both tracks are moved equally far out of the scene. They differ only in their source and in
// captionConstraint, so it is the constraint that keeps the second one.
TEST_F(EkStoryboardInstantiateTest, TracksOutsideTheSceneArePruned)
{
    load("<track source='a.png'" + kDescriptionBox + ">" +
         transformEffect(param("transX", "10000")) +
         "</track><track source='b.png' captionConstraint='cl:cr:cb:ct'" + kDescriptionBox + ">" +
         transformEffect(param("transX", "10000")) + "</track>");
    const SEkStoryboardInstanceList instances = at(0.0);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(EkUtf8(instances[0].track->source), "b.png");
}

// Groups that only move or fade need no picture of their own, so their tracks are lifted into the
// flat list and take over the groups' opacity and transform.
TEST_F(EkStoryboardInstantiateTest, PlainGroupsDissolveIntoTheirTracks)
{
    load("<trackGroup>" + transformEffect(param("opacity", "0.5")) + "<track source='a.png'" +
         kDescriptionBox + "/><trackGroup>" + transformEffect(param("transX", "7")) +
         "<track source='b.png'" + kDescriptionBox + ">" + transformEffect(param("transY", "3")) +
         "</track></trackGroup></trackGroup>");
    const SEkStoryboardInstanceList instances = at(0.0);
    ASSERT_EQ(instances.size(), 2u);
    // Checked before the track is read, because a group instance has to be read through its group
    // member.
    ASSERT_FALSE(instances[0].isGroup());
    EXPECT_DOUBLE_EQ(instances[0].track->opacity, 0.5);
    // An effect with nothing but opacity leaves the transform as the identity.
    EXPECT_EQ(instances[0].track->transform.type(), CEkTransform::TypeNone);
    // The track's own transform comes first, then the inner group's.
    EXPECT_DOUBLE_EQ(instances[1].track->opacity, 0.5);
    // 7 comes from the inner group and 3 from the track itself, while the opacity of 0.5 reaches
    // b.png through two levels.
    EXPECT_FLOAT_EQ(instances[1].track->transform.dx(), 7.0f);
    EXPECT_FLOAT_EQ(instances[1].track->transform.dy(), 3.0f);
}

TEST_F(EkStoryboardInstantiateTest, GroupsThatDrawStayGroups)
{
    struct SCase {
        const char* title;
        std::string group;
    };
    // Three reasons against dissolving a group: a filter on the group, an alpha pattern on the
    // group, and children that disagree about anti-aliasing. Each case has just one of them, so a
    // failure points to the rule.
    const SCase cases[] = {
        {"filter", "<trackGroup><effect name='gaussianBlur'/><track source='a.png'" +
                       kDescriptionBox + "/></trackGroup>"},
        {"alpha pattern", "<trackGroup><effect name='alphaPattern'/><track source='a.png'" +
                              kDescriptionBox + "/></trackGroup>"},
        {"mixed anti-aliasing", "<trackGroup><track source='a.png'" + kDescriptionBox +
                                    "/><track source='b.png' disableAntiAliasing='1'" +
                                    kDescriptionBox + "/></trackGroup>"},
    };
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.title);
        load(item.group);
        const SEkStoryboardInstanceList instances = at(0.0);
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_TRUE(instances[0].isGroup());
    }
}

// Effects go into separate lists by type, and a group has room for a single alpha pattern. The
// second one is reported and the first stays.
TEST_F(EkStoryboardInstantiateTest, EffectsAreFiledByType)
{
    EkLogCapture log;
    load("<trackGroup><effect name='alphaPattern'/><effect name='alphaPattern'/>"
         "<track source='a.png'" +
         kDescriptionBox +
         "><effect name='alphaPattern'><param name='source' "
         "value='mask.png'/></effect><effect name='camera'/><effect name='mosaic'/></track>"
         "</trackGroup>");
    const SEkStoryboardTrackGroup& group = *m_description->entries.at(0).group;
    EXPECT_TRUE(group.alphaPattern);
    EXPECT_TRUE(log.contains("You can't have more than one effect alphaPattern"));
    const SEkStoryboardTrack& track = *group.children.at(0).track;
    EXPECT_EQ(track.effects[SEkStoryboardTrack::AlphaPatterns].size(), 1u);
    EXPECT_EQ(track.effects[SEkStoryboardTrack::Filters].size(), 1u);
    EXPECT_TRUE(log.contains("Invalid effect name camera")); // a 3D type
    // An image named in an effect's param is listed for loading like the source of a track.
    EXPECT_EQ(m_description->imageSources.count(CEkString("mask.png")), 1u);
    const SEkStoryboardInstanceList instances = at(0.0);
    ASSERT_EQ(instances.size(), 1u);
    // The group's alpha pattern keeps it from dissolving, so the track has to be reached through
    // the group's children.
    const SEkStoryboardTrackInstance& instance = *instances[0].group->children.at(0).track;
    EXPECT_EQ(EkUtf8(instance.alpha.alphaSource), "mask.png");
    EXPECT_EQ(instance.filters.size(), 1u);
}

TEST_F(EkStoryboardInstantiateTest, WipeTracksAndCafSources)
{
    m_description = EkParseDescriptionText(
        m_context,
        EkScene("<track source='a.caf' cafLoopMode='repeat'" + kDescriptionBox +
                "/><trackGroup>"
                "<track source='b.CAF'" +
                kDescriptionBox + "/></trackGroup><wipeSrcTrack>" +
                transformEffect(param("transX", "4") + param("opacity", "0.5")) +
                transformEffect(param("scaleX", "2") + param("opacity", "0.5")) +
                "</wipeSrcTrack>"),
        EkStoryboardWipeFlag);
    // The collection descends into groups and follows document order, so b.CAF comes second.
    std::vector<SEkStoryboardCafSourceInfo> cafs;
    m_description->collectCafSources(cafs);
    ASSERT_EQ(cafs.size(), 2u);
    EXPECT_EQ(EkUtf8(cafs[0].source), "a.caf");
    EXPECT_EQ(cafs[0].cafLoopMode, 1);
    EXPECT_EQ(EkUtf8(cafs[1].source), "b.CAF");
    // The returned object belongs to the caller, and the unique_ptr frees it.
    const std::unique_ptr<SEkStoryboardTrackInstance> source(
        m_description->instantiateWipeSource(0.0, nullptr));
    ASSERT_TRUE(source);
    // The opacities of the two effects multiply: 0.5 * 0.5 = 0.25.
    EXPECT_DOUBLE_EQ(source->opacity, 0.25);
    // Translated by 4, then scaled by 2 about the origin.
    EXPECT_FLOAT_EQ(source->transform.map(CEkPointF(1.0f, 0.0f)).x, 10.0f);
    // The document has no wipeDstTrack, and that is answered with null.
    EXPECT_EQ(m_description->instantiateWipeDestination(0.0, nullptr), nullptr);
}

// Counts how many of its kind are alive.
struct SCounted {
    // The counter belongs to the test and must outlive the object. Objects are handed on by
    // pointer; a copy would lower the count without having raised it.
    explicit SCounted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~SCounted() { --*m_alive; }
    int* m_alive;
};

// Follows objects through adding, acquiring and putting back. The alive count shows when the
// registry really deletes, and the log shows which misuse it noticed.
TEST(EkStoryboardObjectRegistry, MessagesAndUseCounts)
{
    int alive = 0;
    EkLogCapture log;
    {
        // The inner scope ends the registry before the final checks, so what its destructor logs
        // and frees can be tested.
        CEkStoryboardObjectRegistry<SCounted> registry;
        const CEkString key("a.xml");
        auto* first = new SCounted(&alive);
        EXPECT_TRUE(registry.add(key, first));
        EXPECT_EQ(registry.acquire(key), first);
        // Adding counts as the first use and acquiring as the second.
        EXPECT_EQ(registry.useCount(key), 2);
        EXPECT_EQ(registry.acquire(CEkString("other")), nullptr);

        // Lives on the stack on purpose: a refused add leaves the object with its caller, and a
        // registry that kept it would later delete stack memory.
        SCounted second(&alive);
        EXPECT_FALSE(registry.add(key, &second));
        EXPECT_TRUE(log.contains("Try to add an object whose key already existed!"));
        // An object may be registered under one key only, even if the second key is free.
        EXPECT_FALSE(registry.add(CEkString("b.xml"), first));
        EXPECT_TRUE(log.contains("Try to add an object which already existed!"));
        EXPECT_FALSE(registry.add(key, nullptr));
        EXPECT_TRUE(log.contains("Try to add a null object!"));

        // Two uses need two puts; the second one removes the entry and deletes the object.
        registry.put(first);
        registry.put(first);
        EXPECT_EQ(alive, 1); // only the stack object
        EXPECT_EQ(registry.size(), 0);
        log.clear();
        // The object is gone by now, so just its address is passed, to see an unknown pointer
        // reported. The log was cleared so that the message can only stem from this call.
        registry.put(first);
        EXPECT_TRUE(log.contains("Invalid object!!!"));
        registry.put(nullptr);
        EXPECT_TRUE(log.contains("Try to put null object!!!"));

        // A refused add hands over the registered object and frees the new one.
        auto* registered = new SCounted(&alive);
        // With a free key the object is registered and comes back itself, with a use count of 1.
        ASSERT_EQ(registry.addOrAcquire(key, registered), registered);
        auto* late = new SCounted(&alive);
        EXPECT_EQ(registry.addOrAcquire(key, late), registered);
        EXPECT_EQ(registry.useCount(key), 2);
        // The stack object and the registered one; late has already been freed.
        EXPECT_EQ(alive, 2);
        log.clear();
        // Gives back one of the two uses, so the other is still open when the registry ends and is
        // reported there.
        registry.put(registered);
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_TRUE(log.contains("1 object(s) have not been destroyed yet!!!"));
    // The object that was not put back has been deleted along with the registry.
    EXPECT_EQ(alive, 0);
}

TEST(EkStoryboardParseContext, SharedDescriptionsParseOnce)
{
    CEkStoryboardParseContext context;
    int parses = 0;
    // release() gives up ownership, so the description passes to the context's registry and is
    // freed by the last put.
    const auto parse = [&] {
        ++parses;
        return EkParseDescriptionText(context,
                                      EkScene("<track source='a.png'" + kDescriptionBox + "/>"))
            .release();
    };
    std::vector<SEkStoryboardDescription*> users;
    for (int i = 0; i < 5; ++i)
        users.push_back(context.acquireDescription(CEkString("shared.xml"), parse));
    // The first request parses and registers; the other four find the key and just raise the
    // count.
    EXPECT_EQ(parses, 1);
    EXPECT_EQ(context.descriptions.useCount(CEkString("shared.xml")), 5);
    for (SEkStoryboardDescription* user : users) {
        EXPECT_EQ(user, users[0]);
        // Each acquire is matched by one put, so the fifth empties the registry.
        context.descriptions.put(user);
    }
    EXPECT_EQ(context.descriptions.size(), 0);
}

TEST(EkStoryboardTransform, InvertedAffine)
{
    // Starts as true, so the false below shows that the call wrote the flag.
    bool invertible = true;
    // The determinant is 0, so no inverse exists. The result is a plain identity, and the offset
    // of 5 and 6 is not carried over.
    const CEkTransform singular =
        CEkTransform(0, 0, 0, 0, 0, 0, 5, 6, 1).invertedAffine(&invertible);
    EXPECT_FALSE(invertible);
    EXPECT_EQ(singular.type(), CEkTransform::TypeNone);
    EXPECT_EQ(singular.dx(), 0.0f);

    // The determinant is 2 * 3 - 1 * (-1) = 7. With shear, scale and offset together, an error in
    // one term of the inverse shifts the returned point.
    const CEkTransform placed = CEkTransform(2, 1, 0, -1, 3, 0, 5, -7, 1);
    const CEkTransform inverse = placed.invertedAffine(&invertible);
    EXPECT_TRUE(invertible);
    const CEkPointF back = inverse.map(placed.map(CEkPointF(3.0f, -2.0f)));
    // Single precision there and back leaves a small rounding error, hence the tolerance.
    EXPECT_NEAR(back.x, 3.0f, 1e-5f);
    EXPECT_NEAR(back.y, -2.0f, 1e-5f);
}

} // namespace
