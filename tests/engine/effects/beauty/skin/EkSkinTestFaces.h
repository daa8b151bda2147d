#pragma once

// The faces the skin effects are shown: a mouth band of known geometry for
// "local highlight", and our reference head, posed and projected by the
// human mask's numpy reference, for "advanced beauty".
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"
#include "tests/support/EkTestFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

constexpr float kEkMouthFieldOfView = 20.4079f;
// The face's depth in front of the camera and its half width.
constexpr float kEkMouthFaceDepth = 10.0f, kEkMouthFaceHalfWidth = 1.5f;

// 104 points (x, y, z): 0 and 32 at the sides of the face, the outer mouth
// ring 84 to 95 from the left corner over the top and back along the
// bottom, the inner ring 96 to 103 the same way; the rest at the origin.
inline std::vector<float> EkMouthBandFace()
{
    std::vector<float> points(104 * 3, 0.0f);
    const auto set = [&](int32_t i, float x, float y) {
        points[size_t(i) * 3] = x;
        points[size_t(i) * 3 + 1] = y;
        points[size_t(i) * 3 + 2] = -kEkMouthFaceDepth;
    };
    set(0, -kEkMouthFaceHalfWidth, 0.0f);
    set(32, kEkMouthFaceHalfWidth, 0.0f);
    const float pi = float(M_PI);
    for (int32_t k = 0; k < 12; ++k)
        set(84 + k, 1.3f * std::cos(pi - float(k) * pi / 6),
            -0.5f + 0.7f * std::sin(pi - float(k) * pi / 6));
    for (int32_t k = 0; k < 8; ++k)
        set(96 + k, 0.8f * std::cos(pi - float(k) * pi / 4),
            -0.5f + 0.25f * std::sin(pi - float(k) * pi / 4));
    return points;
}

inline std::vector<float> EkJsonFloats(const QJsonValue& value)
{
    std::vector<float> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(float(v.toDouble()));
    return out;
}

// Our reference head facing the camera, posed and projected for a frame of
// width x height at the human mask's field of view by the human mask's
// numpy reference; the 106-point set only.
inline CEkHumanMaskLandmarks* EkReferenceHumanMaskFace(int32_t width, int32_t height)
{
    const std::string folder = EkTestFolder();
    const std::string json = folder + "/advanced-beauty-face.json";
    int status = 0;
    const std::string log = EkRunPythonScript(
        std::string(EkBuildPath("EK_FACE_EFFECT_SCRIPTS")) + "/EkHumanMaskReference.py",
        {"{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
             ", \"fov\": 45, \"regionType\": 0, \"maskFactor\": 1, \"sets\": [true, false], "
             "\"faces\": [{\"x\": -5, \"y\": 5, \"z\": -420, \"yaw\": 0, \"mouthOpen\": 1}]}",
         json, folder + "/advanced-beauty-mask.f32", EkBuildPath("EK_FACE_TOOLS"),
         EkBuildPath("EK_SHAPE_MASK_SCRIPTS")},
        &status);
    EXPECT_EQ(status, 0) << log;
    std::ifstream in(json);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    auto* landmarks = new CEkHumanMaskLandmarks();
    for (const QJsonValue& face : document["sets"].toArray()[0].toArray()) {
        const QJsonObject object = face.toObject();
        const std::vector<float> model = EkJsonFloats(object["model"]);
        landmarks->landmarks(0).faces.push_back({EkJsonFloats(object["points2D"]),
                                                 EkJsonFloats(object["points3D"]),
                                                 CEkMatrix4x4(model.data())});
    }
    return landmarks;
}
