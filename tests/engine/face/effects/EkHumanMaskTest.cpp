// "human mask" on llvmpipe with landmark sets made by posing and projecting
// the reference head: the regions it builds and the masks it renders
// against numpy (EkHumanMaskReference.py over the shape mask's reference).
#include "engine/face/detector/EkReprojectLandmarks3D.h"
#include "engine/face/effects/EkHumanMaskEffect.h"
#include "engine/face/effects/EkHumanMaskRegions.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/engine/face/effects/EkFaceEffectTestRig.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"
#include "tests/support/EkTestFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

// Each reference case sends a list of posed heads as JSON to a Python script, which writes back
// landmarks, expected regions and two float planes. The same landmarks then drive the effect
// twice: through buildEntryRegions, compared region by region, and through Render, compared pixel
// by pixel. The size and field of view here feed both the script and the effect, so both sides
// must take them from these constants. The remaining tests check identities, bad or absent
// landmarks and a failing allocator.
constexpr int32_t kHumanMaskWidth = 192;
constexpr int32_t kHumanMaskHeight = 144;
constexpr float kFieldOfView = 45.0f;

struct SHead {
    float x, y, z, yaw, mouthOpen;
};

// The two flags choose which landmark sets the script fills: with106 is set 0 and with134 is set
// 1. Rows may leave out the trailing members, which gives both sets, an 8-bit frame and a factor
// of 1.
struct SMaskCase {
    const char* name;
    int32_t regionType;
    std::vector<SHead> heads;
    bool with106 = true;
    bool with134 = true;
    int32_t format = EK_PIXFMT_TEXTURE_RGBA8;
    float maskFactor = 1.0f;
};

// What the reference computed for a case.
struct SReference {
    CEkHumanMaskLandmarks* landmarks = nullptr; // owned by the test's settings
    // The outer index is the entry of the region description, the inner one the region within that
    // entry.
    std::vector<std::vector<SEkMaskRegion>> entries;
    std::vector<float> mask;
    // Zero marks a pixel that the comparison skips.
    std::vector<float> valid;
};

// A missing key or a value that is no array gives an empty list, because toArray then returns an
// empty array. Callers that index the result rely on the script writing full lists.
std::vector<float> floats(const QJsonValue& value)
{
    std::vector<float> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(float(v.toDouble()));
    return out;
}

std::string sceneJson(const SMaskCase& c)
{
    std::ostringstream json;
    json << "{\"width\": " << kHumanMaskWidth << ", \"height\": " << kHumanMaskHeight
         << ", \"fov\": " << kFieldOfView << ", \"regionType\": " << c.regionType
         << ", \"maskFactor\": " << c.maskFactor << ", \"sets\": ["
         << (c.with106 ? "true" : "false") << ", " << (c.with134 ? "true" : "false")
         << "], \"faces\": [";
    // Empty for the first head and a comma afterwards, so that the array has no leading or
    // trailing comma, which JSON forbids.
    const char* separator = "";
    for (const SHead& h : c.heads) {
        json << separator << "{\"x\": " << h.x << ", \"y\": " << h.y << ", \"z\": " << h.z
             << ", \"yaw\": " << h.yaw << ", \"mouthOpen\": " << h.mouthOpen << "}";
        separator = ", ";
    }
    json << "]}";
    return json.str();
}

// The five ellipse and seven transform values are read by fixed position, so the script must write
// both lists in full for every region, polygons included.
SEkMaskRegion regionOf(const QJsonObject& object)
{
    SEkMaskRegion r;
    r.shape = object["shape"].toInt();
    r.points = floats(object["points"]);
    const std::vector<float> e = floats(object["ellipse"]);
    r.ellipseCenterX = e[0];
    r.ellipseCenterY = e[1];
    r.ellipseA = e[2];
    r.ellipseB = e[3];
    r.ellipseAngle = e[4];
    const std::vector<float> t = floats(object["transform"]);
    r.anchorX = t[0];
    r.anchorY = t[1];
    r.scaleX = t[2];
    r.scaleY = t[3];
    r.rotation = t[4];
    r.translationX = t[5];
    r.translationY = t[6];
    return r;
}

// Runs the script and loads its two output files. The returned landmarks carry the reference made
// by new, which the caller has to release.
SReference referenceOf(const SMaskCase& c)
{
    const std::string folder = EkTestFolder();
    const std::string json = folder + "/human-mask-reference.json";
    const std::string mask = folder + "/human-mask-reference.f32";
    int status = 0;
    const std::string log = EkRunPythonScript(
        std::string(EkBuildPath("EK_FACE_EFFECT_SCRIPTS")) + "/EkHumanMaskReference.py",
        {sceneJson(c), json, mask, EkBuildPath("EK_FACE_TOOLS"),
         EkBuildPath("EK_SHAPE_MASK_SCRIPTS")},
        &status);
    // ASSERT works only in functions returning void, so a failed script is recorded here and
    // reading goes on. Missing JSON then yields no faces and no entries.
    EXPECT_EQ(status, 0) << log;
    SReference reference;
    std::ifstream in(json);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    reference.landmarks = new CEkHumanMaskLandmarks();
    const QJsonArray sets = document["sets"].toArray();
    // The position in the array is the set number, in the order in which sceneJson writes its two
    // booleans.
    for (int set = 0; set < 2 && set < sets.size(); ++set) {
        for (const QJsonValue& face : sets[set].toArray()) {
            const QJsonObject object = face.toObject();
            const std::vector<float> model = floats(object["model"]);
            reference.landmarks->landmarks(set).faces.push_back({floats(object["points2D"]),
                                                                 floats(object["points3D"]),
                                                                 CEkMatrix4x4(model.data())});
        }
    }
    for (const QJsonValue& entry : document["entries"].toArray()) {
        // The list is added before its regions are read, so an entry without regions still takes
        // its place and the indices stay in step with the description.
        reference.entries.emplace_back();
        for (const QJsonValue& region : entry.toArray())
            reference.entries.back().push_back(regionOf(region.toObject()));
    }
    // The file holds two planes back to back, mask first, then valid, each 192 * 144 = 27648
    // floats or 110592 bytes. Resizing fills them with zeros, so a missing file leaves every pixel
    // invalid and the check on the number of compared pixels fails.
    const size_t pixels = size_t(kHumanMaskWidth) * size_t(kHumanMaskHeight);
    reference.mask.resize(pixels);
    reference.valid.resize(pixels);
    std::ifstream planes(mask, std::ios::binary);
    planes.read(reinterpret_cast<char*>(reference.mask.data()), std::streamsize(pixels * 4));
    planes.read(reinterpret_cast<char*>(reference.valid.data()), std::streamsize(pixels * 4));
    return reference;
}

// The quadratic form of an ellipse's outline (centred), which does not
// depend on which axis is called a or on the angle's half turns.
std::array<double, 3> ellipseForm(const SEkMaskRegion& r)
{
    // For example, a = 2, b = 1 at 0 degrees and a = 1, b = 2 at 90 degrees are the same outline,
    // and both give {0.25, 0, 1}.
    const double t = r.ellipseAngle * 3.14159265358979 / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double ia = 1.0 / (double(r.ellipseA) * r.ellipseA);
    const double ib = 1.0 / (double(r.ellipseB) * r.ellipseB);
    return {c * c * ia + s * s * ib, c * s * (ia - ib), s * s * ia + c * c * ib};
}

void expectSameRegion(const SEkMaskRegion& actual, const SEkMaskRegion& expected)
{
    // Device coordinates span 2 across the frame, so at a width of 192 this is about 0.02 of a
    // pixel.
    constexpr float kTolerance = 2e-4f; // of normalised device coordinates
    // These two leave only this helper when they fail; the caller goes on to the next region. The
    // sizes must agree before the loop indexes both lists.
    ASSERT_EQ(actual.shape, expected.shape);
    ASSERT_EQ(actual.points.size(), expected.points.size());
    for (size_t i = 0; i < actual.points.size(); ++i)
        EXPECT_NEAR(actual.points[i], expected.points[i], kTolerance) << "vertex value " << i;
    EXPECT_NEAR(actual.anchorX, expected.anchorX, kTolerance);
    EXPECT_NEAR(actual.anchorY, expected.anchorY, kTolerance);
    EXPECT_FLOAT_EQ(actual.scaleX, expected.scaleX);
    EXPECT_FLOAT_EQ(actual.scaleY, expected.scaleY);
    // Rotation and translation are held against zero rather than the reference, because the built
    // regions are expected to leave them unset.
    EXPECT_EQ(actual.rotation, 0.0f);
    EXPECT_EQ(actual.translationX, 0.0f);
    EXPECT_EQ(actual.translationY, 0.0f);
    // Other shapes stop here: their ellipse values carry no meaning, and ellipseForm would divide
    // by axes that may be zero.
    if (actual.shape != SEkMaskRegion::Ellipse)
        return;
    EXPECT_NEAR(actual.ellipseCenterX, expected.ellipseCenterX, kTolerance);
    EXPECT_NEAR(actual.ellipseCenterY, expected.ellipseCenterY, kTolerance);
    const auto a = ellipseForm(actual), e = ellipseForm(expected);
    // The first and last terms sum to 1/a² + 1/b² at any angle, so the tolerance scales with the
    // ellipse and not with its orientation. With a = 2 and b = 1 it is 0.00125.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[size_t(i)], e[size_t(i)], 1e-3 * std::fabs(e[0] + e[2])) << "form " << i;
}

// Settings whose region type is read as given, past the menu's last item,
// which stored menu values never are.
class CUnclampedRegionType : public CEkEffectSettings {
public:
    CUnclampedRegionType(IEkEffectDescriptor* descriptor, uint32_t type)
        : CEkEffectSettings(descriptor, 4), m_type(type)
    {
    }
    // Only the region type is replaced; other menu values still come from the base class.
    uint32_t GetMenuVal(int32_t id) override
    {
        return id == CEkHumanMaskEffectDesc::ParamRegionType ? m_type
                                                             : CEkEffectSettings::GetMenuVal(id);
    }

private:
    uint32_t m_type;
};

class EkHumanMaskTest : public EkFaceEffectTestRig {
protected:
    // "human mask" with its "shape mask" attached, as the graph attaches it.
    IEkVideoEffect* humanMask()
    {
        IEkVideoEffect* made = effect("human mask");
        if (made)
            made->AddDependentEffect(CEkByteArray("shape mask"), effect("shape mask"));
        return made;
    }
    // The effect's settings for the region type, holding `landmarks`.
    IEkEffectSettings* maskSettings(IEkVideoEffect* mask, int32_t regionType,
                                    CEkHumanMaskLandmarks* landmarks, float maskFactor = 1.0f)
    {
        IEkEffectSettings* values = settings(mask);
        values->SetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType, uint32_t(regionType));
        // May be null, which stands for a frame without landmarks.
        values->SetArbDataVal(CEkHumanMaskEffectDesc::ParamLandmarks, landmarks);
        values->SetFloatVal(CEkHumanMaskEffectDesc::ParamFieldOfView, kFieldOfView);
        values->SetFloatVal(CEkHumanMaskEffectDesc::ParamMaskFactor, maskFactor);
        return values;
    }

    // Must use the same size and field of view as the settings and the script, since
    // buildEntryRegions is called directly with it and takes nothing from the settings.
    static SEkHumanMaskGeometry geometry()
    {
        SEkHumanMaskGeometry g;
        g.width = float(kHumanMaskWidth);
        g.height = float(kHumanMaskHeight);
        g.projection = EkLandmarkCameraProjection(kFieldOfView, g.width, g.height);
        return g;
    }

    void expectMatchesReference(const SMaskCase& c)
    {
        SReference reference = referenceOf(c);
        ASSERT_NE(reference.landmarks, nullptr);
        IEkVideoEffect* mask = humanMask();
        IEkEffectSettings* values =
            maskSettings(mask, c.regionType, reference.landmarks, c.maskFactor);
        auto* human = dynamic_cast<CEkHumanMaskEffect*>(mask);
        ASSERT_NE(human, nullptr);

        // The regions of every entry, region by region.
        const SEkHumanMaskRegionDesc* desc = human->getRegionDescription(c.regionType);
        // A type without a description is expected to have one entry in the reference. The loop
        // below is then skipped, and only the rendered picture is compared.
        const size_t entryCount = desc ? desc->entries.size() : 1;
        ASSERT_EQ(reference.entries.size(), entryCount);
        for (size_t e = 0; desc && e < entryCount; ++e) {
            SCOPED_TRACE("entry " + std::to_string(e));
            // A new list for each entry, because regions are appended and the counts below are per
            // entry.
            auto* regions = new CEkMaskGeneratorRegionInfo();
            human->buildEntryRegions(*regions, desc->entries[e], *reference.landmarks, geometry());
            ASSERT_EQ(regions->regions().size(), reference.entries[e].size());
            for (size_t r = 0; r < reference.entries[e].size(); ++r) {
                SCOPED_TRACE("region " + std::to_string(r));
                expectSameRegion(regions->regions()[r], reference.entries[e][r]);
            }
            regions->release();
        }
        // Drops the reference from referenceOf. The render below uses the landmarks through the
        // settings.
        reference.landmarks->release();

        // The rendered coverage, away from the feather rings' edges.
        const EkRgbaImage source = EkTestSourcePicture(kHumanMaskWidth, kHumanMaskHeight);
        IEkVideoFrame* input =
            gpuFrame(c.format, {kHumanMaskWidth, kHumanMaskHeight, 0, 0}, source, false);
        IEkVideoFrame* output = gpuFrame(c.format, {kHumanMaskWidth, kHumanMaskHeight, 0, 0});
        ASSERT_EQ(mask->Render(&input, 1, output, values, nullptr, 0), EkOk);
        const EkRgbaImage actual = picture(output);
        size_t compared = 0, inside = 0, outside = 0, feather = 0;
        for (size_t pixel = 0; pixel < reference.mask.size(); ++pixel) {
            if (reference.valid[pixel] == 0.0f)
                continue;
            ++compared;
            // Sorts the pixel by its expected coverage, so the counts show whether the case
            // reached full, partial and no coverage.
            const float value = reference.mask[pixel];
            (value > 0.99f ? inside : value < 0.01f ? outside : feather) += 1;
            // The mask is written alike to all four channels, alpha included, whatever the source
            // picture held. The tolerance is two 8-bit steps.
            for (size_t channel = 0; channel < 4; ++channel)
                ASSERT_NEAR(actual[pixel * 4 + channel], value, 2.0f / 255.0f)
                    << c.name << ": pixel " << pixel % size_t(kHumanMaskWidth) << ", "
                    << pixel / size_t(kHumanMaskWidth) << " channel " << channel;
        }
        // At least 13825 of the 27648 pixels must have been compared, so a reference that marks
        // most of the frame invalid cannot pass unnoticed.
        EXPECT_GT(compared, reference.mask.size() / 2) << c.name;
        // Every case but the empty ones probes inside, outside and across the feather.
        if (inside && feather) {
            EXPECT_GT(outside, 0u);
        }
        // Recorded in the order inside, feather, outside.
        RecordProperty(std::string(c.name) + " probes", std::to_string(inside) + "/" +
                                                            std::to_string(feather) + "/" +
                                                            std::to_string(outside));
    }
};

const SHead kFrontal = {-5.0f, 5.0f, -420.0f, 0.0f, 1.0f};
const SHead kTurned = {10.0f, -5.0f, -450.0f, 15.0f, 1.0f};
const SHead kClosedMouth = {0.0f, 0.0f, -420.0f, 0.0f, 0.0f};
// The heads differ in side, depth, yaw and mouth opening, so exchanging data between the faces
// changes the result.
const std::vector<SHead> kTwoHeads = {{-70.0f, 0.0f, -560.0f, 10.0f, 1.0f},
                                      {80.0f, 10.0f, -640.0f, -8.0f, 0.6f}};

// Region types 0 to 8 each occur at least once. The "Fine" rows switch off set 0, which shows what
// a type can still build from set 1 alone.
std::vector<SMaskCase> maskCases()
{
    std::vector<SMaskCase> cases = {
        {"FaceSkin", 0, {kTurned}},
        {"FaceSkinTwoFaces", 0, kTwoHeads},
        {"Eyebrows", 1, {kFrontal}},
        {"EnlargedEyes", 2, {kTurned}},
        {"Eyes", 3, {kFrontal}},
        {"Lips", 4, {kTurned}},
        {"OpenMouth", 5, {kFrontal}},
        {"OpenMouthTwoFaces", 5, kTwoHeads},
        {"ClosedMouth", 5, {kClosedMouth}},
        {"NoDescription", 6, {kFrontal}},
        {"UnderEyes", 7, {kTurned}},
        {"CheeksWithoutNose", 8, {kTurned}},
        {"CheeksTwoFaces", 8, kTwoHeads},
        {"FineEyebrowsOnly", 1, {kFrontal}, false, true},
        {"FineEyesOnly", 3, {kTurned}, false, true},
        {"FineLipsOnly", 4, {kFrontal}, false, true},
        {"FineOpenMouthOnly", 5, {kFrontal}, false, true},
        {"FineSetGivesNoFace", 0, {kFrontal}, false, true},
        {"FineSetGivesNoCheeks", 8, {kFrontal}, false, true},
        {"HalfFloatFaceSkin", 0, {kFrontal}, true, true, EK_PIXFMT_TEXTURE_RGBA16F},
        {"HalfMaskFactor", 4, {kFrontal}, true, true, EK_PIXFMT_TEXTURE_RGBA8, 0.5f},
    };
    return cases;
}

// The rig already brings in the test base class, so only the parameter interface is added. Keeping
// it off EkHumanMaskTest lets the TEST_F tests use that fixture without parameters.
class EkHumanMaskCaseTest : public EkHumanMaskTest,
                            public ::testing::WithParamInterface<SMaskCase> {};

TEST_P(EkHumanMaskCaseTest, MatchesReference)
{
    expectMatchesReference(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Masks, EkHumanMaskCaseTest, ::testing::ValuesIn(maskCases()),
                         [](const ::testing::TestParamInfo<SMaskCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(EkHumanMaskTest, RegionTypesFromNineOnAreIdentities)
{
    IEkVideoEffect* mask = humanMask();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(mask->GetDescriptor(&descriptor), EkOk);
    // Types on both sides of the limit: 0, 6 and 8 must draw, 9 and 12 must be identities. Type 6
    // shows that having no region description does not make an identity.
    for (uint32_t type : {0u, 6u, 8u, 9u, 12u}) {
        auto* values = new CUnclampedRegionType(descriptor, type);
        // Starts at a value other than 0, so that the check below proves the call wrote the index.
        uint32_t index = 5;
        EXPECT_EQ(mask->IsIdentity(&input, 1, values, nullptr, 0, &index), type >= 9) << type;
        if (type >= 9) {
            EXPECT_EQ(index, 0u);
        }
        values->Release();
    }
    descriptor->Release();
    // Stored menu values stop at the last type, 8, which draws.
    IEkEffectSettings* stored = settings(mask);
    stored->SetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType, 9);
    EXPECT_EQ(stored->GetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType), 8u);
}

// Faces whose lists are too short, or hold values that are not numbers,
// add no region; the others still do.
TEST_F(EkHumanMaskTest, FacesWithBadLandmarksAddNothing)
{
    SMaskCase c{"Bad", 0, {kFrontal}};
    SReference reference = referenceOf(c);
    ASSERT_NE(reference.landmarks, nullptr);
    CEkHumanMaskLandmarks* landmarks = reference.landmarks;
    // Copied by value, because the list it comes from is replaced below.
    const SEkHumanMaskFace good = landmarks->landmarks(0).faces[0];
    SEkHumanMaskFace shortFace = good;
    // A face of 106 points has 212 and 318 values; these cuts leave 50 points in 2D and 20 in 3D.
    shortFace.points2D.resize(100);
    shortFace.points3D.resize(60);
    SEkHumanMaskFace nanFace = good;
    // The lengths stay as they were, so this face can be rejected only for its values, not for its
    // size.
    for (std::vector<float>* list : {&nanFace.points2D, &nanFace.points3D})
        list->assign(list->size(), std::numeric_limits<float>::quiet_NaN());
    SEkHumanMaskFace empty;
    // Bad faces stand before and after the good one, so stopping at the first bad face would lose
    // the good one's regions.
    landmarks->landmarks(0).faces = {shortFace, nanFace, good, empty};
    // Set 1 keeps its own good face and gains one cut to 20 points, so each set holds exactly one
    // usable face.
    SEkHumanMaskFace shortFine = landmarks->landmarks(1).faces[0];
    shortFine.points2D.resize(40);
    landmarks->landmarks(1).faces.push_back(shortFine);

    IEkVideoEffect* mask = humanMask();
    auto* human = dynamic_cast<CEkHumanMaskEffect*>(mask);
    ASSERT_NE(human, nullptr);
    for (int32_t type : {0, 1, 5, 7, 8}) {
        SCOPED_TRACE(type);
        const SEkHumanMaskRegionDesc* desc = human->getRegionDescription(type);
        ASSERT_NE(desc, nullptr);
        for (const SEkHumanMaskEntry& entry : desc->entries) {
            auto* regions = new CEkMaskGeneratorRegionInfo();
            human->buildEntryRegions(*regions, entry, *landmarks, geometry());
            // One region per contour: the good face's (the eyes of types 0
            // and 5 come from the fine set).
            size_t expected = 0;
            // Ids for which getContour returns null add no region and are not counted.
            for (int32_t id : entry.contourIds)
                expected += human->getContour(id) ? 1 : 0;
            EXPECT_EQ(regions->regions().size(), expected);
            for (const SEkMaskRegion& region : regions->regions())
                for (float v : region.points)
                    EXPECT_TRUE(std::isfinite(v));
            regions->release();
        }
    }
    // Huge values render without harm.
    SEkHumanMaskFace huge = good;
    // The products are still finite floats, but squaring or multiplying them overflows to
    // infinity, from which NaN can arise.
    for (float& v : huge.points2D)
        v *= 1e30f;
    landmarks->landmarks(0).faces = {huge};
    // A half-float target can hold NaN, which an 8-bit one could not show to the check below.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {64, 48, 0, 0});
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {64, 48, 0, 0});
    EXPECT_EQ(mask->Render(&input, 1, output, maskSettings(mask, 0, landmarks), nullptr, 0), EkOk);
    for (float v : picture(output))
        ASSERT_FALSE(std::isnan(v));
    landmarks->release();
}

// The open mouth is measured against the mouth's width: a face whose 3D
// points give no width has no ratio, and no region, rather than a division
// by zero.
TEST(EkHumanMaskMouth, AMouthWithoutWidthAddsNoRegion)
{
    // Needs no effect and no GPU: the contour comes straight from the table and is passed to the
    // function that adds its regions.
    CEkHumanMaskContourTable contours;
    EkBuildHumanMaskContourTable(contours);
    const SEkHumanMaskContour& mouth = *contours.at(kEkHumanMaskOpenMouthContour);
    SEkHumanMaskGeometry geometry;
    geometry.width = 100.0f;
    geometry.height = 100.0f;
    auto* landmarks = new CEkHumanMaskLandmarks();
    SEkHumanMaskFace face;
    // Spreads the points over a grid ten units apart, so point 84 lies at (40, 80). The 2D points
    // are usable, which leaves the zero 3D points as the reason for adding nothing.
    for (int k = 0; k < 106; ++k)
        face.points2D.insert(face.points2D.end(), {float(k % 10) * 10.0f, float(k / 10) * 10.0f});
    face.points3D.assign(318, 0.0f);
    landmarks->landmarks(0).faces = {face};
    auto* regions = new CEkMaskGeneratorRegionInfo();
    EkAddHumanMaskContourRegions(*regions, mouth, *landmarks, geometry);
    EXPECT_TRUE(regions->regions().empty());
    // Opened: the inner lips 98 and 102 a fifth of the corners' distance apart.
    face.points3D[3 * 84] = -5.0f;
    // Corners 84 and 90 are now 10 apart in x, and 102 is 2 away from 98 in y, since 98 stays at
    // zero. The ratio is 2 / 10 = 0.2.
    face.points3D[3 * 90] = 5.0f;
    face.points3D[3 * 102 + 1] = -2.0f;
    // Assigned again because the list holds a copy of the face, which the edits above did not
    // reach.
    landmarks->landmarks(0).faces = {face};
    EkAddHumanMaskContourRegions(*regions, mouth, *landmarks, geometry);
    EXPECT_EQ(regions->regions().size(), 1u);
    regions->release();
    landmarks->release();
}

TEST_F(EkHumanMaskTest, NoLandmarksRenderAnEmptyMask)
{
    IEkVideoEffect* mask = humanMask();
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0}, EkTestSourcePicture(32, 24), false);
    // The source picture is not black, so passing it through would fail the exact comparison with
    // zero.
    for (int32_t type : {1, 4}) {
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
        ASSERT_EQ(mask->Render(&input, 1, output, maskSettings(mask, type, nullptr), nullptr, 0),
                  EkOk);
        for (float v : picture(output))
            ASSERT_EQ(v, 0.0f);
    }
}

// Without its temporary frames a two-pass type cannot combine its masks:
// the picture goes through unchanged and the render says it failed.
TEST_F(EkHumanMaskTest, MissingTemporaryFramesPassTheInputThrough)
{
    IEkVideoFrameAllocator* refusing = nullptr;
    ASSERT_EQ(EkCreateGpuVideoFrameAllocator(16ull << 20, false, true, &refusing), EkOk);
    // Shut down before the manager receives it: the manager does have a frame allocator, but one
    // that yields no frames.
    refusing->Shutdown();
    IEkVideoEffectResourceManager* manager = nullptr;
    ASSERT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, refusing, true, &manager), EkOk);
    IEkVideoEffect* mask = nullptr;
    // Both effects are created here rather than by the rig, so that they draw on this manager, and
    // the test must release them itself.
    ASSERT_EQ(EkCreateVideoEffect("human mask", manager, true, &mask), EkOk);
    IEkVideoEffect* shapeMask = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("shape mask", manager, true, &shapeMask), EkOk);
    mask->AddDependentEffect(CEkByteArray("shape mask"), shapeMask);
    const EkRgbaImage source = EkTestSourcePicture(32, 24);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0}, source, false);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
    IEkEffectSettings* values = nullptr;
    ASSERT_EQ(mask->CreateSettings(&values), EkOk);
    // Type 0 needs more than one pass. No landmarks are set, as the failure does not depend on
    // them.
    values->SetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType, 0);
    EkLogCapture log;
    // The error comes back although the output has been filled, so a caller has to look at the
    // result code to notice the failure.
    EXPECT_EQ(mask->Render(&input, 1, output, values, nullptr, 0), EkErrUnexpected);
    EkExpectPictureNear(picture(output), source, 1.0f / 255.0f, true, "passed through");
    // Users go before what they use: settings and effects first, then the manager, and last the
    // allocator it was given.
    values->Release();
    mask->Release();
    shapeMask->Release();
    manager->Shutdown();
    manager->Release();
    refusing->Release();
}

} // namespace
