// The fitting drivers of the base human detector: one job per record for a
// fitting context, and the outputs written back into the records.
#include "engine/face/detector/EkBaseHumanDetector.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/face/detector/EkReprojectLandmarks3D.h"

#include <algorithm>
#include <cmath>

namespace {

// The points of one model inside a record's 2D list: first point and count.
struct SPointRange {
    size_t first;
    size_t count;
};

SEkFittingRequest faceJob(const SEkDetectedFace& face, const std::vector<float>& points,
                          const std::vector<float>& visibility, SPointRange range)
{
    SEkFittingRequest job;
    job.faceId = int32_t(face.id);
    job.landmarks.assign(points.begin() + long(2 * range.first),
                         points.begin() + long(2 * (range.first + range.count)));
    // A detector that gives no visibility counts every point as seen.
    if (visibility.size() >= range.first + range.count)
        job.weights.assign(visibility.begin() + long(range.first),
                           visibility.begin() + long(range.first + range.count));
    else
        job.weights.assign(range.count, 1.0f);
    job.posePrior[0] = face.pitch * kEkRadiansPerDegree;
    job.posePrior[1] = face.yaw * kEkRadiansPerDegree;
    job.posePrior[2] = -face.roll * kEkRadiansPerDegree;
    return job;
}

// Runs the jobs on one context; in image mode every fit starts afresh.
void fitJobs(CEkLandmarkFittingContext& context, std::vector<SEkFittingRequest>& jobs,
             const uint32_t displaySize[2], const SEkLandmarkFittingOptions& options)
{
    if (!options.videoMode)
        context.resetTracking();
    context.fitFaces(jobs, displaySize, options);
}

// The job's shape in the head's frame, appended to `out`: the part model's
// pose, then back through the head pose.
void appendInHeadFrame(std::vector<float>& out, const SEkFittingRequest& job,
                       const SEkDetectedFace& face)
{
    const CEkMatrix4x4 toHead =
        EkPoseModelMatrix(face.headTranslation, face.headRotation).inverted() *
        EkPoseModelMatrix(job.translation, job.rotation);
    for (size_t k = 0; k + 2 < job.points3D.size(); k += 3) {
        const CEkVector3D p =
            toHead.map(CEkVector3D(job.points3D[k], job.points3D[k + 1], job.points3D[k + 2]));
        out.insert(out.end(), {p.x(), p.y(), p.z()});
    }
}

bool everyFaceHas(const std::vector<SEkDetectedFace>& faces,
                  std::vector<float> SEkDetectedFace::*list, size_t values)
{
    for (const SEkDetectedFace& face : faces)
        if ((face.*list).size() != values)
            return false;
    return true;
}

} // namespace

void CEkBaseHumanDetector::fitHeadPose(SEkHumanDetectionResult& result,
                                       const uint32_t displaySize[2],
                                       const SEkLandmarkFittingOptions& options)
{
    CEkLandmarkFittingContext* head = fittingContext(HeadSlot);
    if (!head || result.faces.empty() ||
        !everyFaceHas(result.faces, &SEkDetectedFace::landmarks, 212))
        return;
    std::vector<SEkFittingRequest> jobs;
    for (const SEkDetectedFace& face : result.faces)
        jobs.push_back(faceJob(face, face.landmarks, face.landmarkVisibility, {0, 106}));
    fitJobs(*head, jobs, displaySize, options);
    for (size_t i = 0; i < jobs.size(); ++i) {
        // A face the fit could not take keeps its previous 3D fields.
        if (jobs[i].points3D.empty())
            continue;
        SEkDetectedFace& face = result.faces[i];
        std::copy(jobs[i].translation, jobs[i].translation + 3, face.headTranslation);
        std::copy(jobs[i].rotation, jobs[i].rotation + 3, face.headRotation);
        face.landmarks3D = jobs[i].points3D;
    }
}

void CEkBaseHumanDetector::fitExtraLandmarks3D(SEkHumanDetectionResult& result,
                                               const uint32_t displaySize[2],
                                               const SEkLandmarkFittingOptions& options)
{
    const ModelSlot slots[] = {EyeSlot, EyebrowSlot, MouthSlot};
    const SPointRange ranges[] = {{0, 44}, {44, 26}, {70, 64}};
    CEkLandmarkFittingContext* contexts[3];
    for (int part = 0; part < 3; ++part)
        if (!(contexts[part] = fittingContext(slots[part])))
            return;
    if (!everyFaceHas(result.faces, &SEkDetectedFace::extraLandmarks, 268))
        return;
    std::vector<SEkFittingRequest> jobs[3];
    for (int part = 0; part < 3; ++part) {
        for (const SEkDetectedFace& face : result.faces)
            jobs[part].push_back(
                faceJob(face, face.extraLandmarks, face.extraLandmarkVisibility, ranges[part]));
        fitJobs(*contexts[part], jobs[part], displaySize, options);
    }
    for (size_t i = 0; i < result.faces.size(); ++i) {
        SEkDetectedFace& face = result.faces[i];
        std::vector<float> points;
        for (int part = 0; part < 3; ++part)
            appendInHeadFrame(points, jobs[part][i], face);
        face.extraLandmarks3D.insert(face.extraLandmarks3D.end(), points.begin(), points.end());
    }
}

namespace {

template <typename Fit>
void fitEyeballSet(std::vector<SEkDetectedFace>& faces, std::vector<float> SEkDetectedFace::*points,
                   std::vector<float> SEkDetectedFace::*visibility,
                   std::vector<float> SEkDetectedFace::*out, size_t count, Fit fit)
{
    if (!everyFaceHas(faces, points, 2 * count))
        return;
    std::vector<SEkFittingRequest> jobs;
    for (const SEkDetectedFace& face : faces)
        jobs.push_back(faceJob(face, face.*points, face.*visibility, {0, count}));
    fit(jobs);
    for (size_t i = 0; i < faces.size(); ++i) {
        std::vector<float> shape;
        appendInHeadFrame(shape, jobs[i], faces[i]);
        if (shape.size() == 3 * count)
            faces[i].*out = std::move(shape);
    }
}

} // namespace

void CEkBaseHumanDetector::fitEyeballCenters3D(SEkHumanDetectionResult& result,
                                               const uint32_t displaySize[2],
                                               const SEkLandmarkFittingOptions& options)
{
    CEkLandmarkFittingContext* context = fittingContext(EyeballCentreSlot);
    if (!context)
        return;
    fitEyeballSet(result.faces, &SEkDetectedFace::eyeballCenters,
                  &SEkDetectedFace::eyeballCenterVisibility, &SEkDetectedFace::eyeballCenters3D, 2,
                  [&](std::vector<SEkFittingRequest>& jobs) {
                      fitJobs(*context, jobs, displaySize, options);
                  });
}

void CEkBaseHumanDetector::fitEyeballContours3D(SEkHumanDetectionResult& result,
                                                const uint32_t displaySize[2],
                                                const SEkLandmarkFittingOptions& options)
{
    CEkLandmarkFittingContext* context = fittingContext(EyeballContourSlot);
    if (!context)
        return;
    fitEyeballSet(result.faces, &SEkDetectedFace::eyeballContours,
                  &SEkDetectedFace::eyeballContourVisibility, &SEkDetectedFace::eyeballContours3D,
                  38, [&](std::vector<SEkFittingRequest>& jobs) {
                      fitJobs(*context, jobs, displaySize, options);
                  });
}

void CEkBaseHumanDetector::fitHandPose(SEkHumanDetectionResult& result,
                                       const uint32_t displaySize[2],
                                       const SEkLandmarkFittingOptions& options)
{
    CEkLandmarkFittingContext* quad = fittingContext(QuadSlot);
    if (!quad || result.hands.empty())
        return;
    std::vector<SEkFittingRequest> jobs;
    for (const SEkDetectedHand& hand : result.hands) {
        SEkFittingRequest job;
        job.faceId = int32_t(hand.id);
        job.landmarks = EkHandSquare(hand.rect);
        job.weights.assign(4, 1.0f);
        jobs.push_back(std::move(job));
    }
    fitJobs(*quad, jobs, displaySize, options);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].points3D.empty())
            continue;
        std::copy(jobs[i].translation, jobs[i].translation + 3, result.hands[i].translation);
        std::copy(jobs[i].rotation, jobs[i].rotation + 3, result.hands[i].rotation);
    }
}
