#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkFaceIdentity.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class CEkFaceContextImpl;

// Event type that starts a detection job on the worker.
constexpr uint16_t EkFaceDetectionJobEvent = 1000;

// Runs the full face detections of a video-mode tracker on the tracker's
// "rect generator" thread: detects, checks a single large face again on a
// shrunken copy, optionally tightens the boxes through the landmarks, and
// merges the boxes into the tracked faces so that known faces keep their ids.
class CEkFaceContextImplWorker : public CEkObject {
public:
    explicit CEkFaceContextImplWorker(CEkFaceContextImpl* tracker) : m_tracker(tracker) {}

    // Held for the whole of a job; the caller only probes it.
    std::mutex workerMutex;
    // Boxes the records are built from, by face id (detector input pixels);
    // written by the caller under the tracker's state mutex.
    std::map<uint64_t, SEkFaceBox> publishedBoxes;

protected:
    void customEvent(CEkEvent* event) override;

private:
    void runDetection();
    int32_t detectFaces(std::vector<SEkFaceBox>* boxes);
    int32_t refineThroughLandmarks(std::vector<SEkFaceIntBox>* boxes);
    void merge(const std::vector<SEkFaceBox>& boxes);

    CEkFaceContextImpl* m_tracker;
    uint64_t m_frameStamp = 0;
    // Kept from job to job so that steady detections reuse their storage.
    std::vector<SEkFaceIntBox> m_boxes;
    std::vector<float> m_scores;
    std::vector<SEkFaceBox> m_detected;
    std::vector<SEkMergedFace> m_merged;
    float m_points[212] = {};
};
