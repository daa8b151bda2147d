/*
 * Turns short XML texts into scenes on one environment and captures what is logged meanwhile, so a
 * test can compare both. readObjects wraps its text in a root and an object table and passes it to
 * read, which parses it. EkSceneObject and param then look into the result.
 */
#pragma once

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DObjectBase.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Returns null for an id the scene does not hold, which lets tests prove that an object was
// refused. The scene keeps ownership.
inline CEkStoryboard3DObjectBase* EkSceneObject(CEkStoryboard3DScene& scene, const char* id)
{
    const auto found = scene.objects.find(CEkString(id));
    return found == scene.objects.end() ? nullptr : found->second.get();
}

// Reads description texts on one environment and captures what they log.
class EkStoryboard3DSceneFixture : public testing::Test {
protected:
    std::unique_ptr<CEkStoryboard3DScene> read(const std::string& text, bool twoInputs = false,
                                               double effectDuration = -1.0)
    {
        CEkXmlStreamReader reader(CEkString(text.c_str()));
        return std::unique_ptr<CEkStoryboard3DScene>(
            EkReadStoryboard3DScene(&environment, reader, effectDuration, twoInputs));
    }
    // A root with the given attributes around an object table.
    std::unique_ptr<CEkStoryboard3DScene> readObjects(const std::string& objects,
                                                      const std::string& rootAttributes = "",
                                                      const std::string& more = "")
    {
        return read("<storyboard3d " + rootAttributes + "><objectTable>" + objects +
                    "</objectTable>" + more + "</storyboard3d>");
    }
    // The object must have an internalEffect; neither pointer is checked.
    static double param(CEkStoryboard3DObjectBase* object, const char* name, double time = 0.0)
    {
        return object->internalEffect->getFloatParam(CEkString(name), time, nullptr);
    }

    // Scenes held in a test body are destroyed before this member, so the environment outlives
    // them.
    CEkStoryboard3DSceneEnvironment environment;
    EkLogCapture log;
};
