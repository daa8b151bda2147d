#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/EkOneClipExport.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr int kStreamingPositionerNodeExportWidth = 640;
constexpr int kStreamingPositionerNodeExportHeight = 360;
constexpr size_t kPlaneBytes =
    size_t(kStreamingPositionerNodeExportWidth) * kStreamingPositionerNodeExportHeight;

// The luma plane of one frame as the file holds it (video range, black 16).
std::string lumaPlane(const std::string& input, int frame, const std::string& path)
{
    if (!EkRunFfmpeg("-i '" + input + "' -vf 'select=eq(n\\," + std::to_string(frame) +
                     ")' -frames:v 1 -pix_fmt yuv420p -f rawvideo '" + path + "'"))
        return {};
    const std::string picture = EkFileBytes(path);
    return picture.size() == kPlaneBytes * 3 / 2 ? picture.substr(0, kPlaneBytes) : std::string();
}

// numpy's picture of the luma placed at scale 0.5 and rotation 30 over the
// video range's black, with the flag of the pixels away from the clip's edge.
void referencePlane(const std::string& folder, const std::string& luma,
                    std::vector<float>* expected, std::vector<bool>* compared)
{
    std::vector<float> source;
    source.reserve(kPlaneBytes * 4);
    for (unsigned char code : luma)
        source.insert(source.end(), {code / 255.0f, code / 255.0f, code / 255.0f, 1.0f});
    const std::string sourcePath = folder + "/source.f32";
    const std::string outPath = folder + "/reference.f32";
    const float black = 16.0f / 255.0f;
    std::ofstream(sourcePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(source.data()),
               std::streamsize(source.size() * sizeof(float)));
    std::ofstream(folder + "/case.json")
        << "{\"source\":\"" << sourcePath << "\",\"out\":\"" << outPath
        << "\",\"sw\":" << kStreamingPositionerNodeExportWidth
        << ",\"sh\":" << kStreamingPositionerNodeExportHeight
        << ",\"spar\":[1,1],\"rotation\":0,\"ow\":" << kStreamingPositionerNodeExportWidth
        << ",\"oh\":" << kStreamingPositionerNodeExportHeight
        << ",\"fill\":1,\"wrap\":0,\"pan\":0,\"scan\":0,\"sx\":0.5,\"sy\":0.5,\"rot\":30,"
           "\"ax\":0,\"ay\":0,\"tx\":0,\"ty\":0,\"opacity\":1,\"clear\":["
        << black << "," << black << "," << black << ",1]}";
    int status = -1;
    const std::string errors = EkReadCommandOutput(
        EkTestPython() + " '" + EkTestDataDir() +
            "/../support/python/ek_positioner_reference.py' '" + folder + "/case.json' 2>&1",
        &status);
    ASSERT_EQ(status, 0) << errors;
    std::vector<float> raw(kPlaneBytes * 5);
    std::ifstream(outPath, std::ios::binary)
        .read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size() * sizeof(float)));
    for (size_t i = 0; i < raw.size(); i += 5) {
        expected->push_back(raw[i] * 255.0f);
        compared->push_back(raw[i + 4] > 0.5f);
    }
}

} // namespace

// A clip whose "Positioner" scales it by 0.5 and turns it by 30 degrees,
// exported through the context: the graph's positioning node renders the
// effect for every frame, and the file's luma is numpy's placing of the
// source's luma within 2 codes away from the clip's edges. The picture is a
// smooth grey pattern, so that neither the colour conversions nor the
// encoder's rounding nor sampling hide where the picture landed.
TEST(EkStreamingPositionerNodeExport, AScaledAndTurnedClipLandsWhereNumpyPutsIt)
{
    EkEnsureGuiApplication();
    const std::string folder = EkFreshTestFolder();
    const std::string clip = folder + "/clip.mp4";
    ASSERT_TRUE(
        EkRunFfmpeg("-f lavfi -i \"nullsrc=size=640x360:rate=25,format=gray,"
                    "geq=lum='128+90*sin(X/41+Y/97)*cos(Y/37-X/151)'\" -t 1 -pix_fmt yuv420p "
                    "-c:v libx264 -preset ultrafast -qp 0 '" +
                    clip + "'"));

    const std::string output = folder + "/out.mp4";
    const EkVariantMap configuration = {{CEkString("software-encoder-crf"), CEkVariant(1)},
                                        {CEkString("video-intra-frame-only"), CEkVariant(true)}};
    ASSERT_EQ(EkExportOneClip(
                  clip, kStreamingPositionerNodeExportWidth, kStreamingPositionerNodeExportHeight,
                  output,
                  [](CEkProjVideoClip* videoClip) {
                      CEkProjVideoFx* positioner = videoClip->getPositionerFx();
                      if (!positioner)
                          return false;
                      positioner->getInstance()->setFloatVal("Scale X", 0.5);
                      positioner->getInstance()->setFloatVal("Scale Y", 0.5);
                      positioner->getInstance()->setFloatVal("Rotation", 30.0);
                      videoClip->enablePositionerFx(true);
                      return true;
                  },
                  configuration),
              0);

    auto fields = EkProbeFields(output);
    ASSERT_EQ(fields["streams.stream.0.width"],
              std::to_string(kStreamingPositionerNodeExportWidth));
    ASSERT_EQ(fields["streams.stream.0.height"],
              std::to_string(kStreamingPositionerNodeExportHeight));
    for (int frame : {0, 12}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::string exported = lumaPlane(output, frame, folder + "/exported.y");
        const std::string source = lumaPlane(clip, frame, folder + "/source.y");
        ASSERT_FALSE(exported.empty());
        ASSERT_FALSE(source.empty());
        std::vector<float> expected;
        std::vector<bool> compared;
        referencePlane(folder, source, &expected, &compared);
        size_t checked = 0, inside = 0;
        for (size_t i = 0; i < kPlaneBytes; ++i) {
            if (!compared[i])
                continue;
            ++checked;
            inside += expected[i] > 24.0f;
            // The file holds whole codes: numpy's value is rounded to one.
            ASSERT_LE(std::abs(int(static_cast<unsigned char>(exported[i])) -
                               int(std::lround(expected[i]))),
                      2)
                << "pixel " << i % kStreamingPositionerNodeExportWidth << ","
                << i / kStreamingPositionerNodeExportWidth;
        }
        // A quarter of the canvas is the clip; nearly all of the rest is
        // compared as background.
        EXPECT_GT(inside, kPlaneBytes / 5);
        EXPECT_GT(checked, kPlaneBytes * 9 / 10);
    }
}
