// Makeup description files: effects and layers with their checks, and the
// exact messages of the reader.
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkCustomMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupTestPackage.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

class EkMakeupDescriptionTest : public ::testing::Test {
protected:
    // Type 0 is a whole look and keeps effects of any id; other types stand for one part. The log
    // is cleared first, so a message found afterwards comes from this load. The same file is
    // written over each time.
    std::unique_ptr<SEkMakeupDescription> load(const std::string& xml, int32_t packageType = 0)
    {
        log.clear();
        return SEkMakeupDescription::load(&cache, package.write("makeup.xml", xml), packageType);
    }
    template <class Layer>
    const Layer& layer(const SEkMakeupDescription& description, const char* effect, size_t index)
    {
        const SEkMakeupEffect* found = description.findEffect(CEkString(effect));
        EXPECT_TRUE(found);
        EXPECT_LT(index, found->layers.size());
        // A wrong index or a layer of another kind throws here, so a test cannot go on with the
        // wrong object.
        return dynamic_cast<const Layer&>(*found->layers.at(index));
    }

    SEkMakeupTestPackage package;
    // Declared in the fixture so that it outlives the descriptions, which the tests hold as
    // locals.
    CEkMakeupDescriptionCache cache;
    EkLogCapture log;
};

TEST_F(EkMakeupDescriptionTest, ReadsLayersWithTheirAttributes)
{
    const auto description = load(R"(<makeup>
        <effect id="lip" textureColor="1,0.5,0">
          <effect2D id="a" source="a.xml" regional="Yes"/>
          <effect2D id="b" source="b.xml" regional="2"/>
          <effect2D id="c" source="c.xml" regional="0"/>
          <effect2D id="d" source="d.xml"/>
          <effect2D id="e"/>
          <distortion id="w" source="w.xml" intensity="0"/>
          <distortion id="x" source="x.xml" intensity="abc"/>
          <distortion source="y.xml"/>
          <highlight/>
          <highlight id="h" intensity="0.5"><unknown><effect3D source="z"/></unknown></highlight>
          <mystery source="m.xml"/>
        </effect>
        <effect id="eyebrow" textureColor="1,,0.5,0"><highlight/></effect>
        <effect id="eyeshadow" textureColor="1,0.5"><highlight/></effect>
        <effect id="blusher"><effect2D/></effect>
        <effect id="lip"><highlight/></effect>
        <effect><highlight/></effect>
        <effect id="notapart"><highlight/></effect>
      </makeup>)");
    ASSERT_TRUE(description);
    // The path of an empty name ends with a slash, which the description's folder does not have.
    EXPECT_EQ(description->folder, package.path("").left(package.path("").size() - 1));
    // Three of the seven effects go: "blusher", whose only layer has no source, the second "lip",
    // and the one without an id. An id that is no part is kept, since this is a whole look.
    ASSERT_EQ(description->effects.size(), 4u); // lip, eyebrow, eyeshadow, notapart

    const SEkMakeupEffect& lip = *description->effects[0];
    EXPECT_EQ(lip.id, CEkString("lip"));
    EXPECT_FLOAT_EQ(lip.textureColor.green, 0.5f);
    // Three numbers leave alpha at 1.
    EXPECT_FLOAT_EQ(lip.textureColor.alpha, 1.0f);
    // Four effect2D, three distortions and two highlights. A highlight needs no source, and an
    // unknown element inside one is skipped together with its contents.
    ASSERT_EQ(lip.layers.size(), 9u); // the effect2D without source and "mystery" are dropped
    // "Yes" and any number but zero, such as 2, switch it on; "0" and a missing attribute leave it
    // off.
    EXPECT_TRUE(layer<CEkMakeupEffectLayer2D>(*description, "lip", 0).regional);
    EXPECT_TRUE(layer<CEkMakeupEffectLayer2D>(*description, "lip", 1).regional);
    EXPECT_FALSE(layer<CEkMakeupEffectLayer2D>(*description, "lip", 2).regional);
    EXPECT_FALSE(layer<CEkMakeupEffectLayer2D>(*description, "lip", 3).regional);
    const auto& zero = layer<CEkMakeupEffectLayerDistortion>(*description, "lip", 4);
    EXPECT_EQ(zero.source, CEkString("w.xml"));
    EXPECT_TRUE(zero.hasNoEffect()); // kept, skipped when drawing
    // An intensity that is no number reads as 0, while a missing one, checked next, is 1.
    EXPECT_TRUE(layer<CEkMakeupEffectLayerDistortion>(*description, "lip", 5).hasNoEffect());
    EXPECT_FLOAT_EQ(layer<CEkMakeupEffectLayerDistortion>(*description, "lip", 6).intensity, 1.0f);
    EXPECT_FLOAT_EQ(layer<CEkMakeupEffectLayerHighlight>(*description, "lip", 7).intensity, 1.0f);
    EXPECT_FLOAT_EQ(layer<CEkMakeupEffectLayerHighlight>(*description, "lip", 8).intensity, 0.5f);
    // Nine layers less the distortion and the highlight that have no id; those can be reached only
    // through the list.
    EXPECT_EQ(lip.layerIndex.size(), 7u); // the layers with an id
    EXPECT_EQ(lip.layers[0]->folder(), description->folder);

    const SEkMakeupEffect* eyebrow = description->findEffect(CEkString("eyebrow"));
    EXPECT_FLOAT_EQ(eyebrow->textureColor.red, 1.0f);
    EXPECT_FLOAT_EQ(eyebrow->textureColor.green, 0.5f);
    EXPECT_FLOAT_EQ(eyebrow->textureColor.blue, 0.0f);
    EXPECT_FLOAT_EQ(eyebrow->textureColor.alpha, 1.0f); // "1,,0.5,0" is three numbers
    // Two numbers are too few for a colour, and alpha 0 marks that there is none.
    EXPECT_FLOAT_EQ(description->findEffect(CEkString("eyeshadow"))->textureColor.alpha, 0.0f);
    EXPECT_FALSE(description->findEffect(CEkString("blusher")));

    // The first "lip" wins: the checks above found its nine layers, not the single highlight of
    // the second.
    EXPECT_TRUE(log.contains("Makeup: more than one effect has the Id: lip")) << log.text();
}

TEST_F(EkMakeupDescriptionTest, PartPackagesKeepOnlyTheirOwnPart)
{
    const auto description = load(R"(<makeup>
        <effect id="lip"><effect2D id="l" source="l.xml"/></effect>
        <effect id="eyebrow"><effect2D id="b" source="b.xml"/><effect2D id="b" source="c.xml"/></effect>
      </makeup>)",
                                  2);
    ASSERT_TRUE(description);
    ASSERT_EQ(description->effects.size(), 1u);
    // Type 2 is the eyebrow. The lip is dropped with a message, and the rest of the file is still
    // read.
    const SEkMakeupEffect& eyebrow = *description->effects[0];
    EXPECT_EQ(eyebrow.id, CEkString("eyebrow"));
    ASSERT_EQ(eyebrow.layers.size(), 2u); // both drawn, the index keeps the first
    EXPECT_EQ(eyebrow.layerIndex.at(CEkString("b")), eyebrow.layers[0].get());
    EXPECT_TRUE(log.contains("Invalid effect id: lip for package type: 2")) << log.text();
    EXPECT_TRUE(log.contains("Makeup: more than one layer has the Id: b")) << log.text();

    // No part has number 9, so every effect is refused, and a description left without effects is
    // not returned at all.
    EXPECT_FALSE(load("<makeup><effect id=\"lip\"><highlight/></effect></makeup>", 9));
    EXPECT_TRUE(log.contains("Invalid effect id: lip for package type: 9")) << log.text();
}

TEST_F(EkMakeupDescriptionTest, BadDocumentsGiveNothingOrWhatCameBeforeTheError)
{
    struct Case {
        const char* name;
        const char* xml; // null: no file
        // Zero stands for no description, as the check below counts a null result as 0.
        size_t effects;
        const char* logged;
    };
    // The root itself has to be "makeup"; one further down does not count. After a parse error
    // what was read so far is kept: the finished lip effect in one case, and in the other the
    // unfinished one with its highlight.
    const Case cases[] = {
        {"missing file", nullptr, 0, "Failed to open makeup description file "},
        {"wrong root", "<warp><effect id=\"lip\"><highlight/></effect></warp>", 0, nullptr},
        {"makeup below another root",
         "<x><makeup><effect id=\"lip\"><highlight/></effect></makeup></x>", 0, nullptr},
        {"empty", "", 0, nullptr},
        {"no effect", "<makeup/>", 0, nullptr},
        {"parse error after an effect",
         "<makeup><effect id=\"lip\"><highlight/></effect><<</makeup>", 1, nullptr},
        {"parse error inside an effect keeps its layers so far",
         "<makeup><effect id=\"lip\"><highlight/><</effect></makeup>", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Goes round the fixture's load, which would write the file, because one case needs a path
        // with nothing behind it.
        const CEkString path = c.xml ? package.write("bad.xml", c.xml) : package.path("none.xml");
        const auto description = SEkMakeupDescription::load(&cache, path, 0);
        EXPECT_EQ(description ? description->effects.size() : 0u, c.effects);
        // Null means that the case says nothing about the log, not that the log must be empty.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
        if (description) {
            EXPECT_TRUE(description->findEffect(CEkString("lip")));
        }
    }
}

TEST_F(EkMakeupDescriptionTest, SourcesOutsideThePackageAreRefused)
{
    // The last source contains ".." but stays inside once resolved, so a plain search for dots
    // would refuse too much. Relative, rooted and drive paths are all tried, whatever the
    // platform.
    const auto description = load(R"(<makeup><effect id="lip">
        <effect2D id="up" source="../other/sb.xml"/>
        <effect3D id="abs" source="/tmp/scene.xml"/>
        <distortion id="drive" source="C:\warp.xml"/>
        <effect2D id="in" source="looks/../sb.xml"/>
      </effect></makeup>)");
    ASSERT_TRUE(description);
    const SEkMakeupEffect& lip = *description->effects[0];
    // A refused source costs only its own layer; the effect and its other layers stay.
    ASSERT_EQ(lip.layers.size(), 1u);
    EXPECT_EQ(lip.layers[0]->id, CEkString("in"));
    // The message gives the source as written in the file, not the resolved path.
    for (const char* refused : {"../other/sb.xml", "/tmp/scene.xml", "C:\\warp.xml"})
        EXPECT_TRUE(log.contains(std::string("Makeup: path outside the package folder refused: ") +
                                 refused))
            << log.text();
}

TEST(EkCustomMakeupTest, BuildsEffectsFromTheHostsEntries)
{
    CEkMakeupEffectInfo info;
    // Makes one entry from a part's id and its records. Each record is copied, so the same one can
    // serve several entries.
    const auto entry = [&](const char* id, std::initializer_list<SEkMakeupItem> records) {
        auto layer = std::make_unique<SEkMakeupLayer>();
        layer->name = CEkString(id);
        layer->color = SEkColor{1, 0, 0, 1};
        layer->intensity = 0.5f;
        for (const SEkMakeupItem& record : records)
            layer->items.push_back(std::make_unique<SEkMakeupItem>(record));
        info.layers().push_back(std::move(layer));
    };
    SEkMakeupItem texture;
    // Kind 0 becomes a 3D layer with a texture.
    texture.kind = 0;
    texture.id = CEkString("t");
    texture.path = CEkString("tex.png");
    texture.extra = 7;
    SEkMakeupItem table;
    // Kind 1 becomes a table layer. It shares the id "t" with the texture, which brings the
    // message about a repeated layer, yet both layers stay.
    table.kind = 1;
    table.id = CEkString("t");
    table.path = CEkString("lut.png");
    table.intensity = 0.0f;
    SEkMakeupItem other;
    // No layer comes from this kind, and the record is passed over without failing its entry.
    other.kind = 5;
    SEkMakeupItem untextured;
    untextured.kind = 0;
    entry("lip", {texture, table, other});
    entry("eyebrow", {});
    entry("blusher", {other});
    entry("lip", {untextured});
    entry("eyeball", {untextured});

    EkLogCapture log;
    const auto custom = SEkCustomMakeupDescription::build(&info);
    // What counts is whether an entry has records, not whether they give layers: "blusher" stays
    // with an empty list, as checked below. Both "lip" entries stay too.
    ASSERT_EQ(custom->effects.size(), 4u); // "eyebrow" had no records
    const SEkCustomMakeupEffect* lip = custom->findEffect(CEkString("lip"));
    ASSERT_EQ(lip, custom->effects[0].get()); // the index keeps the first "lip"
    EXPECT_FLOAT_EQ(lip->intensity, 0.5f);
    // Three records, but kind 5 gives no layer.
    ASSERT_EQ(lip->layers.size(), 2u);
    const auto& layer3D = dynamic_cast<const CEkCustomMakeupEffectLayer3D&>(*lip->layers[0]);
    EXPECT_EQ(layer3D.texturePath, CEkString("tex.png"));
    EXPECT_EQ(layer3D.extra, 7);
    EXPECT_FALSE(layer3D.hasNoEffect());
    // Kept in the list though it draws nothing, as with the distortions of intensity 0 in
    // description files.
    EXPECT_TRUE(lip->layers[1]->hasNoEffect()); // a table at intensity 0
    EXPECT_TRUE(log.contains("Makeup: more than one layer has the Id: t")) << log.text();
    EXPECT_TRUE(custom->findEffect(CEkString("blusher"))->layers.empty());
    EXPECT_TRUE(custom->findEffect(CEkString("eyeball"))->layers[0]->hasNoEffect()); // no texture
    // No host object gives a description without effects, never null, so the result can be used
    // unchecked.
    EXPECT_TRUE(SEkCustomMakeupDescription::build(nullptr)->effects.empty());
}

} // namespace
