// The networks trained at build time (tools/build/ek_train_face_networks.py)
// against what is claimed for them, on held-out synthetic pictures drawn with
// another seed than the training pictures.
#include "engine/face/tracker/EkFaceBoxRefinerNet.h"
#include "engine/face/tracker/EkFaceDetectorNet.h"
#include "engine/face/tracker/EkFaceLandmarkNet.h"
#include "engine/face/tracker/EkFaceModelPackage.h"
#include "tests/engine/face/tracker/EkFloatFiles.h"
#include "tests/support/EkBuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

const int32_t kPicture = 256; // detector pictures, RGBA
const int32_t kCrop = 64;     // landmark crops, RGBA
const int32_t kMaxFaces = 3;
const int32_t kPoints = 106, kExtraPoints = 134;
// 2 * 106 + 2 * 134 + 3 = 483 floats: x and y of both point sets, then three angles. The offsets
// in SHeldOutCrops follow this order.
const int32_t kCropValues = 2 * kPoints + 2 * kExtraPoints + 3;
// Pixel format codes handed to the networks. The line size passed beside them has to agree: four
// bytes per pixel for RGBA, one for grey.
const int32_t kRgba = 10, kGrey = 4;
const XSFaceHandleConfig kVideoMode{1, 1, 1, 0};

// The folder of trained networks also holds the held-out pictures, the priors and the packages, so
// all reads go through here.
std::string networkPath(const std::string& name)
{
    return std::string(EkBuildPath("EK_FACE_NETWORKS_DIR")) + "/" + name;
}

// A file that cannot be opened gives an empty vector and no error, so callers rely on the later
// status or count checks to notice it.
std::vector<uint8_t> readBytes(const std::string& name)
{
    std::ifstream file(networkPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The luma plane of RGBA pixels, as the grey networks were trained on.
std::vector<uint8_t> lumaOf(const uint8_t* rgba, size_t pixels)
{
    std::vector<uint8_t> luma(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + 4 * i;
        // The weights add up to 1, so the result stays within a byte. A pixel of 200, 100, 50
        // gives 59.8 + 58.7 + 5.7 = 124.2, stored as 124.
        luma[i] = uint8_t(std::lround(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
    }
    return luma;
}

struct Box {
    float left, top, right, bottom;
};

// Overlap area over joint area. Boxes from 0 to 10 and from 5 to 15 across, both 10 high, share 50
// of 150, which gives 1/3.
float iou(const Box& a, const Box& b)
{
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Needed before multiplying: for boxes apart in both directions, w and h are both negative and
    // their product would look like an overlap. Boxes that merely touch give 0 as well.
    if (w <= 0 || h <= 0)
        return 0;
    const float inter = w * h;
    return inter / ((a.right - a.left) * (a.bottom - a.top) +
                    (b.right - b.left) * (b.bottom - b.top) - inter);
}

// The held-out detector pictures with their true boxes.
struct SHeldOutPictures {
    // The pictures lie one after another without padding, in the same order as the entries of
    // faces.
    std::vector<uint8_t> rgba;
    std::vector<std::vector<Box>> faces;

    SHeldOutPictures()
    {
        rgba = readBytes("held_out_detector.rgba");
        const std::vector<float> table = EkReadFloatFile(networkPath("held_out_detector.f32"));
        // Each row has 13 floats: the number of faces, then room for three boxes of four values.
        const size_t row = 1 + 4 * kMaxFaces;
        // The bound is checked for a whole row, so an incomplete row at the end of the table is
        // left out.
        for (size_t at = 0; at + row <= table.size(); at += row) {
            std::vector<Box> boxes;
            // Unused box slots follow the used ones and are skipped. The number of faces must not
            // exceed kMaxFaces, or the boxes would be read from the next row.
            for (int32_t k = 0; k < int32_t(table[at]); ++k) {
                const float* b = &table[at + 1 + 4 * k];
                boxes.push_back({b[0], b[1], b[2], b[3]});
            }
            faces.push_back(boxes);
        }
    }
    size_t count() const { return faces.size(); }
    // One picture takes 256 * 256 * 4 = 262144 bytes, so picture 2 starts at byte 524288. The
    // index must be below count(), which comes from the table and not from the pixel data.
    const uint8_t* picture(size_t n) const { return rgba.data() + n * kPicture * kPicture * 4; }
};

struct SDetectionScore {
    double recall;
    double falseFacesPerPicture;
};

// Recall at IoU 0.5 (each true face found once) and the detections that
// found no face of their own, per picture.
SDetectionScore scoreDetections(CEkFaceDetectorNet& net, const SHeldOutPictures& held, bool grey)
{
    int found = 0, total = 0, falseFaces = 0;
    for (size_t n = 0; n < held.count(); ++n) {
        std::vector<SEkFaceIntBox> boxes;
        std::vector<float> scores;
        // Held in a variable of its own so that the grey pixels stay alive while detect reads
        // them. It stays empty for colour.
        const std::vector<uint8_t> luma =
            grey ? lumaOf(held.picture(n), kPicture * kPicture) : std::vector<uint8_t>();
        // The line size is 256 bytes for grey and 1024 for RGBA. 0.7 is the score threshold that
        // the recall and the false faces are measured at.
        EXPECT_EQ(net.detect(grey ? luma.data() : held.picture(n), grey ? kPicture : kPicture * 4,
                             kPicture, kPicture, &boxes, &scores, 0.7f, grey ? kGrey : kRgba),
                  0);
        const std::vector<Box>& truth = held.faces[n];
        // One flag per true face, which lets a face be found once however many boxes lie on it.
        std::vector<bool> matched(truth.size(), false);
        for (const SEkFaceIntBox& b : boxes) {
            const Box mine{float(b.left), float(b.top), float(b.right), float(b.bottom)};
            // Starting from -1 and IoU 0 with a strict comparison means that a box overlapping no
            // face keeps best at -1 and counts as false.
            int best = -1;
            float bestIou = 0;
            for (size_t k = 0; k < truth.size(); ++k) {
                if (iou(mine, truth[k]) > bestIou) {
                    bestIou = iou(mine, truth[k]);
                    best = int(k);
                }
            }
            // Boxes are taken in the order the detector returns them. Two boxes on one face with
            // IoU 0.8 and 0.6 give one found face and one false one, and the second box is not
            // offered to another face.
            if (best >= 0 && bestIou >= 0.5f && !matched[size_t(best)])
                matched[size_t(best)] = true;
            else
                ++falseFaces;
        }
        total += int(truth.size());
        found += int(std::count(matched.begin(), matched.end(), true));
    }
    // Taking at least 1 for the total turns 0 / 0 into a recall of 0 when no picture has a face.
    // The number of pictures has no such guard, so callers make sure it is not zero.
    return {double(found) / std::max(total, 1), double(falseFaces) / double(held.count())};
}

} // namespace

// At the video threshold the trained detector finds at least nine faces in
// ten at IoU 0.5 with at most one false face in ten pictures, colour and grey.
TEST(EkTrainedFaceNetworks, DetectorFindsNineInTenHeldOutFacesWithFewFalseOnes)
{
    const SHeldOutPictures held;
    // Stops the test if the held-out files are missing or short, before an average is taken over
    // too few pictures.
    ASSERT_GE(held.count(), 100u);
    const std::vector<float> priors = EkReadFloatFile(networkPath("priors.f32"));
    struct Case {
        const char* network;
        bool grey;
    };
    for (const Case& c : {Case{"detector.xn", false}, Case{"detector_grey.xn", true}}) {
        SCOPED_TRACE(c.network);
        const std::vector<uint8_t> model = readBytes(c.network);
        // Starts at a value that is not success, so a constructor that never reports a status
        // fails the check below.
        int32_t status = -1;
        // The length given with the priors counts floats, not boxes.
        CEkFaceDetectorNet net(model.data(), model.size(), priors.data(), int32_t(priors.size()),
                               kVideoMode, {1, 1, 3}, EkFaceLandmarkScheme::Points106, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(net.inputChannels(), c.grey ? 1 : 3);
        const SDetectionScore score = scoreDetections(net, held, c.grey);
        // Recorded before the checks, so the report holds the measured values even when a limit is
        // missed.
        RecordProperty(std::string(c.network) + " recall", std::to_string(score.recall));
        RecordProperty(std::string(c.network) + " false faces per picture",
                       std::to_string(score.falseFacesPerPicture));
        // With 200 true faces in 100 pictures, for example, at least 180 must be found and at most
        // 10 boxes may be false.
        EXPECT_GE(score.recall, 0.9);
        EXPECT_LE(score.falseFacesPerPicture, 0.1);
    }
}

TEST(EkTrainedFaceNetworks, OldDetectorNamesFindTheSameFaces)
{
    const SHeldOutPictures held;
    ASSERT_GE(held.count(), 1u);
    const std::vector<float> priors = EkReadFloatFile(networkPath("priors.f32"));
    // Holds the boxes for picture 0 from each network file, in the order of the loop below.
    std::vector<std::vector<SEkFaceIntBox>> found;
    // The same network is expected under two file names, each opened with the version that goes
    // with its name.
    for (const auto& [name, version] :
         {std::pair{"detector.xn", EkFaceModelVersion{1, 1, 3}},
          std::pair{"detector_v1_0.xn", EkFaceModelVersion{1, 0, 3}}}) {
        const std::vector<uint8_t> model = readBytes(name);
        int32_t status = -1;
        CEkFaceDetectorNet net(model.data(), model.size(), priors.data(), int32_t(priors.size()),
                               kVideoMode, version, EkFaceLandmarkScheme::Points106, &status);
        ASSERT_EQ(status, 0) << name;
        std::vector<SEkFaceIntBox> boxes;
        std::vector<float> scores;
        // The threshold of 0.5 is lower than the 0.7 used for scoring, so weaker boxes have to
        // agree as well.
        ASSERT_EQ(net.detect(held.picture(0), kPicture * 4, kPicture, kPicture, &boxes, &scores,
                             0.5f, kRgba),
                  0);
        found.push_back(boxes);
    }
    // Has to be fatal, because the loop indexes both lists by the length of the first.
    ASSERT_EQ(found[0].size(), found[1].size());
    // Boxes are compared by position, so both networks must also return them in the same order.
    for (size_t k = 0; k < found[0].size(); ++k) {
        EXPECT_EQ(found[0][k].left, found[1][k].left);
        EXPECT_EQ(found[0][k].bottom, found[1][k].bottom);
    }
}

namespace {

struct SHeldOutCrops {
    std::vector<uint8_t> rgba;
    std::vector<float> values; // per crop: points, extra points, pose

    SHeldOutCrops()
        : rgba(readBytes("held_out_landmarks.rgba")),
          values(EkReadFloatFile(networkPath("held_out_landmarks.f32")))
    {
    }
    // Whole division drops an incomplete crop at the end. The count comes from the values, and the
    // pixel file must hold as many crops.
    size_t count() const { return values.size() / kCropValues; }
    const uint8_t* crop(size_t n) const { return rgba.data() + n * kCrop * kCrop * 4; }
    const float* points(size_t n) const { return values.data() + n * kCropValues; }
    // The extra points follow the 212 floats of the 106 points.
    const float* extraPoints(size_t n) const { return points(n) + 2 * kPoints; }
    // The pose starts at float 212 + 268 = 480 of the crop, in the order pitch, yaw, roll.
    const float* pose(size_t n) const { return extraPoints(n) + 2 * kExtraPoints; }
};

// Mean point distance over the longer side of the points' bounding box.
double pointError(const float* found, const float* truth, int32_t count)
{
    // Index 0 collects x and index 1 collects y. The extreme starting values make the first point
    // replace all four.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (int32_t k = 0; k < 2 * count; ++k) {
        // Points are stored as x, y, x, y, so k % 2 selects the axis.
        low[k % 2] = std::min(low[k % 2], truth[k]);
        high[k % 2] = std::max(high[k % 2], truth[k]);
    }
    double sum = 0;
    for (int32_t k = 0; k < count; ++k)
        sum += std::hypot(found[2 * k] - truth[2 * k], found[2 * k + 1] - truth[2 * k + 1]);
    // Dividing by the size of the face makes crops comparable: a mean miss of 2 pixels on points
    // spanning 40 x 50 pixels is 2 / 50 = 0.04. The box comes from the true points, so a bad
    // prediction cannot enlarge it.
    return sum / count / std::max(high[0] - low[0], high[1] - low[1]);
}

// The error of placing the mean shape (each shape scaled to its bounding box)
// into each true bounding box.
double meanShapeError(const SHeldOutCrops& held, int32_t count,
                      const float* (SHeldOutCrops::*of)(size_t) const)
{
    // Gives the lower corner and the size of the points' bounding box. The size is later a
    // divisor, so the points must differ in both x and y.
    auto box = [&](const float* p, float* low, float* size) {
        low[0] = low[1] = 1e9f;
        float high[2] = {-1e9f, -1e9f};
        for (int32_t k = 0; k < 2 * count; ++k) {
            low[k % 2] = std::min(low[k % 2], p[k]);
            high[k % 2] = std::max(high[k % 2], p[k]);
        }
        size[0] = high[0] - low[0];
        size[1] = high[1] - low[1];
    };
    // The first pass averages the shapes after mapping each into a unit box, so neither the place
    // nor the size of a face counts.
    std::vector<double> mean(size_t(2 * count), 0.0);
    for (size_t n = 0; n < held.count(); ++n) {
        float low[2], size[2];
        const float* p = (held.*of)(n);
        box(p, low, size);
        // A point at x = 30 in a box that starts at 10 and is 40 wide becomes 0.5. Dividing by the
        // count here leaves a finished mean after the last crop.
        for (int32_t k = 0; k < 2 * count; ++k)
            mean[size_t(k)] += (p[k] - low[k % 2]) / size[k % 2] / double(held.count());
    }
    // The second pass stretches the mean back into each crop's own true box and measures it like a
    // prediction. Knowing the true box and the average of these very crops makes it a strict
    // baseline.
    double error = 0;
    std::vector<float> placed(size_t(2 * count));
    for (size_t n = 0; n < held.count(); ++n) {
        float low[2], size[2];
        const float* p = (held.*of)(n);
        box(p, low, size);
        // The reverse of the mapping above: 0.5 in a box from 10 with width 40 is 30 again.
        for (int32_t k = 0; k < 2 * count; ++k)
            placed[size_t(k)] = float(low[k % 2] + mean[size_t(k)] * size[k % 2]);
        error += pointError(placed.data(), p, count);
    }
    return error / double(held.count());
}

// Index into the 106 points; its x and y are floats 92 and 93.
const int32_t kNoseTip = 46;

// The nose tip's distance over the width of the points' bounding box: the
// measure by which an AR pose's nose is judged.
double noseTipError(const float* found, const float* truth)
{
    // Height is not needed, because the error is expressed as a share of the face width.
    float left = 1e9f, right = -1e9f;
    for (int32_t k = 0; k < kPoints; ++k) {
        left = std::min(left, truth[2 * k]);
        right = std::max(right, truth[2 * k]);
    }
    return std::hypot(found[2 * kNoseTip] - truth[2 * kNoseTip],
                      found[2 * kNoseTip + 1] - truth[2 * kNoseTip + 1]) /
           (right - left);
}

// The value that `share` of `values` do not exceed (nearest rank).
double quantile(std::vector<double> values, double share)
{
    // Adding 0.5 before the cast rounds to the nearest rank: 200 values and a share of 0.9 give
    // 179.1 + 0.5, so index 179, the 180th smallest. The list must not be empty, since size() - 1
    // would wrap around.
    const auto rank = values.begin() + std::ptrdiff_t(share * double(values.size() - 1) + 0.5);
    // Partial sorting is enough to put the right value at this rank. It reorders the list, which
    // is why the values are taken as a copy.
    std::nth_element(values.begin(), rank, values.end());
    return *rank;
}

} // namespace

// The points miss by at most a third of what the mean shape placed in the true
// box misses, and the nose tip of nine crops in ten by under 3 % of the face
// width (under 2 % on average): the share by which an AR pose anchored on the
// nose may miss.
TEST(EkTrainedFaceNetworks, LandmarksBeatTheMeanShapeThreefoldFindTheNoseTipAndTheAngles)
{
    const SHeldOutCrops held;
    ASSERT_GE(held.count(), 200u);
    // The accessor is passed as a member pointer, so the same baseline code serves the 106 points
    // here and the extra points in the next test.
    const double baseline = meanShapeError(held, kPoints, &SHeldOutCrops::points);
    struct Case {
        const char* network;
        EkFaceModelVersion version;
        bool grey;
        bool centred; // the pose network: centred values, angles and a confidence
    };
    // The three networks run over the same crops and are held to the same point and nose limits;
    // the pose network has to meet the angle and confidence limits as well.
    for (const Case& c : {Case{"landmark.xn", {1, 1, 3}, false, false},
                          Case{"landmark_grey.xn", {1, 1, 3}, true, false},
                          Case{"landmark_pose_grey.xn", {1, 2, 2}, true, true}}) {
        SCOPED_TRACE(c.network);
        const std::vector<uint8_t> model = readBytes(c.network);
        int32_t status = -1;
        CEkFaceLandmarkNet net(model.data(), model.size(), kVideoMode, c.version,
                               EkFaceLandmarkScheme::Points106, &status);
        ASSERT_EQ(status, 0);
        double error = 0, confidence = 0;
        std::vector<double> noseErrors;
        std::array<double, 3> angleError{};
        std::vector<float> points(2 * kPoints);
        for (size_t n = 0; n < held.count(); ++n) {
            const std::vector<uint8_t> luma = lumaOf(held.crop(n), kCrop * kCrop);
            const uint8_t* image = c.grey ? luma.data() : held.crop(n);
            // Line size and format must change together with the image pointer, or the network
            // would read grey bytes as RGBA.
            const int32_t line = c.grey ? kCrop : kCrop * 4, format = c.grey ? kGrey : kRgba;
            float faceConfidence = 0;
            // With offset 0, 0 and scale 1 the points come back in crop pixels, so they can be
            // compared with the held-out points directly. The centred call also takes the length
            // of the output and reports a confidence.
            ASSERT_EQ(c.centred
                          ? net.predictCentred(image, line, 0, 0, 1.0f, points.data(),
                                               int32_t(points.size()), format, &faceConfidence)
                          : net.predict(image, line, 0, 0, 1.0f, points.data(), format),
                      0);
            // Dividing at each step builds the mean as the loop runs, so the total is final after
            // the last crop.
            error += pointError(points.data(), held.points(n), kPoints) / double(held.count());
            noseErrors.push_back(noseTipError(points.data(), held.points(n)));
            // Stays 0 for the networks run through predict, which reports no confidence; the limit
            // on it is therefore checked for the centred network alone.
            confidence += faceConfidence / double(held.count());
            float angles[3];
            // The call takes no image: the angles belong to the prediction just made, so it has to
            // follow the predict call of the same crop.
            net.angles(&angles[0], &angles[1], &angles[2]);
            for (size_t k = 0; k < 3; ++k)
                angleError[k] += std::fabs(angles[k] - held.pose(n)[k]) / double(held.count());
        }
        // A ratio of 0.333 or less is what the check below asks for.
        RecordProperty(std::string(c.network) + " error ratio", std::to_string(error / baseline));
        const double noseError =
            std::accumulate(noseErrors.begin(), noseErrors.end(), 0.0) / double(noseErrors.size());
        // Unlike the mean, this limits how many crops may have a poor nose tip: about one in ten
        // may miss by more than 3 %.
        const double noseNinetieth = quantile(noseErrors, 0.9);
        RecordProperty(std::string(c.network) + " nose tip error", std::to_string(noseError));
        RecordProperty(std::string(c.network) + " nose tip error, 90th percentile",
                       std::to_string(noseNinetieth));
        EXPECT_LE(error, baseline / 3) << "mean-shape error " << baseline;
        EXPECT_LE(noseError, 0.02);
        EXPECT_LE(noseNinetieth, 0.03);
        // Angle errors are summed for all three networks, but just the pose network is held to a
        // limit on them.
        if (c.centred) {
            // Pitch, yaw and roll: mean absolute errors in degrees.
            const char* angleNames[] = {"pitch", "yaw", "roll"};
            for (size_t k = 0; k < 3; ++k)
                RecordProperty(std::string(c.network) + " " + angleNames[k] + " error",
                               std::to_string(angleError[k]));
            // The limit applies to each angle by itself, so a good roll cannot make up for a poor
            // yaw.
            for (double e : angleError)
                EXPECT_LE(e, 8.0);
            EXPECT_GT(confidence, 0.8);
        }
    }
}

// The extra points crowd around the eyes, brows and lips, so the mean shape
// already lies closer to them than to the contour: less is asked here.
TEST(EkTrainedFaceNetworks, ExtraPointsBeatTheMeanShape)
{
    const SHeldOutCrops held;
    ASSERT_GE(held.count(), 200u);
    const std::vector<uint8_t> model = readBytes("extra_landmark_grey.xn");
    int32_t status = -1;
    // The extra points have a network and a scheme of their own; the mode check below makes sure
    // it was recognised as such.
    CEkFaceLandmarkNet net(model.data(), model.size(), kVideoMode, {1, 0, 3},
                           EkFaceLandmarkScheme::Points240, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(net.mode(), 2);
    double error = 0;
    // Room for x and y of 134 points. The length goes along with the pointer in the predict call.
    std::vector<float> points(2 * kExtraPoints);
    for (size_t n = 0; n < held.count(); ++n) {
        const std::vector<uint8_t> luma = lumaOf(held.crop(n), kCrop * kCrop);
        float confidence = 0;
        ASSERT_EQ(net.predictCentred(luma.data(), kCrop, 0, 0, 1.0f, points.data(),
                                     int32_t(points.size()), kGrey, &confidence),
                  0);
        error +=
            pointError(points.data(), held.extraPoints(n), kExtraPoints) / double(held.count());
    }
    // The mean shape is built from the extra points themselves, so both sides of the comparison
    // use the same points and box sizes. The network may miss by at most four fifths of it.
    EXPECT_LE(error, 0.8 * meanShapeError(held, kExtraPoints, &SHeldOutCrops::extraPoints));
}

// Faces tracked with boxes off by up to 12 % of their size in position and
// scale: at least four refined boxes in five lie nearer the true box.
TEST(EkTrainedFaceNetworks, RefinedBoxesAreMostlyNearerTheTruthThanJitteredOnes)
{
    const SHeldOutPictures held;
    const std::vector<float> jittered = EkReadFloatFile(networkPath("held_out_refiner.f32"));
    // Nine floats make one case, so this asks for at least 100 cases.
    ASSERT_GE(jittered.size() / 9, 100u);
    const std::vector<uint8_t> model = readBytes("refiner_grey.xn");
    int32_t status = -1;
    // The network takes grey input, as checked below, yet it is handed RGBA pictures further down,
    // so refine has to convert them.
    CEkFaceBoxRefinerNet net(model.data(), model.size(), &status, kVideoMode, {1, 1, 3}, 0.4f,
                             0.075f, 0.5f, EkFaceLandmarkScheme::Points106);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(net.greyInput());
    int better = 0, cases = 0, invalid = 0;
    // The step of 9 and the count of cases advance together, so cases is the number of whole rows
    // read.
    for (size_t at = 0; at + 9 <= jittered.size(); at += 9, ++cases) {
        // A row holds the number of the picture, the four edges of the jittered box and the four
        // edges of the true one.
        const float* row = &jittered[at];
        const SEkFaceBox input{row[1], row[2], row[3], row[4]};
        const Box truth{row[5], row[6], row[7], row[8]};
        bool valid = false;
        SEkFaceBox refined;
        // Every case is a face of its own, so that each gets a new window.
        ASSERT_EQ(net.refine(held.picture(size_t(row[0])), kPicture * 4, kPicture, kPicture,
                             int64_t(at), input, &valid, &refined, kRgba),
                  0);
        const Box before{input.left, input.top, input.right, input.bottom};
        const Box after{refined.left, refined.top, refined.right, refined.bottom};
        if (!valid)
            ++invalid;
        // The gain must be strict, so a box that comes back unchanged does not count as better.
        if (valid && iou(after, truth) > iou(before, truth))
            ++better;
    }
    RecordProperty("refined nearer", std::to_string(double(better) / cases));
    // Refused boxes stay in the total, so refusing is no way to raise the share. Of 100 cases at
    // least 80 must improve, and the message tells how many were refused.
    EXPECT_GE(better, 0.8 * cases) << better << " of " << cases << ", " << invalid << " refused";
}

// The packages the build writes of the trained networks load in video mode,
// hold the networks as written and every network in them can be created.
TEST(EkTrainedFaceNetworks, PackagesLoadAndTheirNetworksAreUsable)
{
    // Names the network files that a package must contain, and whether it brings a network for the
    // extra points.
    struct Case {
        const char* package;
        const char* detector;
        const char* landmark;
        bool extra;
    };
    for (const Case& c :
         {Case{"face-106-1.0.3.pkg", "detector_v1_0.xn", "landmark.xn", false},
          Case{"face-106-1.1.2.pkg", "detector.xn", "landmark.xn", false},
          Case{"face-106-1.1.3.pkg", "detector.xn", "landmark.xn", false},
          Case{"face-106-1.2.2.pkg", "detector_grey.xn", "landmark_pose_grey.xn", false},
          Case{"face-240-1.0.3.pkg", "detector_grey.xn", "landmark_pose_grey.xn", true}}) {
        SCOPED_TRACE(c.package);
        // Declared before the networks and so destroyed after them, which keeps the model bytes
        // and priors in place while they exist.
        SEkFaceModelPackage package;
        ASSERT_EQ(
            EkLoadFaceModelPackage(CEkString(networkPath(c.package).c_str()), false, &package), 0);
        // Comparing all the bytes with the file on disk shows that loading undoes whatever the
        // writer did to the models.
        EXPECT_EQ(std::vector<uint8_t>(package.detectorModel.begin(), package.detectorModel.end()),
                  readBytes(c.detector));
        EXPECT_EQ(std::vector<uint8_t>(package.landmarkModel.begin(), package.landmarkModel.end()),
                  readBytes(c.landmark));
        EXPECT_EQ(package.trackingMethod, 1);
        EXPECT_EQ(package.extraLandmarkNetwork, c.extra);
        int32_t status = -1;
        // Version and scheme come from the package and not from the table, so this also shows that
        // the values read from it suit its networks.
        CEkFaceDetectorNet detector(package.detectorModel.constData(),
                                    uint64_t(package.detectorModel.size()), package.priors,
                                    package.priorCount, kVideoMode, package.version, package.scheme,
                                    &status);
        EXPECT_EQ(status, 0);
        CEkFaceLandmarkNet landmarks(package.landmarkModel.constData(),
                                     uint64_t(package.landmarkModel.size()), kVideoMode,
                                     package.version, package.scheme, &status);
        EXPECT_EQ(status, 0);
        // The refiner has no file to be compared with here; creating it from the package is its
        // check.
        CEkFaceBoxRefinerNet refiner(package.refinerModel.constData(),
                                     uint64_t(package.refinerModel.size()), &status, kVideoMode,
                                     package.version, 0.4f, 0.075f, 0.5f, package.scheme);
        EXPECT_EQ(status, 0);
        if (c.extra) {
            CEkFaceLandmarkNet extra(package.extraLandmarkModel.constData(),
                                     uint64_t(package.extraLandmarkModel.size()), kVideoMode,
                                     package.version, package.scheme, &status);
            EXPECT_EQ(status, 0);
            // The count is in values, not points: 2 * 134 = 268.
            EXPECT_EQ(extra.extraLandmarkCount(), 2 * kExtraPoints);
        }
    }
}
