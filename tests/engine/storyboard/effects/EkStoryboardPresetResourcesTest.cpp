// The descriptions, pictures and models of the preset filters and
// transitions in the engine's resource trees: every fixed path and every
// aspect-ratio variant is there, parses with the engine's XML reader, has
// the structure the presets rely on and names only files that exist beside it.
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Paths are built by plain joining, so the trailing slash has to stay.
const std::string kRoot = ":/appfx/storyboard/";

// The length is passed along so that the copy doesn't stop at an embedded zero byte.
std::string resourceUtf8(const CEkString& text)
{
    const CEkByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string resourceUtf8(const CEkStringRef& text)
{
    return resourceUtf8(text.toString());
}

// Gives the raw bytes, which may be binary. A file that can't be opened and an empty one both give
// an empty string, so callers treat the two alike.
std::string readResource(const std::string& path)
{
    CEkFile file{CEkString::fromUtf8(path.c_str())};
    if (!file.open(CEkIODevice::ReadOnly))
        return std::string();
    const CEkByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool resourceExists(const std::string& path)
{
    return CEkFile::exists(CEkString::fromUtf8(path.c_str()));
}

// One element as the engine's reader delivered it.
struct SElement {
    // Names and values are stored as copies, so the tree outlives the reader it was filled from.
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<SElement> children;

    // A missing attribute and an empty one both read as an empty string, so a comparison with a
    // non-empty value also proves that the attribute is there.
    std::string attr(const std::string& key) const
    {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
    // Finds descendants at any depth in document order, leaving out the element itself. The
    // pointers lead into this tree, so it must stay alive and unchanged while they are used.
    std::vector<const SElement*> all(const std::string& elementName) const
    {
        std::vector<const SElement*> found;
        collect(elementName, &found);
        return found;
    }

private:
    // A match is added before its own descendants are searched, which keeps the document order,
    // and the search goes on inside it, so nested elements of the same name are found too.
    void collect(const std::string& elementName, std::vector<const SElement*>* found) const
    {
        for (const SElement& child : children) {
            if (child.name == elementName)
                found->push_back(&child);
            child.collect(elementName, found);
        }
    }
};

// Must be called with the reader on a start element, and returns with it on the matching end.
// Nested elements are consumed by the recursion, so the first end seen in this loop is the
// element's own: in <a><b/></a>, the end of b is taken by the inner call and the end of a by the
// outer one. Text and comments are skipped.
void readElement(CEkXmlStreamReader& reader, SElement* element)
{
    element->name = resourceUtf8(reader.name());
    for (const CEkXmlStreamAttribute& attribute : reader.attributes())
        element->attributes[resourceUtf8(attribute.name())] = resourceUtf8(attribute.value());
    // Malformed or cut-off input ends the loop here instead of spinning. The partly filled element
    // stays, and the caller finds the error in the reader.
    while (reader.readNext() != CEkXmlStreamReader::Invalid) {
        if (reader.tokenType() == CEkXmlStreamReader::EndElement)
            return;
        if (reader.tokenType() == CEkXmlStreamReader::StartElement) {
            element->children.emplace_back();
            // The pointer to the new child stays valid during the recursion, because the inner
            // call adds only to that child's own list and never to this one.
            readElement(reader, &element->children.back());
        }
    }
}

// The document's root element, read to the end with no error.
::testing::AssertionResult parseResource(const std::string& path, SElement* root)
{
    // An unreadable resource is reported as missing here, before the parser could turn it into a
    // less clear syntax error.
    const std::string text = readResource(path);
    if (text.empty())
        return ::testing::AssertionFailure() << path << " is missing";
    CEkXmlStreamReader reader{CEkByteArray(text.data(), int(text.size()))};
    // The loop goes on after the root is closed, so errors in what follows it are noticed too. The
    // empty name marks a root not yet read, so callers must pass a fresh element.
    while (!reader.atEnd()) {
        if (reader.readNext() == CEkXmlStreamReader::StartElement && root->name.empty())
            readElement(reader, root);
    }
    if (reader.error() != CEkXmlStreamReader::ErrorNone)
        return ::testing::AssertionFailure() << path << ": " << resourceUtf8(reader.errorString())
                                             << " at line " << reader.lineNumber();
    return ::testing::AssertionSuccess();
}

// The tag is the suffix of the description's file name, the size is the scene's in pixels, and the
// model is the geometry file that the 3D transitions use at that ratio.
struct SVariant {
    const char* tag;
    int width;
    int height;
    const char* model;
};

// The base description (16:9) and its six aspect-ratio variants.
const SVariant kVariants[] = {
    {"", 1280, 720, "quan.cge"},         {"1v1", 720, 720, "fangde.cge"},
    {"9v16", 720, 1280, "quan9v16.cge"}, {"4v3", 960, 720, "4v3.cge"},
    {"3v4", 720, 960, "3v4.cge"},        {"18v9", 1440, 720, "1440720.cge"},
    {"9v18", 720, 1440, "7201440.cge"},
};

// The tag goes straight after the base name: "star", "wipemask" and "9v16" end in
// transition/star/wipemask9v16.xml, and the empty tag gives wipemask.xml.
std::string variantPath(const std::string& folder, const std::string& base, const char* tag)
{
    return kRoot + "transition/" + folder + "/" + base + tag + ".xml";
}

// Looks only at direct children, so effects nested deeper don't count. The order is kept because
// effect order is part of what the tests compare.
std::vector<std::string> effectNames(const SElement& track)
{
    std::vector<std::string> names;
    for (const SElement& child : track.children) {
        if (child.name == "effect")
            names.push_back(child.attr("name"));
    }
    return names;
}

// Effects are listed in the order expected on the track. The flag tells whether a blue curve
// follows the RGB, red and green ones.
struct SFilterCase {
    const char* name;
    std::vector<std::string> effects;
    bool blueCurve;
};

TEST(EkStoryboardPresetResourcesTest, FilterDescriptionsCorrectTheInputInTheirOrder)
{
    // The order of the two corrections differs between presets and is compared exactly, so
    // swapping them in a description fails the test. Only "sweet" has no blue curve.
    const SFilterCase cases[] = {
        {"sage", {"basicCC", "colorRemap"}, true},   {"maid", {"basicCC", "colorRemap"}, true},
        {"mace", {"colorRemap", "basicCC"}, true},   {"lace", {"basicCC", "colorRemap"}, true},
        {"mall", {"colorRemap", "basicCC"}, true},   {"sap", {"basicCC", "colorRemap"}, true},
        {"sara", {"colorRemap", "basicCC"}, true},   {"pinky", {"colorRemap", "basicCC"}, true},
        {"sweet", {"colorRemap", "basicCC"}, false}, {"fresh", {"basicCC", "colorRemap"}, true},
    };
    for (const SFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        SElement root;
        ASSERT_TRUE(parseResource(kRoot + "filter/" + c.name + "/fx.xml", &root));
        EXPECT_EQ(root.name, "storyboard");
        EXPECT_EQ(root.attr("sceneWidth"), "1280");
        EXPECT_EQ(root.attr("sceneHeight"), "720");
        const std::vector<const SElement*> tracks = root.all("track");
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0]->attr("source"), ":1");
        EXPECT_EQ(tracks[0]->attr("clipStart"), "0");
        EXPECT_EQ(tracks[0]->attr("repeat"), "true");
        EXPECT_EQ(effectNames(*tracks[0]), c.effects);
        std::vector<std::string> curves;
        for (const SElement* param : root.all("param")) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "curveRed" passes, and a name with "curve" further in doesn't.
            if (param->attr("name").rfind("curve", 0) == 0)
                curves.push_back(param->attr("name"));
        }
        std::vector<std::string> expected = {"curveRGB", "curveRed", "curveGreen"};
        if (c.blueCurve)
            expected.push_back("curveBlue");
        // Compares the whole list, so an extra, missing, repeated or reordered curve parameter
        // fails.
        EXPECT_EQ(curves, expected);
    }
}

TEST(EkStoryboardPresetResourcesTest, FreshOnlyLowersTheContrast)
{
    SElement root;
    ASSERT_TRUE(parseResource(kRoot + "filter/fresh/fx.xml", &root));
    const SElement* basicCC = nullptr;
    // Keeps the last matching effect, or null when there is none, which the assertion below stops
    // on before the pointer is used.
    for (const SElement* effect : root.all("effect"))
        basicCC = effect->attr("name") == "basicCC" ? effect : basicCC;
    ASSERT_NE(basicCC, nullptr);
    // A single child, the contrast, means that no other parameter of this effect is set.
    ASSERT_EQ(basicCC->children.size(), 1u);
    EXPECT_EQ(basicCC->children[0].attr("name"), "contrast");
    EXPECT_EQ(basicCC->children[0].attr("value"), "0.968");
}

struct SWipeCase {
    const char* folder;
    std::vector<std::string> descriptions;
};

// Every wipe description at every aspect ratio: a 1000 ms scene of the
// variant's size whose track sources sit beside it, the wipe tracks moved
// by transforms only.
TEST(EkStoryboardPresetResourcesTest, WipeDescriptionsExistAtEveryAspectRatio)
{
    const SWipeCase cases[] = {
        {"diptoblack", {"wipemask", "wipeoverlay"}},
        {"diptowhite", {"wipemask", "wipeoverlay"}},
        {"lensflare", {"wipemask", "wipeoverlay"}},
        {"star", {"wipemask"}},
        {"pushright", {"wipemask"}},
        {"pushup", {"wipemask"}},
        {"stretchin", {"wipemask"}},
    };
    // Runs each description of each wipe at all seven ratios. The trace names the path in a
    // failure, since the checks themselves are the same for every file.
    for (const SWipeCase& c : cases) {
        for (const std::string& description : c.descriptions) {
            for (const SVariant& variant : kVariants) {
                const std::string path = variantPath(c.folder, description, variant.tag);
                SCOPED_TRACE(path);
                SElement root;
                ASSERT_TRUE(parseResource(path, &root));
                EXPECT_EQ(root.name, "storyboard");
                EXPECT_EQ(root.attr("sceneWidth"), std::to_string(variant.width));
                EXPECT_EQ(root.attr("sceneHeight"), std::to_string(variant.height));
                int end = 0;
                const std::vector<const SElement*> tracks = root.all("track");
                ASSERT_FALSE(tracks.empty());
                for (const SElement* track : tracks) {
                    // Sources are relative to the transition's folder. A track without a source
                    // would look up the bare folder path.
                    EXPECT_TRUE(resourceExists(kRoot + "transition/" + c.folder + "/" +
                                               track->attr("source")))
                        << track->attr("source");
                    // Tracks may overlap or come in any order, so the scene's end is the latest
                    // end of any of them: one that starts at 400 and lasts 600 reaches 1000. Both
                    // attributes must be present and numeric, because std::stoi throws on an empty
                    // string.
                    end = std::max(end, std::stoi(track->attr("clipStart")) +
                                            std::stoi(track->attr("clipDuration")));
                }
                EXPECT_EQ(end, 1000);
                for (const char* wipeTrack : {"wipeSrcTrack", "wipeDstTrack"}) {
                    // The whole list is compared, so a wipe track with a second effect fails even
                    // if the first is a transform.
                    for (const SElement* element : root.all(wipeTrack))
                        EXPECT_EQ(effectNames(*element), std::vector<std::string>{"transform"});
                }
            }
        }
    }
}

TEST(EkStoryboardPresetResourcesTest, PushesMoveBothClipsTheSceneWidthOrHeight)
{
    for (const SVariant& variant : kVariants) {
        for (const auto& push :
             {std::make_pair("pushright", "transX"), std::make_pair("pushup", "transY")}) {
            SElement root;
            ASSERT_TRUE(parseResource(variantPath(push.first, "wipemask", variant.tag), &root));
            // A push to the right travels the scene's width and a push up its height: at 9v16 that
            // is 720 for "pushright" and 1280 for "pushup".
            const int size = std::string(push.second) == "transX" ? variant.width : variant.height;
            ASSERT_EQ(root.all("wipeSrcTrack").size(), 1u);
            ASSERT_EQ(root.all("wipeDstTrack").size(), 1u);
            const SElement* source = root.all("wipeSrcTrack")[0]->all("animation")[0];
            EXPECT_EQ(source->attr("paramName"), push.second);
            // The first and last children of an animation are taken as its end points. For the
            // 16:9 "pushright" the source clip ends at 1280 while the destination goes from -1280
            // to 0, so the distance has to follow the variant's size.
            EXPECT_EQ(source->children.back().attr("value"), std::to_string(size));
            const SElement* destination = root.all("wipeDstTrack")[0]->all("animation")[0];
            EXPECT_EQ(destination->children.front().attr("value"), std::to_string(-size));
            EXPECT_EQ(destination->children.back().attr("value"), "0");
        }
    }
}

// The two clips as ":1" and ":2", the camera, and layers whose geometry is
// the model file of the variant's aspect ratio in the same folder.
TEST(EkStoryboardPresetResourcesTest, SceneDescriptionsUseTheModelOfTheirAspectRatio)
{
    for (const char* folder : {"swap", "turning", "pushbottomright"}) {
        for (const SVariant& variant : kVariants) {
            const std::string path = variantPath(folder, "transition3d", variant.tag);
            SCOPED_TRACE(path);
            SElement root;
            ASSERT_TRUE(parseResource(path, &root));
            EXPECT_EQ(root.name, "storyboard3d");
            // The height is 720 at every ratio, even the upright ones, unlike the wipe
            // descriptions, whose scenes take the variant's own height.
            EXPECT_EQ(root.attr("sceneHeight"), "720");
            EXPECT_EQ(root.attr("duration"), "1000");
            EXPECT_FALSE(root.attr("zBuffer").empty());
            EXPECT_FALSE(root.attr("antiAliasing").empty());
            // Keyed by path, so a picture declared twice is checked once.
            std::map<std::string, std::string> sources;
            for (const SElement* source : root.all("imageSource"))
                sources[source->attr("path")] = source->attr("id");
            EXPECT_TRUE(sources.count(":1"));
            EXPECT_TRUE(sources.count(":2"));
            for (const auto& source : sources) {
                // A leading colon marks one of the clips, which is no file in the folder; every
                // other path must exist there.
                if (source.first[0] == ':')
                    continue;
                EXPECT_TRUE(resourceExists(kRoot + "transition/" + folder + "/" + source.first));
            }
            EXPECT_EQ(root.all("camera").size(), 1u);
            int modelLayers = 0;
            for (const SElement* layer : root.all("layer")) {
                // Layers with other geometry are passed over. The count kept here makes sure that
                // the checks below ran on exactly two layers.
                if (layer->attr("geometryType") != "geometryLoader")
                    continue;
                ++modelLayers;
                const std::vector<const SElement*> params = layer->all("param");
                ASSERT_EQ(params.size(), 1u);
                EXPECT_EQ(params[0]->attr("name"), "modelFile");
                EXPECT_EQ(params[0]->attr("value"), variant.model);
            }
            EXPECT_EQ(modelLayers, 2);
        }
    }
}

// Copies the bytes out instead of casting the pointer, since the offset may not be aligned for T.
// They are taken in the host's order, so the result is little-endian on a little-endian host.
// There is no bounds check: the caller must make sure that offset plus the size of T lies within
// the data.
template <typename T>
T readLittleEndian(const std::string& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Each model is one indexed triangle list of the clip's rectangle at its
// aspect ratio, 720 units high, with texture coordinates and normals.
TEST(EkStoryboardPresetResourcesTest, ModelFilesAreGeometryFilesOfTheirAspectRatio)
{
    for (const char* folder : {"swap", "turning", "pushbottomright"}) {
        for (const SVariant& variant : kVariants) {
            const std::string path = kRoot + "transition/" + folder + "/" + variant.model;
            SCOPED_TRACE(path);
            const std::string bytes = readResource(path);
            // The least size is a 24-byte header plus the 140 bytes of one entry, 164 in all. It
            // has to be asserted first, because the reads that follow are unchecked.
            ASSERT_GE(bytes.size(), 164u);
            EXPECT_EQ(bytes.substr(0, 4), ".CGE");
            EXPECT_EQ(readLittleEndian<uint32_t>(bytes, 4), 1u);
            EXPECT_EQ(readLittleEndian<uint32_t>(bytes, 8), 24u);
            ASSERT_EQ(readLittleEndian<uint32_t>(bytes, 12), 1u);
            // The header stores where the entry starts. It must lie behind the header and fit
            // completely before any field is read relative to it.
            const size_t entry = size_t(readLittleEndian<uint64_t>(bytes, 16));
            ASSERT_GE(entry, 24u);
            ASSERT_LE(entry + 140, bytes.size());
            EXPECT_EQ(readLittleEndian<uint32_t>(bytes, entry), 8u); // triangle list
            const uint32_t vertices = readLittleEndian<uint32_t>(bytes, entry + 4);
            const uint32_t indices = readLittleEndian<uint32_t>(bytes, entry + 8);
            EXPECT_EQ(readLittleEndian<uint32_t>(bytes, entry + 12), 2u);
            EXPECT_EQ(indices % 3, 0u);
            // Offsets of the four data blocks from the start of the file. The first three are 8
            // bytes apart, but the index block's offset is at 44, not 40.
            const uint64_t blocks[] = {readLittleEndian<uint64_t>(bytes, entry + 16),
                                       readLittleEndian<uint64_t>(bytes, entry + 24),
                                       readLittleEndian<uint64_t>(bytes, entry + 32),
                                       readLittleEndian<uint64_t>(bytes, entry + 44)};
            // Paired by position with the offsets above: 12, 8 and 12 bytes a vertex and 2 an
            // index, so 4 vertices and 6 indices need 48, 32, 48 and 12 bytes. The ull factors
            // make the products 64-bit, so a huge count can't wrap round and pass the check below.
            const uint64_t sizes[] = {vertices * 12ull, vertices * 8ull, vertices * 12ull,
                                      indices * 2ull};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NE(blocks[i], 0u);
                EXPECT_LE(blocks[i] + sizes[i], bytes.size());
            }
            // The extents are stored as pairs of lower and upper bounds, width at 52 and 56,
            // height at 60 and 64.
            const float width = readLittleEndian<float>(bytes, entry + 56) -
                                readLittleEndian<float>(bytes, entry + 52);
            const float height = readLittleEndian<float>(bytes, entry + 64) -
                                 readLittleEndian<float>(bytes, entry + 60);
            EXPECT_FLOAT_EQ(height, 720.0f);
            // The model keeps the ratio but not the scene's size: for 9v16 the ratio is 0.5625, so
            // at 720 high it is about 405 wide. The tolerance of 0.002 allows some 1.4 units of
            // width.
            EXPECT_NEAR(width / height, double(variant.width) / variant.height, 0.002);
            // Every index must name an existing vertex. The block was only checked with EXPECT
            // above, which doesn't stop the test, so this loop relies on those checks having held.
            for (uint32_t i = 0; i < indices; ++i)
                ASSERT_LT(readLittleEndian<uint16_t>(bytes, size_t(blocks[3]) + 2 * i), vertices);
        }
    }
}

TEST(EkStoryboardPresetResourcesTest, PicturesAreImagesOfTheirKind)
{
    // The opening bytes that mark each format. The hex escape ends at the P, which is no hex
    // digit, so the text is four bytes long.
    const std::string png = "\x89PNG";
    const std::string jpeg = "\xff\xd8\xff";
    const std::pair<std::string, std::string> pictures[] = {
        {"diptoblack/hei.png", png},
        {"diptoblack/white_block.png", png},
        {"diptowhite/white_block.png", png},
        {"lensflare/02.jpg", jpeg},
        {"lensflare/08.jpg", jpeg},
        {"lensflare/white_block.png", png},
        {"star/xing.png", png},
        {"pushright/white_block.png", png},
        {"pushup/white_block.png", png},
        {"stretchin/white_block.png", png},
        {"swap/hei.jpg", jpeg},
    };
    for (const auto& picture : pictures) {
        const std::string bytes = readResource(kRoot + "transition/" + picture.first);
        // A missing picture reads as an empty string, whose substring at 0 is empty too, so it
        // fails the comparison without throwing.
        EXPECT_EQ(bytes.substr(0, picture.second.size()), picture.second) << picture.first;
    }
    // The star is 800 x 800 (the PNG header's big-endian size).
    const std::string star = readResource(kRoot + "transition/star/xing.png");
    // Width is at bytes 16 to 19 and height at 20 to 23, so 24 bytes must be there before they are
    // read.
    ASSERT_GE(star.size(), 24u);
    // Each char goes through uint8_t first, because a signed one of 0x80 or more would spread its
    // sign into the higher bits. The bytes 00 00 03 20 give 3 * 256 + 32 = 800.
    const auto bigEndian = [&](size_t at) {
        return (uint32_t(uint8_t(star[at])) << 24) | (uint32_t(uint8_t(star[at + 1])) << 16) |
               (uint32_t(uint8_t(star[at + 2])) << 8) | uint32_t(uint8_t(star[at + 3]));
    };
    EXPECT_EQ(bigEndian(16), 800u);
    EXPECT_EQ(bigEndian(20), 800u);
}

} // namespace
