/*
 * Tests compound captions, groups of text items with one style file per item, through the video
 * track that holds them. The fixture writes a package folder, registers the package in the project
 * context under its id and then asks the track for a caption, so a package has to be registered
 * before its caption is added. The tests read the result back from the item descriptions, the
 * boxes and vertices, and the values on each item's effect instance. The fixture owns the packages
 * and one reference per caption for the whole test, also after a caption was removed from its
 * track.
 */
#include "engine/project/captions/EkProjTrackCompoundCaption.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A compound caption package over a folder the test writes: "style0.xml",
// "style1.xml", ... with aspect-ratio variants when written.
class EkTestCompoundCaptionPackage : public IEkCompoundCaptionAssetPackage {
public:
    // One entry per caption item. The entries alone decide captionCount(), whatever files were
    // written, so a package can announce three items and have only two style files on disk.
    struct Item {
        std::string placeholder;
        int32_t renderOrder;
    };
    // The status is handed to the file helper, which also owns the folder, so status() and
    // directory() both answer from there.
    EkTestCompoundCaptionPackage(std::filesystem::path folder, int32_t status,
                                 std::vector<Item> items, std::string frameBounding)
        : files(std::move(folder), status), m_items(std::move(items)),
          m_frameBounding(std::move(frameBounding))
    {
    }
    int32_t status() const override { return files.status(); }
    CEkString directory() const override { return files.folder(); }
    int captionCount() const override { return int(m_items.size()); }
    CEkString captionStyleFilePath(int index, uint32_t flag) const override
    {
        // The flag picks the aspect-ratio variant of the file; the index is not checked here, so a
        // path is asked for even when no such file was written.
        return files.variantPath("style" + std::to_string(index), flag);
    }
    CEkString placeholderText(int index) const override
    {
        // The range check comes before the cast to size_t, since -1 would turn into a huge index.
        return index >= 0 && index < captionCount()
                   ? CEkString(m_items[size_t(index)].placeholder.c_str())
                   : CEkString();
    }
    int32_t renderOrder(int index) const override
    {
        // Answers 0 out of range, which is also the real render order of the subtitle item, so the
        // value alone doesn't tell a bad index.
        return index >= 0 && index < captionCount() ? m_items[size_t(index)].renderOrder : 0;
    }
    CEkString frameBounding() const override { return CEkString(m_frameBounding.c_str()); }

    // Public so that the fixture can write the style files into the folder after construction.
    EkTestPackage files;

private:
    std::vector<Item> m_items;
    std::string m_frameBounding;
};

// The three items of the packages: a title, a subtitle and a tag, drawn in
// the render orders 2, 0, 1.
const char* const kItemPlaces[] = {"posX=\"-200\" posY=\"100\"", "posX=\"0\" posY=\"-100\"",
                                   "posX=\"200\" posY=\"0\""};

class EkCompoundCaptionTest : public EkCaptionFixture {
protected:
    // The captions are released before the base fixture tears down, while the packages, being
    // members, outlive both steps and go with the fixture object.
    void TearDown() override
    {
        for (CEkProjTrackCompoundCaption* caption : m_captions)
            caption->release();
        EkCaptionFixture::TearDown();
    }

    // Items in the sans family, in the serif family for 9:16; the scene
    // attributes go on the storyboard element.
    EkTestCompoundCaptionPackage* addPackage(const std::string& id,
                                             const std::string& frameBounding = "",
                                             int32_t status = 2, int itemFiles = 3,
                                             const std::string& scene = "sceneWidth=\"1280\" "
                                                                        "sceneHeight=\"720\"",
                                             const std::string& itemBody = "")
    {
        // The texts differ from the source "style" written into the files below, so a test can
        // tell that the placeholder of the package replaced the text of the file.
        auto package = std::make_unique<EkTestCompoundCaptionPackage>(
            packageFolder(id), status,
            std::vector<EkTestCompoundCaptionPackage::Item>{
                {"Title", 2}, {"Subtitle", 0}, {"Tag", 1}},
            frameBounding);
        // Passing fewer than three itemFiles leaves the last items without a file, while the
        // package still announces three. More than three would read past kItemPlaces.
        for (int i = 0; i < itemFiles; ++i) {
            const std::string common =
                std::string(kItemPlaces[i]) + " height=\"40\" color=\"1,0,0,1\" source=\"style\"";
            package->files.write(
                "style" + std::to_string(i), "",
                EkCaptionDescription("fontFamily=\"DejaVu Sans\" " + common, itemBody, scene));
            package->files.write(
                "style" + std::to_string(i), "9v16",
                EkCaptionDescription("fontFamily=\"DejaVu Serif\" " + common, itemBody, scene));
        }
        // The context gets a plain pointer and m_packages keeps the ownership. Moving the
        // unique_ptr doesn't move the package, so the registered address stays good when the
        // vector grows.
        context.compoundCaptionPackages[id] = package.get();
        m_packages.push_back(std::move(package));
        return m_packages.back().get();
    }
    CEkProjTrackCompoundCaption* addCompound(const std::string& id, int64_t in = 0,
                                             int64_t duration = 3 * S)
    {
        CEkProjTrackCompoundCaption* caption = nullptr;
        // Only a successful call puts the caption on the release list. On a refusal the pointer
        // stays null and is returned as it is, which the tests of refused packages rely on.
        if (videoTrack->addCompoundCaption(in, duration, CEkString(id.c_str()), &caption))
            m_captions.push_back(caption);
        return caption;
    }
    static CEkString itemDescription(const CEkProjTrackCompoundCaption* caption, int index)
    {
        return caption->getItem(index)->description();
    }
    // The filter id is what the track uses to name an item in the engine description, so it links
    // an item to the output of buildEngineTrack().
    static int64_t itemId(const CEkProjTrackCompoundCaption* caption, int index)
    {
        return caption->getItem(index)->instance->getFilterId();
    }

private:
    std::vector<CEkProjTrackCompoundCaption*> m_captions;
    std::vector<std::unique_ptr<EkTestCompoundCaptionPackage>> m_packages;
};

} // namespace

TEST_F(EkCompoundCaptionTest, ItemsLoadFromTheStyleFiles)
{
    const EkTestCompoundCaptionPackage* package = addPackage("trio");
    // Starting at S instead of 0 shows that the clip duration is the length of the caption and not
    // its out point: 3 * S gives "3000", where the out point 4 * S would give "4000".
    CEkProjTrackCompoundCaption* caption = addCompound("trio", S, 3 * S);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getCaptionCount(), 3);
    const char* const texts[] = {"Title", "Subtitle", "Tag"};
    for (int i = 0; i < 3; ++i) {
        const SEkCompoundCaptionItem* item = caption->getItem(i);
        EXPECT_EQ(EkStd(caption->getText(i)), texts[i]);
        EXPECT_EQ(EkStd(caption->getFontFamily(i)), "DejaVu Sans");
        EXPECT_EQ(EkXmlAttribute(item->description(), "textTrack", "source"), texts[i]);
        EXPECT_EQ(EkXmlAttribute(item->description(), "textTrack", "clipDuration"), "3000");
        EXPECT_TRUE(item->instance->getBooleanVal("Is Caption"));
        EXPECT_EQ(EkStd(item->instance->getStringVal("Resource Dir")), EkStd(package->directory()));
        // A box with some width shows that the text was really laid out, without fixing font
        // metrics that differ between machines.
        EXPECT_GT(item->textBox.right, item->textBox.left);
    }
    EXPECT_EQ(caption->getItem(0)->renderOrder, 2);
    // Each item needs its own filter id, or the engine description could not tell the items apart.
    EXPECT_NE(itemId(caption, 0), itemId(caption, 1));
    EXPECT_EQ(caption->objectType(), 19);
}

TEST_F(EkCompoundCaptionTest, RetimingFollowsTheInAndOutPoints)
{
    addPackage("trio");
    CEkProjTrackCompoundCaption* caption = addCompound("trio", S, 3 * S);
    ASSERT_NE(caption, nullptr);
    // The caption runs from S to 4 * S at first. Moving the out point to 6 * S leaves 5 * S,
    // written as "5000"; moving the in point to 2 * S then leaves 4 * S, written as "4000". A
    // different item is read each time, since the new duration has to reach the whole group.
    caption->changeOutPoint(6 * S);
    EXPECT_EQ(EkXmlAttribute(itemDescription(caption, 2), "textTrack", "clipDuration"), "5000");
    caption->changeInPoint(2 * S);
    EXPECT_EQ(EkXmlAttribute(itemDescription(caption, 1), "textTrack", "clipDuration"), "4000");
}

TEST_F(EkCompoundCaptionTest, ItemsAreDescribedToTheEngineInRenderOrder)
{
    addPackage("trio");
    CEkProjTrackCompoundCaption* caption = addCompound("trio", S, 3 * S);
    ASSERT_NE(caption, nullptr);
    std::vector<int64_t> ids;
    videoTrack->buildEngineTrack(&ids);
    // The render orders 2, 0, 1 belong to the items 0, 1, 2. Sorted by render order that gives
    // item 1, then item 2, then item 0, so the item drawn last lies on top.
    EXPECT_EQ(ids,
              (std::vector<int64_t>{itemId(caption, 1), itemId(caption, 2), itemId(caption, 0)}));
    SEkTrackFilterInfo info;
    ASSERT_TRUE(videoTrack->getTrackFilterInfo(itemId(caption, 2), &info));
    EXPECT_TRUE(info.caption);
    EXPECT_FALSE(info.animatedSticker);
    EXPECT_EQ(info.inPoint, S);
    EXPECT_EQ(info.outPoint, 4 * S);
    EXPECT_EQ(info.instance, caption->getItem(2)->instance.get());
    // The group's own instance is not drawn.
    SEkTrackFilterInfo group;
    EXPECT_FALSE(videoTrack->getTrackFilterInfo(caption->getInstance()->getFilterId(), &group));

    // The id is taken before the removal, because a removed caption has no items left to ask.
    const int64_t drawn = itemId(caption, 2);
    videoTrack->removeCompoundCaption(caption);
    // Cleared by hand so that ids left from the first build can't be taken for output of the
    // second.
    ids.clear();
    videoTrack->buildEngineTrack(&ids);
    EXPECT_TRUE(ids.empty());
    SEkTrackFilterInfo gone;
    EXPECT_FALSE(videoTrack->getTrackFilterInfo(drawn, &gone));
}

TEST_F(EkCompoundCaptionTest, AspectChangeKeepsTheUsersFontAndText)
{
    addPackage("trio");
    CEkProjTrackCompoundCaption* caption = addCompound("trio");
    ASSERT_NE(caption, nullptr);
    // Item 0 gets a user font and text and item 2 a user colour, while item 1 stays untouched as
    // the control for values that must come from the new style file.
    ASSERT_TRUE(caption->setFontFamily(0, CEkString("DejaVu Sans Mono")));
    ASSERT_TRUE(caption->setText(0, CEkString("Mine")));
    ASSERT_TRUE(caption->setTextColor(2, SEkColor{0.0f, 0.0f, 1.0f, 1.0f}));
    // 720 x 1280 is 9:16, so the items are loaded again from the "9v16" files, whose family is
    // DejaVu Serif. Values set by the user have to be applied again on top of them.
    ASSERT_TRUE(timeline->changeVideoSize(720, 1280, false));
    EXPECT_EQ(EkStd(caption->getFontFamily(0)), "DejaVu Sans Mono");
    EXPECT_EQ(EkStd(caption->getText(0)), "Mine");
    EXPECT_EQ(EkXmlAttribute(itemDescription(caption, 0), "textTrack", "fontFamily"),
              "DejaVu Sans Mono");
    EXPECT_EQ(EkXmlAttribute(itemDescription(caption, 0), "textTrack", "source"), "Mine");
    EXPECT_EQ(EkStd(caption->getFontFamily(1)), "DejaVu Serif");
    EXPECT_EQ(EkStd(caption->getText(1)), "Subtitle");
    EXPECT_TRUE(caption->getTextColor(2).fuzzyEquals(SEkColor{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(caption->getTextColor(1).fuzzyEquals(SEkColor{1.0f, 0.0f, 0.0f, 1.0f}));
    // The freshly loaded description has to get the clip duration written into it again as well.
    EXPECT_EQ(EkXmlAttribute(itemDescription(caption, 1), "textTrack", "clipDuration"), "3000");
}

TEST_F(EkCompoundCaptionTest, FrameBoxIsTheUnionOfTheFramesWithoutFrameBounding)
{
    addPackage("plain");
    addPackage("framed", "cl-10:cr+10:cb-20:ct+20");
    CEkProjTrackCompoundCaption* plain = addCompound("plain");
    CEkProjTrackCompoundCaption* framed = addCompound("framed");
    ASSERT_TRUE(plain && framed);
    // The y axis points up, so the union takes the larger top and the smaller bottom, the reverse
    // of the usual screen rectangle.
    SEkRect united = plain->getItem(0)->frame;
    for (int i = 1; i < 3; ++i) {
        const SEkRect& frame = plain->getItem(i)->frame;
        united = {std::min(united.left, frame.left), std::max(united.top, frame.top),
                  std::max(united.right, frame.right), std::min(united.bottom, frame.bottom)};
    }
    const SEkRect box = plain->getCompoundBox(CEkProjCompoundCaption::FrameBox);
    EXPECT_FLOAT_EQ(box.left, united.left);
    EXPECT_FLOAT_EQ(box.top, united.top);
    EXPECT_FLOAT_EQ(box.right, united.right);
    EXPECT_FLOAT_EQ(box.bottom, united.bottom);
    // The outer items are placed at x = -200 and x = 200, so a union that took in only one of them
    // would fail here.
    EXPECT_LT(box.left, -200.0f);
    EXPECT_GT(box.right, 200.0f);

    const SEkRect text = framed->getCompoundBox(CEkProjCompoundCaption::TextBox);
    const SEkRect bounded = framed->getCompoundBox(CEkProjCompoundCaption::FrameBox);
    // Each term of the bounding string moves one edge of the compound text box: "cl-10" puts the
    // left edge 10 lower, "cb-20" the bottom edge 20 lower, and "cr+10" and "ct+20" push the other
    // two outwards.
    EXPECT_FLOAT_EQ(bounded.left, text.left - 10.0f);
    EXPECT_FLOAT_EQ(bounded.right, text.right + 10.0f);
    EXPECT_FLOAT_EQ(bounded.bottom, text.bottom - 20.0f);
    EXPECT_FLOAT_EQ(bounded.top, text.top + 20.0f);

    // Vertices of the compound box at the identity placement.
    std::vector<CEkPointF> vertices;
    framed->getCompoundBoundingVertices(CEkProjCompoundCaption::FrameBox, nullptr, &vertices);
    ASSERT_EQ(vertices.size(), 4u);
    // Vertex 0 is the top left corner and vertex 2 the bottom right one, so these two fix the
    // whole rectangle.
    EXPECT_FLOAT_EQ(vertices[0].x, bounded.left);
    EXPECT_FLOAT_EQ(vertices[0].y, bounded.top);
    EXPECT_FLOAT_EQ(vertices[2].x, bounded.right);
    EXPECT_FLOAT_EQ(vertices[2].y, bounded.bottom);
}

TEST_F(EkCompoundCaptionTest, ItemsTakeTheTextTransformOfTheirDescription)
{
    // An "out" effect must not apply: compound items have no caption window.
    addPackage("plain");
    addPackage("scaled", "", 2, 3, "sceneWidth=\"1280\" sceneHeight=\"720\"",
               "<effect name=\"transform\"><param name=\"scaleX\" value=\"2\"/></effect>"
               "<effect name=\"transform\" captionRole=\"out\"><param name=\"scaleY\" "
               "value=\"3\"/></effect>");
    // Both packages have the same text, font and place, so a difference between the vertices can
    // only come from the effects in the item body.
    CEkProjTrackCompoundCaption* plain = addCompound("plain");
    CEkProjTrackCompoundCaption* scaled = addCompound("scaled");
    ASSERT_TRUE(plain && scaled);
    std::vector<CEkPointF> before;
    std::vector<CEkPointF> after;
    plain->getCaptionBoundingVertices(0, CEkProjCompoundCaption::TextBox, nullptr, &before);
    scaled->getCaptionBoundingVertices(0, CEkProjCompoundCaption::TextBox, nullptr, &after);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(after.size(), 4u);
    // Guards the comparison below: with a width of zero, twice the width would match whether or
    // not the scale was applied.
    EXPECT_GT(before[2].x - before[0].x, 1.0f);
    EXPECT_NEAR(after[2].x - after[0].x, 2 * (before[2].x - before[0].x), 1e-3);
    EXPECT_NEAR(after[0].y - after[2].y, 3 * (before[0].y - before[2].y), 1e-3);
}

TEST_F(EkCompoundCaptionTest, OutOfRangeCallsAnswerNeutrally)
{
    addPackage("trio");
    CEkProjTrackCompoundCaption* caption = addCompound("trio");
    ASSERT_NE(caption, nullptr);
    const CEkString before = itemDescription(caption, 1);
    // Setting the text an item already has counts as success and must leave its description
    // unchanged.
    EXPECT_TRUE(caption->setText(1, CEkString("Subtitle")));
    EXPECT_EQ(EkStd(itemDescription(caption, 1)), EkStd(before));
    const SEkColor white{1.0f, 1.0f, 1.0f, 1.0f};
    // The indices just outside 0 to 2 on both sides. Setters answer false, strings come back empty
    // and the colour is white, which differs from the red of the style files.
    for (int index : {-1, 3}) {
        EXPECT_FALSE(caption->setText(index, CEkString("x")));
        EXPECT_TRUE(caption->getText(index).isEmpty());
        EXPECT_TRUE(caption->getFontFamily(index).isEmpty());
        EXPECT_FALSE(caption->setFontFamily(index, CEkString("x")));
        EXPECT_FALSE(caption->setTextColor(index, SEkColor{0, 0, 0, 1}));
        EXPECT_TRUE(caption->getTextColor(index).fuzzyEquals(white));
    }
    const std::vector<CEkPointF> origins(4, CEkPointF(0.0f, 0.0f));
    const auto isOrigins = [&](const std::vector<CEkPointF>& points) {
        return points.size() == 4 && std::all_of(points.begin(), points.end(),
                                                 [](auto p) { return p.x == 0.0f && p.y == 0.0f; });
    };
    // Starts with one stray point, so the check for four origins also proves that the old content
    // is replaced and not added to.
    std::vector<CEkPointF> vertices{CEkPointF(5, 5)};
    caption->getCaptionBoundingVertices(3, 0, nullptr, &vertices);
    EXPECT_TRUE(isOrigins(vertices));
    caption->getCaptionBoundingVertices(0, 4, nullptr, &vertices);
    EXPECT_TRUE(isOrigins(vertices));
    caption->getCompoundBoundingVertices(-1, nullptr, &vertices);
    EXPECT_TRUE(isOrigins(vertices));
    // The counter-check with a valid item and box type: without it a function that always gave
    // origins would pass.
    caption->getCaptionBoundingVertices(0, 0, nullptr, &vertices);
    EXPECT_FALSE(isOrigins(vertices));
}

TEST_F(EkCompoundCaptionTest, PlacementIsSharedInTimelinePixels)
{
    // A 640 x 360 scene fills the 1280 x 720 timeline at scale factor 2.
    addPackage("small", "", 2, 3, "sceneWidth=\"640\" sceneHeight=\"360\"");
    CEkProjTrackCompoundCaption* caption = addCompound("small");
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->getScaleFactor(), 2.0f);
    caption->setCaptionTranslation(CEkPointF(10, 20));
    caption->setOpacity(0.5f);
    caption->setRotationZ(30.0f);
    for (int i = 0; i < 3; ++i) {
        CEkAppFxInstance* instance = caption->getItem(i)->instance.get();
        // The setters take timeline pixels and the instances hold scene units, so the translation
        // is divided by the scale factor: 10 / 2 = 5 and 20 / 2 = 10. Opacity and rotation have no
        // length and pass through unchanged.
        EXPECT_FLOAT_EQ(float(instance->getFloatVal("Caption TransX")), 5.0f);
        EXPECT_FLOAT_EQ(float(instance->getFloatVal("Caption TransY")), 10.0f);
        EXPECT_FLOAT_EQ(float(instance->getFloatVal("Track Opacity")), 0.5f);
        EXPECT_FLOAT_EQ(float(instance->getFloatVal("Caption RotZ")), 30.0f);
    }
    // The getter multiplies back to timeline pixels and gives 10, not the stored 5. The
    // translation by 4 is in timeline pixels too, hence 14.
    EXPECT_FLOAT_EQ(caption->getCaptionTranslation().x, 10.0f);
    caption->translateCaption(CEkPointF(4, 0));
    EXPECT_FLOAT_EQ(caption->getCaptionTranslation().x, 14.0f);
    caption->scaleCaption(2.0f, CEkPointF(0, 0));
    EXPECT_FLOAT_EQ(caption->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(caption->getScaleY(), 2.0f);

    // Detached: no items, the answers of an empty group.
    videoTrack->removeCompoundCaption(caption);
    // The caption object is still valid here because the fixture holds a reference. With no item
    // left to read from, the getters fall back to fixed answers: opacity 0, scale 1 and
    // translation 0.
    EXPECT_EQ(caption->getCaptionCount(), 0);
    EXPECT_FLOAT_EQ(caption->getOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(caption->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(caption->getCaptionTranslation().x, 0.0f);
    EXPECT_FALSE(caption->setText(0, CEkString("x")));
}

TEST_F(EkCompoundCaptionTest, UnusablePackagesAreRefused)
{
    addPackage("sleeping", "", 1);
    // Announces three items with files for only two, so loading fails at the third.
    addPackage("torn", "", 2, 2);
    const struct {
        const char* id;
        int64_t in;
        const char* message;
    } cases[] = {{"nope", 0, "Invalid compound caption package id nope"},
                 {"sleeping", 0, "Compound caption package sleeping was not in an usable status!"},
                 {"torn", 0, "Failed to open caption style file: "},
                 {"torn", 10 * S, "Timeline compound caption go beyond timeline duration!"}};
    for (const auto& c : cases) {
        EkLogCapture log;
        EXPECT_EQ(addCompound(c.id, c.in), nullptr) << c.id;
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
    // A refusal must leave nothing behind: no caption on the track and no items in the engine
    // description.
    EXPECT_EQ(videoTrack->getFirstCompoundCaption(), nullptr);
    std::vector<int64_t> ids;
    videoTrack->buildEngineTrack(&ids);
    EXPECT_TRUE(ids.empty());
}
