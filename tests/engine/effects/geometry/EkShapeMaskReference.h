/*
 * Test regions and the bridge to the numpy reference of the shape mask. A scene is written as JSON
 * and passed to the Python script as an argument; the script leaves raw floats in a file, which
 * are read back as a mask and a validity flag for each pixel. The JSON keys, the order of numbers
 * in its arrays and the file layout must therefore match what the script expects.
 */
#pragma once

// The shape mask's regions written for its numpy reference
// (EkShapeMaskReference.py), and the masks that reference computes.
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A turned, scaled and moved rectangle in normalised device coordinates.
inline SEkMaskRegion EkTestPolygonRegion()
{
    SEkMaskRegion region;
    region.shape = SEkMaskRegion::Polygon;
    // Four x, y pairs, anti-clockwise with y upwards, making a rectangle of 1.0 by 0.8. The scales
    // below bring it to 0.8 by 0.72 before it is turned.
    region.points = {-0.5f, -0.4f, 0.5f, -0.4f, 0.5f, 0.4f, -0.5f, 0.4f};
    region.scaleX = 0.8f;
    region.scaleY = 0.9f;
    region.rotation = 20.0f;
    region.translationX = 0.1f;
    return region;
}

// A turned ellipse in normalised device coordinates.
inline SEkMaskRegion EkTestEllipseRegion(float cx = -0.1f, float cy = 0.05f, float a = 0.45f,
                                         float b = 0.3f)
{
    SEkMaskRegion region;
    region.shape = SEkMaskRegion::Ellipse;
    region.ellipseCenterX = cx;
    region.ellipseCenterY = cy;
    region.ellipseA = a;
    region.ellipseB = b;
    region.ellipseAngle = 30.0f;
    return region;
}

// What the reference draws: the output size and the effect's settings.
struct SEkShapeMaskScene {
    // The defaults are a hard edge, full intensity and no proxy scaling, so a test sets only what
    // it is about.
    int32_t width = 96;
    int32_t height = 64;
    float feather = 0.0f;
    float inner = 1.0f;
    bool compensation = true;
    bool timeline = false;
    int32_t proxyNum = 1;
    int32_t proxyDen = 1;
    std::vector<SEkMaskRegion> regions;
};

// The mask value of each pixel (top row first) and whether the pixel is far
// enough from every ring edge to be compared.
struct SEkShapeMaskReference {
    std::vector<float> mask;
    std::vector<float> valid;
};

inline std::string EkShapeMaskSceneJson(const SEkShapeMaskScene& scene)
{
    std::ostringstream json;
    // Nine significant digits identify any float, so the script gets the same values as the
    // effect: 0.4f is written as 0.400000006.
    json.precision(9);
    const auto list = [&](std::initializer_list<float> values) {
        // The separator is empty before the first value and a comma afterwards, so an empty list
        // still gives valid JSON. The loops over regions and points work the same way.
        const char* separator = "";
        json << "[";
        for (float value : values) {
            json << separator << value;
            separator = ", ";
        }
        json << "]";
    };
    // Booleans are spelled out because a stream would print them as 1 and 0.
    json << "{\"width\": " << scene.width << ", \"height\": " << scene.height
         << ", \"feather\": " << scene.feather << ", \"inner\": " << scene.inner
         << ", \"compensation\": " << (scene.compensation ? "true" : "false")
         << ", \"timeline\": " << (scene.timeline ? "true" : "false") << ", \"proxy\": ["
         << scene.proxyNum << ", " << scene.proxyDen << "], \"regions\": [";
    const char* separator = "";
    for (const SEkMaskRegion& region : scene.regions) {
        // The shape goes out as its number, and every region carries points, ellipse and transform
        // whatever its shape; the script has to pick by the number.
        json << separator << "{\"shape\": " << region.shape << ", \"points\": [";
        const char* comma = "";
        for (float value : region.points) {
            json << comma << value;
            comma = ", ";
        }
        json << "], \"ellipse\": ";
        list({region.ellipseCenterX, region.ellipseCenterY, region.ellipseA, region.ellipseB,
              region.ellipseAngle});
        json << ", \"transform\": ";
        list({region.anchorX, region.anchorY, region.scaleX, region.scaleY, region.rotation,
              region.translationX, region.translationY});
        json << "}";
        separator = ", ";
    }
    json << "]}";
    return json.str();
}

inline SEkShapeMaskReference EkShapeMaskReferenceOf(const SEkShapeMaskScene& scene)
{
    // The name is fixed, so a further call in the same folder overwrites the previous result.
    const std::string output = EkTestFolder() + "/shape-mask-reference.f32";
    int status = 0;
    const std::string log = EkRunPythonScript(std::string(EkBuildPath("EK_SHAPE_MASK_SCRIPTS")) +
                                                  "/EkShapeMaskReference.py",
                                              {EkShapeMaskSceneJson(scene), output}, &status);
    EXPECT_EQ(status, 0) << log;
    const size_t pixels = size_t(scene.width) * size_t(scene.height);
    // Both vectors start at zero. If the file is absent or short, the values not read stay 0 and
    // mark their pixels as not comparable, so a caller should check how many pixels it compared.
    SEkShapeMaskReference reference{std::vector<float>(pixels), std::vector<float>(pixels)};
    std::ifstream in(output, std::ios::binary);
    // The file holds all mask values and then all flags, four bytes each in the machine's own byte
    // order. A 96x64 scene has 6144 pixels, so each block is 24576 bytes.
    in.read(reinterpret_cast<char*>(reference.mask.data()), std::streamsize(pixels * 4));
    in.read(reinterpret_cast<char*>(reference.valid.data()), std::streamsize(pixels * 4));
    return reference;
}
