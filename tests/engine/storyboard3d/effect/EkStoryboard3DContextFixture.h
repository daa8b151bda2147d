#pragma once

// 3D effect contexts on a llvmpipe render thread: description files and
// strings, model layers over files written here (OBJ text, the python
// fixtures of the model tests, FBX exported by assimp's own tool).
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DLayerFixture.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestPaths.h"

#include <cstdlib>
#include <fstream>
#include <string>

class EkStoryboard3DContextFixture : public EkStoryboard3DLayerFixture {
protected:
    static std::string modelLayer(const std::string& id, const std::string& file,
                                  const std::string& attributes = "")
    {
        return "<layer id='" + id + "' geometryType='geometryLoader' " + attributes +
               "><geometryParamSet><param name='modelFile' value='" + file +
               "'/></geometryParamSet></layer>";
    }
    static std::string description(const std::string& layers, const std::string& attributes = "")
    {
        return "<storyboard3d " + attributes + "><objectTable><camera id='C'/>" + layers +
               "</objectTable></storyboard3d>";
    }
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    CEkString text(const std::string& value) const { return CEkString(value.c_str()); }
    void write(const std::string& name, const std::string& contents) const
    {
        std::ofstream(path(name)) << contents;
    }
    // One triangle's three vertices used by `faces` faces.
    void writeTriangles(const std::string& name, int32_t faces) const
    {
        std::ofstream out(path(name));
        out << "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
        for (int32_t i = 0; i < faces; ++i)
            out << "f 1/1 2/2 3/3\n";
    }
    // skinned.glb and its kin of the model tests, in the resource folder.
    void writeModelFixtures() const
    {
        const std::string command =
            EkTestPython() + " '" + EkBuildPath("EK_MODEL_FIXTURES") + "' '" + m_folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // A copy of `source` in the FBX format, written by assimp's tool (as
    // text: Assimp does not read back the binary FBX it writes).
    void exportFbx(const std::string& source, const std::string& target) const
    {
        const std::string command =
            "assimp export '" + path(source) + "' '" + path(target) + "' -ffbxa > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The models of a description's layers through the context, in order.
    std::vector<CEkStoryboard3DModel*> models(CEkStoryboard3DEffectContext* context,
                                              const std::string& layers, bool uint32Indices = true)
    {
        const std::string whole = description(layers);
        CEkXmlStreamReader reader(text(whole));
        m_scenes.emplace_back(EkReadStoryboard3DScene(m_environment.get(), reader, -1.0, false));
        std::vector<CEkStoryboard3DModel*> found;
        for (CEkStoryboard3DLayer* layer : m_scenes.back()->layers)
            found.push_back(context->getScene(layer->geometryEffect.get(),
                                              CEkString((m_folder + "/").c_str()), uint32Indices,
                                              true));
        return found;
    }
};
