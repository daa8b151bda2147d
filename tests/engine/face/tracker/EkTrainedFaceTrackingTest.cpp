// The tracker with the packages of the networks trained at build time, on
// held-out videos of synthetic faces (ek_face_scene_video.py beside this
// file) drawn as the training scenes draw them, with their true boxes.
#include "tests/engine/face/tracker/EkFaceTrackerRun.h"
#include "tests/engine/face/tracker/EkFloatFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const int32_t kTrainedFaceTrackingWidth = 320, kTrainedFaceTrackingHeight = 240, kFrames = 40,
              kSlots = 3;

// A held-out video in RGBA and, per frame and face slot, whether the face is
// in the frame and its true box.
struct SHeldOutVideo {
    std::vector<SEkTestFrame> frames;
    EkTestFaceFrames faces;
    std::vector<std::vector<int32_t>> slots; // the slot of each face of `faces`
};

SHeldOutVideo heldOutVideo(int32_t seed)
{
    const CEkFacePackageFiles files;
    const std::string script =
        "import sys, ek_face_scene_video as v\n"
        "v.write(sys.argv[1] + '/frames.rgba', sys.argv[1] + '/truth.f32', " +
        std::to_string(kTrainedFaceTrackingWidth) + ", " +
        std::to_string(kTrainedFaceTrackingHeight) + ", " + std::to_string(kFrames) + ", " +
        std::to_string(seed) + ")\n";
    int status = -1;
    EkReadCommandOutput("PYTHONPATH=" +
                            EkShellQuoted(std::string(EkBuildPath("EK_FACE_PACKAGE_WRITER_PATH")) +
                                          ":" + EkBuildPath("EK_XN_PYTHON_PATH")) +
                            " " + EkPythonCommand(script, EkShellQuoted(files.path(""))),
                        &status);
    SHeldOutVideo video;
    if (status != 0)
        return video;
    std::ifstream in(files.path("frames.rgba"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t frameSize = size_t(kTrainedFaceTrackingWidth) * kTrainedFaceTrackingHeight * 4;
    for (size_t at = 0; at + frameSize <= bytes.size(); at += frameSize)
        video.frames.push_back(EkRawFrame(bytes.substr(at, frameSize), 10,
                                          kTrainedFaceTrackingWidth, kTrainedFaceTrackingHeight));
    const std::vector<float> truth = EkReadFloatFile(files.path("truth.f32"));
    for (size_t frame = 0; (frame + 1) * kSlots * 5 <= truth.size(); ++frame) {
        video.faces.emplace_back();
        video.slots.emplace_back();
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            const float* row = &truth[(frame * kSlots + size_t(slot)) * 5];
            if (row[0] == 0)
                continue;
            video.faces.back().push_back(
                {int32_t(std::lround(row[1])), int32_t(std::lround(row[2])),
                 int32_t(std::lround(row[3])), int32_t(std::lround(row[4]))});
            video.slots.back().push_back(slot);
        }
    }
    return video;
}

// Per face: frames after its first detection while it is in view, those of
// them that report it within IoU 0.5, and those that report it under the id
// it was first given.
struct SSlotScore {
    int frames = 0, found = 0, sameId = 0;
    int64_t id = -1;
};

} // namespace

// Every face is found, and each is reported within IoU 0.5 of its true box
// on at least 90 % of its frames after its first detection. Ids are
// recorded, not asserted: a detection inside the tracked box (or around it)
// with an IoU below 0.95 starts a new id by design, and trained boxes rarely
// agree that closely.
TEST(EkTrainedFaceTracking, HeldOutFacesAreFollowedAfterTheirFirstDetection)
{
    // Two or three faces each, some coming and going.
    const std::vector<int32_t> seeds{31, 35, 43, 44};
    std::vector<SHeldOutVideo> videos;
    for (int32_t seed : seeds) {
        videos.push_back(heldOutVideo(seed));
        ASSERT_EQ(videos.back().frames.size(), size_t(kFrames)) << "seed " << seed;
    }
    for (const char* package : {"face-106-1.1.3.pkg", "face-106-1.2.2.pkg"}) {
        SCOPED_TRACE(package);
        int frames = 0, found = 0, sameId = 0, falseFaces = 0;
        double worstFace = 1;
        for (size_t v = 0; v < videos.size(); ++v) {
            const SHeldOutVideo& video = videos[v];
            XSFaceHandle slot = nullptr;
            const XSFaceHandleConfig config{1, 1, 2, 0};
            const std::string path =
                std::string(EkBuildPath("EK_FACE_NETWORKS_DIR")) + "/" + package;
            ASSERT_EQ(XSFaceHandleCreate(&slot, CEkString(path.c_str()), &config), 0);
            XSFaceHandleSetMaxFaces(&slot, kSlots);
            const std::vector<SEkTrackedFrame> run = EkTrackFrames(&slot, video.frames);
            XSFaceHandleDestroy(&slot);
            std::map<int32_t, SSlotScore> scores;
            for (size_t i = 0; i < run.size(); ++i) {
                ASSERT_EQ(run[i].code, 0) << "frame " << i + 1;
                std::vector<bool> matched(run[i].faces.size(), false);
                for (size_t f = 0; f < video.faces[i].size(); ++f) {
                    SSlotScore& score = scores[video.slots[i][f]];
                    int best = -1;
                    float bestIou = 0.5f;
                    for (size_t r = 0; r < run[i].faces.size(); ++r) {
                        const float iou = EkRecordIoU(run[i].faces[r], video.faces[i][f]);
                        if (!matched[r] && iou >= bestIou) {
                            bestIou = iou;
                            best = int(r);
                        }
                    }
                    if (score.id >= 0)
                        ++score.frames;
                    if (best < 0)
                        continue;
                    matched[size_t(best)] = true;
                    if (score.id < 0) {
                        score.id = run[i].faces[size_t(best)].id;
                        continue;
                    }
                    ++score.found;
                    score.sameId += run[i].faces[size_t(best)].id == score.id;
                }
                falseFaces += int(std::count(matched.begin(), matched.end(), false));
            }
            // Every face stays in view long enough to meet a detection.
            for (const auto& [face, score] : scores) {
                EXPECT_GE(score.id, 0) << "seed " << seeds[v] << " face " << face << " never found";
                EXPECT_GE(score.found, 0.9 * score.frames)
                    << "seed " << seeds[v] << " face " << face << ": " << score.found << " of "
                    << score.frames;
                worstFace = std::min(worstFace, double(score.found) / std::max(score.frames, 1));
                frames += score.frames;
                found += score.found;
                sameId += score.sameId;
            }
        }
        RecordProperty(std::string(package) + " found", std::to_string(double(found) / frames));
        RecordProperty(std::string(package) + " worst face found", std::to_string(worstFace));
        RecordProperty(std::string(package) + " first id kept",
                       std::to_string(double(sameId) / frames));
        RecordProperty(std::string(package) + " false faces", std::to_string(falseFaces));
    }
}
