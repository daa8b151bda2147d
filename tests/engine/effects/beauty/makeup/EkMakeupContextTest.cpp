// The makeup context loads the package parameters into slots through the
// instance's description cache, keeps a sub-effect context per slot and
// layer, and builds custom makeup. Files are deleted after loading to show
// that an update opened nothing.
#include "engine/effects/beauty/makeup/EkMakeupContext.h"
#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupTestHost.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupTestPackage.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

// One layer of each kind, in an order the tests rely on: they pick layers by index, 0 to 2 for
// those with a source and 3 for the highlight.
const char* const kLipXml = R"(<makeup><effect id="lip">
    <effect3D id="mesh" source="mesh.xml"/><effect2D id="paint" source="sb.xml"/>
    <distortion id="warp" source="w.xml"/><highlight id="shine"/></effect></makeup>)";
// Two part ids and one, "custom", that is no part. Its lip effect has a single layer, unlike that
// of kLipXml.
const char* const kWholeXml = R"(<makeup>
    <effect id="lip"><effect2D id="paint" source="sb.xml"/></effect>
    <effect id="eyebrow"><effect2D id="brow" source="b.xml"/></effect>
    <effect id="custom"><effect2D id="x" source="x.xml"/></effect></makeup>)";

// Members are destroyed in reverse order, so the effect context and the settings go before the
// host and the package folder that they worked with.
class EkMakeupContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The descriptor is needed only to make the two objects and is released at once; both go
        // on without the test's reference to it.
        IEkEffectDescriptor* descriptor = nullptr;
        ASSERT_TRUE(EkSucceeded(EkCreateVideoEffectDescriptor("makeup", &descriptor)));
        descriptor->CreateSettings(&settings.object);
        descriptor->CreateContext(shared, &made.object);
        descriptor->Release();
        context = dynamic_cast<CEkMakeupContext*>(made.object);
        // A fatal failure in SetUp skips the test body, so the tests can use the context
        // unchecked.
        ASSERT_TRUE(context);
    }
    void setPart(int32_t part, const CEkString& path)
    {
        // File parameters of the parts lie 100 apart. Part 0 is loaded into slot 1, because slot 0
        // belongs to the whole look.
        settings.object->SetStringVal(CEkMakeupDesc::ParamPartFile + 100 * part, path);
    }
    void update() { context->update(host, settings.object); }
    // Counts the slots that hold the description of this file; zero also means that it is no
    // longer registered.
    int32_t uses(const CEkString& id) const { return host.cache->registry.useCount(id); }
    // Null both for an empty slot and for a description without a lip effect.
    const SEkMakeupEffect* lipOf(int32_t slot) const
    {
        return context->description(slot) ? context->description(slot)->findEffect(CEkString("lip"))
                                          : nullptr;
    }

    bool shared = true;
    CEkMakeupTestHost host;
    SEkMakeupTestPackage package;
    SEkCountedHolder<IEkEffectSettings> settings;
    SEkCountedHolder<IEkEffectContext> made;
    // The same object that made holds, seen through its class. It adds no reference, so it is
    // valid only as long as made is.
    CEkMakeupContext* context = nullptr;
};

TEST_F(EkMakeupContextTest, UnchangedUpdatesLoadNothing)
{
    const CEkString lip = package.write("lip/makeup.xml", kLipXml);
    setPart(0, lip);
    update();
    ASSERT_TRUE(context->description(1));
    EXPECT_EQ(context->packageFolder(1), package.path("lip"));
    EXPECT_EQ(host.contextsMade(), 3); // 3D, 2D and distortion; no context for the highlight
    // Of the three sources only the 3D one is prepared as a scene, under its full path in the
    // package folder.
    EXPECT_EQ(host.storyboard3D->preparedScenes,
              std::vector<std::string>{package.folder + "/lip/mesh.xml"});
    EXPECT_EQ(host.storyboard3D->cachesCleared, 1);
    // Kept to compare addresses: a description loaded again would be a new object.
    const SEkMakeupDescription* loaded = context->description(1);

    package.remove("lip/makeup.xml");
    // With the file gone, an update that tried to load it again would fail and empty the slot.
    for (int i = 0; i < 3; ++i)
        update();
    EXPECT_EQ(context->description(1), loaded);
    // An update that finds the same path must not take a further use, or the description would
    // outlive its slot.
    EXPECT_EQ(uses(lip), 1);
    EXPECT_EQ(host.contextsMade(), 3);
    EXPECT_EQ(host.storyboard3D->cachesCleared, 1);
    const SEkMakeupEffect* effect = lipOf(1);
    // The first three layers still have their contexts, the highlight has none. Contexts are found
    // by slot and layer together, so the same layer asked for in slot 0 gives null.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(context->layerContext(1, effect->layers[i].get()));
    EXPECT_FALSE(context->layerContext(1, effect->layers[3].get()));
    EXPECT_FALSE(context->layerContext(0, effect->layers[0].get()));
}

TEST_F(EkMakeupContextTest, SwitchesBetweenWholeLookAndParts)
{
    const CEkString whole = package.write("whole/makeup.xml", kWholeXml);
    const CEkString lip = package.write("lip/makeup.xml", kLipXml);
    setPart(0, lip);
    update();
    ASSERT_TRUE(context->description(1));

    // The part's parameter stays set. A whole look takes precedence and empties the part slots for
    // as long as its own path is there.
    settings.object->SetStringVal(CEkMakeupDesc::ParamWholeLookFile, whole);
    update();
    EXPECT_FALSE(context->description(1));
    EXPECT_EQ(uses(lip), 0); // destroyed with its last use
    ASSERT_TRUE(context->description(0));
    // The whole look keeps its effects of non-part ids, and its lip layer a
    // context, though the lip slot emptied in the same update.
    EXPECT_TRUE(context->description(0)->findEffect(CEkString("custom")));
    EXPECT_TRUE(context->layerContext(0, lipOf(0)->layers[0].get()));

    // An empty path removes the whole look, and the part's parameter, untouched since the start,
    // counts again. Its description was destroyed in between, so the file is really read a second
    // time.
    settings.object->SetStringVal(CEkMakeupDesc::ParamWholeLookFile, CEkString());
    package.write("lip/makeup.xml", kLipXml);
    update();
    EXPECT_FALSE(context->description(0));
    EXPECT_EQ(uses(whole), 0);
    ASSERT_TRUE(context->description(1));
    EXPECT_TRUE(context->layerContext(1, lipOf(1)->layers[0].get()));
}

TEST_F(EkMakeupContextTest, OneFileInTwoSlotsHasContextsInEach)
{
    // A one-part file in the whole-look slot keeps all its effects.
    const CEkString lip = package.write("lip/makeup.xml", kLipXml);
    // Loading by hand goes round the rule that a whole look empties the parts, which update would
    // apply.
    context->loadPackage(host, 1, lip);
    context->loadPackage(host, 0, lip);
    // Both slots share one description, and each holds a use of its own.
    EXPECT_EQ(context->description(0), context->description(1));
    EXPECT_EQ(uses(lip), 2);
    // This pointer stays good after slot 0 is unloaded, because slot 1 still holds the shared
    // description.
    const SEkMakeupEffect* effect = lipOf(0);
    IEkEffectContext* first = context->layerContext(1, effect->layers[0].get());
    IEkEffectContext* second = context->layerContext(0, effect->layers[0].get());
    ASSERT_TRUE(first && second);
    // The layer is the same object in both slots, so the slot has to be part of the key.
    EXPECT_NE(first, second);

    // Unloading one slot leaves the other's contexts alone.
    context->unloadPackage(0, true);
    EXPECT_EQ(uses(lip), 1);
    EXPECT_EQ(context->layerContext(1, effect->layers[0].get()), first);
    EXPECT_FALSE(context->layerContext(0, effect->layers[0].get()));

    // A reload of the same file through the cache makes contexts again.
    context->loadPackage(host, 0, lip);
    // The description was still registered through slot 1. Contexts must be made even when the
    // load finds it there and reads no file.
    EXPECT_TRUE(context->layerContext(0, effect->layers[0].get()));
}

TEST_F(EkMakeupContextTest, FailingFilesAreRetriedAtEveryUpdate)
{
    // Only the path is formed here; the file does not exist yet.
    const CEkString lip = package.path("lip/makeup.xml");
    setPart(0, lip);
    EkLogCapture log;
    update();
    EXPECT_FALSE(context->description(1));
    // After a failure the slot keeps no id, although the parameter names a file, and the next
    // update tries again.
    EXPECT_TRUE(context->packageId(1).isEmpty());
    EXPECT_TRUE(log.contains("Failed to open makeup description file ")) << log.text();
    update();
    EXPECT_EQ(host.storyboard3D->cachesCleared, 2); // every retry counts as a change

    struct Case {
        const char* name;
        const char* xml;
    };
    // Each of these leaves slot 1 without a usable effect. The last one is well formed, but slot 1
    // takes only the lip, so its eyebrow is refused.
    const Case broken[] = {
        {"wrong root", "<warp/>"},
        {"parse error", "<makeup><effect id=\"lip\""},
        {"bad colours only",
         "<makeup><effect id=\"lip\" textureColor=\"x,y\"><effect2D/></effect></makeup>"},
        {"another part", "<makeup><effect id=\"eyebrow\"><highlight/></effect></makeup>"},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        package.write("lip/makeup.xml", c.xml);
        update();
        EXPECT_FALSE(context->description(1));
        // A failed load must leave no entry behind, or the next try would find that instead of
        // reading the file.
        EXPECT_EQ(host.cache->registry.size(), 0);
    }
    package.write("lip/makeup.xml", kLipXml);
    // The path has not changed since the first failure; the corrected file alone makes the load
    // succeed.
    update();
    EXPECT_TRUE(context->description(1));
}

TEST_F(EkMakeupContextTest, CustomMakeupMakesOneSceneContextPerPart)
{
    auto* info = new CEkMakeupEffectInfo();
    // A repeated part and an id that is no part: neither may add a scene context to the one for
    // the lip.
    for (const char* part : {"lip", "lip", "notapart"}) {
        auto entry = std::make_unique<SEkMakeupLayer>();
        entry->name = CEkString(part);
        // Kind 1 comes first, so layers[0] is the table and layers[1] and layers[2] are textured
        // ones.
        for (int32_t kind : {1, 0, 0}) {
            auto record = std::make_unique<SEkMakeupItem>();
            record->kind = kind;
            record->path = CEkString("t.png");
            entry->items.push_back(std::move(record));
        }
        info->layers().push_back(std::move(entry));
    }
    settings.object->SetArbDataVal(CEkMakeupDesc::ParamCustomInfo, info);
    // Drops the test's own reference; from here on the settings keep the object alive.
    info->release();
    update();
    update();
    ASSERT_TRUE(context->customDescription());
    // Two lip entries with two textured layers each, updated twice, still share one context.
    EXPECT_EQ(host.storyboard3D->contextsMade, 1);
    EXPECT_EQ(host.storyboard3D->preparedScenes, std::vector<std::string>{":/ar/makeup/lip.xml"});
    const SEkCustomMakeupEffect* lip = context->customDescription()->findEffect(CEkString("lip"));
    EXPECT_TRUE(context->customLayerContext(lip->layers[1].get()));
    // The table has no scene of its own and finds the context of its part.
    EXPECT_EQ(context->customLayerContext(lip->layers[0].get()),
              context->customLayerContext(lip->layers[1].get()));
    EXPECT_FALSE(context->customLayerContext(
        context->customDescription()->findEffect(CEkString("notapart"))->layers[1].get()));

    // A cleared object keeps the custom makeup of the last one.
    const SEkCustomMakeupDescription* kept = context->customDescription();
    settings.object->SetArbDataVal(CEkMakeupDesc::ParamCustomInfo, nullptr);
    update();
    EXPECT_EQ(context->customDescription(), kept);
    // Clearing the parameter was not enough; releasing the resources is what drops the custom
    // makeup.
    context->ReleaseResources();
    EXPECT_FALSE(context->customDescription());
}

TEST_F(EkMakeupContextTest, ContextsOutliveTheInstanceThatLoaded)
{
    const CEkString lip = package.write("lip/makeup.xml", kLipXml);
    setPart(0, lip);
    update();
    // A weak pointer watches the cache without keeping it alive.
    std::weak_ptr<CEkMakeupDescriptionCache> cache = host.cache;
    host.cache.reset(); // the instance and its cache go first
    // The loaded description holds its cache, since it has to sign off there when its last use
    // ends.
    EXPECT_FALSE(cache.expired());
    ASSERT_TRUE(lipOf(1));
    setPart(0, CEkString());
    // The path is empty, so this update only unloads and gets by without the host's cache.
    update();
    EXPECT_TRUE(cache.expired()); // the last description went with its cache
}

TEST_F(EkMakeupContextTest, PrivateContextsPrepareNoScene)
{
    SEkCountedHolder<IEkEffectContext> privateMade;
    IEkEffectDescriptor* descriptor = nullptr;
    EkCreateVideoEffectDescriptor("makeup", &descriptor);
    descriptor->CreateContext(false, &privateMade.object);
    descriptor->Release();
    auto* privateContext = dynamic_cast<CEkMakeupContext*>(privateMade.object);
    setPart(0, package.write("lip/makeup.xml", kLipXml));
    privateContext->update(host, settings.object);
    // The fixture's shared context is not updated in this test, so the host's counters show the
    // private one alone. It makes the same sub-effect contexts but leaves scenes and 3D caches
    // untouched.
    EXPECT_EQ(host.contextsMade(), 3);
    EXPECT_TRUE(host.storyboard3D->preparedScenes.empty());
    EXPECT_EQ(host.storyboard3D->cachesCleared, 0);
}

} // namespace
