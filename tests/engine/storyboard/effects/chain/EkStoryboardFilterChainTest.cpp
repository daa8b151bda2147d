// The storyboard filter chain with recording filters: which filters it
// makes and what it logs, and how it runs lists of parsed effects.
#include "engine/storyboard/EkStoryboardPluginCatalog.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "tests/engine/storyboard/effects/chain/EkStoryboardChainTestSupport.h"

namespace {

constexpr SEkImagePosition kRect{16, 8, 0, 0};

// One filter plug-in and one transition plug-in.
class EkTwoPluginCatalog : public IEkStoryboardPluginCatalog {
public:
    unsigned pluginCount() const override { return 2; }
    // Index 1 counts as a transition, so the chain is expected to gain a filter from index 0 and
    // nothing from index 1.
    bool isFilterPlugin(unsigned index) const override { return index == 0; }
    CEkByteArray pluginIdentifier(unsigned index) const override
    {
        return index == 0 ? CEkByteArray("com.acme.glow") : CEkByteArray("com.acme.wipe");
    }
    void definePluginParams(unsigned, SEkStoryboardEffectDesc*) const override {}
};

// Installs a catalog for a scope.
class EkInstalledCatalog {
public:
    explicit EkInstalledCatalog(const IEkStoryboardPluginCatalog* catalog)
    {
        EkInstallStoryboardPluginCatalog(catalog);
    }
    // Ends with no catalog installed, whatever was installed at construction, so these scopes must
    // not be nested. The catalog itself must outlive this object.
    ~EkInstalledCatalog() { EkInstallStoryboardPluginCatalog(nullptr); }
};

TEST_F(EkStoryboardChainTest, OneFilterPerTableTypeAndFilterPlugin)
{
    EkTwoPluginCatalog catalog;
    EkInstalledCatalog installed(&catalog);
    // Made while the catalog is installed, so its registry can hold the plug-in types; the next
    // test makes its snippets before installing and gets a registry that does not know them.
    EkStoryboardEffectSnippets withPlugins;
    EkLogCapture log;
    std::unique_ptr<CEkStoryboardFilterChain> chain(EkCreateStoryboardFilterChain(
        nullptr, withPlugins.registry(), m_countingManager,
        [this](const CEkString&, const SEkStoryboardEffectDesc* type,
               IEkVideoEffectResourceManager* manager) {
            return new EkRecordingFilter(type, manager, {}, &m_record);
        }));
    const size_t expected = EkStoryboardFilterTypeNames().size() + 1;
    EXPECT_EQ(chain->filterCount(), expected) << log.text();
    EXPECT_TRUE(chain->findFilter(CEkString("plugin:com.acme.glow")));
    EXPECT_FALSE(chain->findFilter(CEkString("plugin:com.acme.wipe"))) << "transitions skipped";
    EXPECT_TRUE(chain->findFilter(CEkString("hueColorCorrection")));
    for (const char* absent : {"edgeGlow", "vortex", "broken", "flyingDot"})
        EXPECT_FALSE(chain->findFilter(CEkString(absent))) << absent;
    EXPECT_TRUE(log.messages().empty()) << log.text();
    chain->releaseFilters();
    // Each recording filter notes its release in m_record, so equal counts mean that
    // releaseFilters reached as many filters as the chain had made.
    EXPECT_EQ(m_record.released.size(), expected);
    EXPECT_EQ(chain->filterCount(), 0u);
}

TEST_F(EkStoryboardChainTest, APluginTheRegistryDoesNotKnowIsLogged)
{
    // The snippets must come before the installed catalog: the registry then lacks both plug-ins,
    // while the chain still meets them in the catalog.
    EkStoryboardEffectSnippets builtinOnly;
    EkTwoPluginCatalog catalog;
    EkInstalledCatalog installed(&catalog);
    EkLogCapture log;
    std::unique_ptr<CEkStoryboardFilterChain> chain(EkCreateStoryboardFilterChain(
        nullptr, builtinOnly.registry(), m_countingManager,
        [this](const CEkString&, const SEkStoryboardEffectDesc* type,
               IEkVideoEffectResourceManager* manager) {
            return new EkRecordingFilter(type, manager, {}, &m_record);
        }));
    // The registry knows neither plug-in, yet a single message is expected: com.acme.wipe is
    // passed over as a transition without a complaint, and com.acme.glow is logged and left out.
    EXPECT_EQ(log.messages().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("Invalid effect name plugin:com.acme.glow")) << log.text();
    EXPECT_EQ(chain->filterCount(), EkStoryboardFilterTypeNames().size());
}

TEST_F(EkStoryboardChainTest, UnfitTypesAreLoggedOnceAndLeftOut)
{
    SEkStoryboardEffectDescRegistry& registry = m_snippets.registry();
    // Four types are spoiled in four ways: no registry entry, a category other than filter, a
    // creation that fails and an initialisation that fails. All of this has to be in place before
    // makeChain, because the chain makes its filters when it is created.
    registry.types.erase(CEkString("lut"));
    registry.find(CEkString("colorRemap"))->category = SEkStoryboardEffectDesc::SceneElement2D;
    m_behaviours["distortion"].uncreatable = true;
    m_behaviours["basicCC"].failsInit = true;
    EkLogCapture log;
    CEkStoryboardFilterChain* chain = makeChain();
    const std::vector<std::string> expected = {
        "Invalid effect name lut", "Effect colorRemap is not a filter!",
        "Failed to create effect distortion", "Failed to init effect basicCC"};
    EXPECT_EQ(log.messages().size(), expected.size()) << log.text();
    for (const std::string& line : expected)
        EXPECT_TRUE(log.contains(line)) << line << " in " << log.text();
    EXPECT_EQ(chain->filterCount(), EkStoryboardFilterTypeNames().size() - 4);
    for (const char* left : {"lut", "colorRemap", "distortion", "basicCC"})
        EXPECT_FALSE(chain->findFilter(CEkString(left))) << left;
    EXPECT_TRUE(chain->findFilter(CEkString("fastBlur")));
}

TEST_F(EkStoryboardChainTest, NoFiltersHandBackTheSameFrame)
{
    makeChain();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kRect);
    EXPECT_EQ(apply({}, input), input);
    IEkVideoFrame* out = nullptr;
    // Calls the chain function directly to leave out the cache. Although fastBlur is listed,
    // nothing is rendered or allocated and out is the input frame.
    EkApplyStoryboardFilterChain(m_chain.get(), effects({"fastBlur"}), nullptr, 0.0, 1.0f,
                                 CEkString(), input, kScene, &out);
    EXPECT_EQ(keep(out), input) << "without an instance-context cache";
    EXPECT_TRUE(m_record.renders.empty());
    EXPECT_EQ(m_counting->allocations, 0);
}

TEST_F(EkStoryboardChainTest, TwoFiltersGiveTwoTaggedIntermediateFrames)
{
    makeChain();
    // A half-float input, so that the format check below shows the outputs taking over the input's
    // format instead of a fixed 8-bit one.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, kRect);
    IEkVideoFrame* out = apply(effects({"fastBlur", "gaussianBlur"}), input);
    ASSERT_EQ(m_record.renders.size(), 2u);
    const SEkRecordedRender& first = m_record.renders[0];
    const SEkRecordedRender& second = m_record.renders[1];
    EXPECT_EQ(first.type, "fastBlur");
    EXPECT_EQ(first.input, input);
    EXPECT_EQ(second.input, first.output) << "each filter reads the previous one's output";
    EXPECT_EQ(out, second.output);
    EXPECT_NE(first.output, input);
    for (const SEkRecordedRender& render : m_record.renders) {
        EXPECT_TRUE(EkSameRect(render.inputScene, kScene)) << render.type;
        EXPECT_TRUE(EkSameRect(render.outputScene, kScene)) << render.type;
        EXPECT_EQ(render.resourceFolder, "/descriptions/a") << "set for the call";
        EXPECT_EQ(render.outputFormat, EK_PIXFMT_TEXTURE_RGBA16F);
    }
    EXPECT_EQ(m_counting->allocations, 2);
    EXPECT_TRUE(m_chain->findFilter(CEkString("fastBlur"))->getResourceFolder().isEmpty())
        << "cleared after the call";
}

TEST_F(EkStoryboardChainTest, MissingFiltersAndContextsAreSkipped)
{
    // Enters a plug-in type in the registry while this test installs no catalog, so an effect can
    // name it without a plug-in behind it.
    m_snippets.registry().insertType(new SEkStoryboardEffectDesc(
        SEkStoryboardEffectDesc::PluginKind, SEkStoryboardEffectDesc::Filter,
        CEkString("plugin:com.acme.absent")));
    makeChain();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kRect);
    EkLogCapture log;
    // The first two effects are logged and passed over without ending the list, so sharpen still
    // renders and its output is the result. A failed render, by contrast, ends the list.
    IEkVideoFrame* out = apply(effects({"edgeGlow", "plugin:com.acme.absent", "sharpen"}), input);
    EXPECT_TRUE(log.contains("Failed to find filter effect edgeGlow")) << log.text();
    EXPECT_TRUE(log.contains("Missing storyboard effect instance context!")) << log.text();
    ASSERT_EQ(m_record.renders.size(), 1u);
    EXPECT_EQ(m_record.renders[0].type, "sharpen");
    EXPECT_EQ(out, m_record.renders[0].output);
}

TEST_F(EkStoryboardChainTest, AFailureStopsTheListWithTheLastGoodFrame)
{
    m_behaviours["gaussianBlur"].failsRender = true;
    makeChain();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kRect);
    IEkVideoFrame* out = apply(effects({"fastBlur", "gaussianBlur", "dirBlur"}), input);
    // The failing gaussianBlur is recorded as well, which makes two renders; dirBlur would be the
    // third. The result is therefore renders[0], the frame from fastBlur.
    ASSERT_EQ(m_record.renders.size(), 2u) << "the third filter never runs";
    EXPECT_EQ(out, m_record.renders[0].output);
    // The folder set for the call has to be cleared on the failure path too.
    EXPECT_TRUE(m_chain->findFilter(CEkString("gaussianBlur"))->getResourceFolder().isEmpty());
}

TEST_F(EkStoryboardChainTest, MismatchingGeometryStopsTheList)
{
    makeChain();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kRect);
    // With 2, the frame for fastBlur still fits and the one for gaussianBlur does not. The
    // mismatch is found before gaussianBlur renders, so a single render is recorded, where a
    // failing render would leave two.
    m_offCentre->shiftFrom = 2;
    EkLogCapture log;
    IEkVideoFrame* out = apply(effects({"fastBlur", "gaussianBlur", "dirBlur"}), input);
    EXPECT_TRUE(log.contains("Input/Output image position mismatch!")) << log.text();
    ASSERT_EQ(m_record.renders.size(), 1u);
    EXPECT_EQ(out, m_record.renders[0].output);
}

TEST_F(EkStoryboardChainTest, IdentityFiltersCostNoFrame)
{
    m_behaviours["fastBlur"].identity = true;
    m_behaviours["sharpen"].identity = true;
    makeChain();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kRect);
    EXPECT_EQ(apply(effects({"fastBlur", "sharpen"}), input), input);
    // Both filters are asked in list order, and the allocation count of 0 shows that no output
    // frame is made for a filter that turns out to be an identity.
    EXPECT_EQ(m_record.identityTests, (std::vector<std::string>{"fastBlur", "sharpen"}));
    EXPECT_TRUE(m_record.renders.empty());
    EXPECT_EQ(m_counting->allocations, 0);
    EXPECT_TRUE(m_chain->findFilter(CEkString("fastBlur"))->getResourceFolder().isEmpty());
}

TEST_F(EkStoryboardChainTest, BlendingModesMapToThemselves)
{
    makeChain();
    EkLogCapture log;
    for (int32_t mode = 0; mode <= 18; ++mode)
        EXPECT_EQ(m_chain->mapBlendingMode(mode), mode);
    EXPECT_TRUE(log.messages().empty()) << log.text();
    // 19 and -1 lie just outside the valid range of 0 to 18. Both fall back to 0, which is also a
    // valid mode, so the message is what tells the two cases apart.
    for (const int32_t bad : {19, -1}) {
        EXPECT_EQ(m_chain->mapBlendingMode(bad), 0);
        EXPECT_TRUE(log.contains("Invalid storyboard blending mode " + std::to_string(bad)))
            << log.text();
    }
}

} // namespace
