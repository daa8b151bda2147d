#pragma once

#include "engine/face/detector/EkLandmarkFitting.h"
#include "engine/face/math/EkFloatMatrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CEkParallelRunner;
struct SEkFaceModel2DList;

// Fits one point distribution model (mean 3D shape, linear shape basis and
// per-mode variances) to 2D landmarks through a pinhole camera: pose by
// regularised Gauss-Newton, then the shape. The pose is kept per face (or
// hand) id between frames. Points inside the fitting are planar: all x, then
// all y, then all z.
//
// The faces of one frame are fitted in parallel, one block of faces per
// thread of a runner started on first use; results always come back in the
// order of the input, converted to the render convention (y up, camera
// looking along -z).
class CEkLandmarkFittingContext {
public:
    // Model types: 0 the 106-point head, 1..3 eye, eyebrow and mouth, 4 the
    // hand quad, 5 the eyeball centres, 6 the eyeball contours.
    enum { HeadModel = 0, QuadModel = 4, EyeballCentreModel = 5, EyeballContourModel = 6 };

    CEkLandmarkFittingContext();
    // Stops and joins the runner's threads.
    ~CEkLandmarkFittingContext();
    CEkLandmarkFittingContext(const CEkLandmarkFittingContext&) = delete;
    CEkLandmarkFittingContext& operator=(const CEkLandmarkFittingContext&) = delete;

    // Reads the model of `type` from the engine's resources. False, with a
    // critical log line, when it is missing or malformed.
    bool loadModel(int type);
    // The same from a given model file (the type still picks the yaw weights).
    bool loadModelFile(int type, const char* path);

    // Fits one face: points2D holds the model's K points as x, y pairs in
    // pixels, weights at least K values, initialAngles three radians and
    // imageSize width and height. points3D receives the K fitted model points
    // as x, y, z triples, translation and rotation three floats each. Nothing
    // is written, and the state is kept, when the points cannot be fitted
    // (no model, a non-finite point, all points on one spot or line).
    void fitFace(std::vector<float>& points3D, float translation[3], float rotation[3],
                 SEkLandmarkFitState& state, const std::vector<float>& points2D,
                 const std::vector<float>& weights, const float initialAngles[3],
                 const uint32_t imageSize[2], const SEkLandmarkFittingOptions& options);

    // Drops every face's tracking state: the next fit of each starts afresh.
    void resetTracking();
    // Starts the runner when there is none (with one thread fewer than the
    // fit's, the caller being one; none for one thread); false, with a
    // critical log line, when it cannot be started.
    bool ensureRunner();
    // Threads of the runner started next (0: one per logical processor);
    // no effect once the runner runs.
    void setThreadCount(int count) { requestedThreads = count; }
    // Fits every request in place. Tracking states of ids absent from the
    // requests are dropped; an empty list drops them all. A request that
    // cannot be fitted keeps empty outputs.
    void fitFaces(std::vector<SEkFittingRequest>& requests, const uint32_t frameSize[2],
                  const SEkLandmarkFittingOptions& options);
    // Appends one fitted face per fittable face of `faces` to `out`, in input
    // order. Nothing is fitted when the first face's point count is not the
    // model's; faces beyond the records or with unusable landmarks are left
    // out.
    void fitFaceModels(SEkFittedFaceList& out, const SEkFaceModel2DList& faces,
                       const uint32_t frameSize[2], float fieldOfView, bool fast);
    // The requests [begin, end) that thread `index` of `threads` fits.
    static void fittingBlock(int count, int index, int threads, int& begin, int& end);
    // How many of `threads` get a non-empty block of `count` requests.
    static int fittingMembers(int count, int threads);

    // The steps of a fit, open for their tests.
    CEkFloatMatrix calcShape3D(const CEkFloatMatrix& parameters) const;
    CEkFloatMatrix calcShape2D(const CEkFloatMatrix& parameters, const float pose[6],
                               const SEkCameraIntrinsics& camera) const;
    void computeJacobian(const CEkFloatMatrix& parameters, const float pose[6],
                         const SEkCameraIntrinsics& camera, CEkFloatMatrix& J,
                         CEkFloatMatrix& Jt) const;
    void computeRigidJacobian(const CEkFloatMatrix& parameters, const float pose[6],
                              const SEkCameraIntrinsics& camera, CEkFloatMatrix& J,
                              CEkFloatMatrix& Jt) const;
    // Sets the pose from the points' bounding box (see fitFace for force).
    // False, state kept, for a box or model of no size.
    bool initPose(const CEkFloatMatrix& points, const float initialAngles[3],
                  const SEkCameraIntrinsics& camera, SEkLandmarkFitState& state, bool force);
    void optimise(SEkLandmarkFitState& state, CEkFloatMatrix& shapeParameters,
                  const CEkFloatMatrix& points, const std::vector<float>& weights, bool rigid,
                  int iterations, const SEkCameraIntrinsics& camera) const;
    void updateParameters(const CEkFloatMatrix& delta, CEkFloatMatrix& shapeParameters,
                          float pose[6]) const;

    // Seed of the SVD that keeps each rotation update orthonormal; the
    // construction time by default.
    void setSvdSeed(uint32_t seed) { svdSeed = seed; }

    CEkFloatMatrix meanShape;   // 3K x 1
    CEkFloatMatrix basis;       // 3K x f
    CEkFloatMatrix eigenValues; // 1 x f
    // Minimum x, minimum y, width and height of the mean shape.
    float extents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool extentsValid = false;
    int type = 0;
    std::map<int32_t, SEkLandmarkFitState> faceStates;

private:
    void computeExtents();
    // Fills the six pose columns of J and its first shapeColumns shape columns.
    void fillJacobian(const CEkFloatMatrix& parameters, const float pose[6],
                      const SEkCameraIntrinsics& camera, CEkFloatMatrix& J, int shapeColumns) const;
    int pointCount() const { return meanShape.rows / 3; }
    // Removes the states of ids not in `ids`.
    void purgeTracking(const std::vector<int32_t>& ids);
    // The state of each id in turn, inserted empty when absent. Found before
    // a pass, so that the pass's threads share no map: each fits into its
    // faces' states alone (ids are unique within a frame), and map entries
    // keep their address.
    std::vector<SEkLandmarkFitState*> trackingStates(const std::vector<int32_t>& ids);
    // Runs fit(index) for every index below count on the runner's threads
    // and the calling one.
    template <typename Fit>
    void runBlocks(int count, Fit&& fit);

    uint32_t svdSeed;
    int requestedThreads = 0;
    int fittingThreads = 0; // 0 until ensureRunner has decided
    std::unique_ptr<CEkParallelRunner> runner;
};
