/*
 * Fetches reference data from Python as JSON text or as a parsed document, and reads line-mesh
 * vertices back for checks, either as a scene position or by whether they carry an offset.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/text/lines/EkLineMesh.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <string>

// The JSON text python3's json module makes of a Python expression.
inline std::string EkPythonJson(const std::string& expression)
{
    int status = 0;
    const std::string json = EkReadCommandOutput(
        EkPythonCommand("import json, sys; sys.stdout.write(json.dumps(" + expression + "))"),
        &status);
    // A failing command marks the test as failed and names the expression, but the output read so
    // far is still returned.
    EXPECT_EQ(status, 0) << expression;
    return json;
}

inline CEkJsonDocument EkPythonJsonDocument(const std::string& expression)
{
    const std::string json = EkPythonJson(expression);
    return CEkJsonDocument::fromJson(CEkByteArray(json.data(), int(json.size())));
}

// A vertex position back in scene units (y down).
struct SEkScenePoint {
    double x;
    double y;
};
inline SEkScenePoint EkScenePosition(const SEkLineVertex& vertex, double width, double height)
{
    // The y axis flips: in a 200 by 100 scene, pos (0, 0.5) comes back as (100, 25).
    return {(vertex.pos[0] + 1.0) / 2.0 * width, (1.0 - (vertex.pos[1] + 1.0) / 2.0) * height};
}

inline bool EkIsFringeVertex(const SEkLineVertex& vertex)
{
    return vertex.posOffset[0] != 0.0f || vertex.posOffset[1] != 0.0f;
}
