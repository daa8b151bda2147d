#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/io/tables/EkFaceModelTables.h"

#include <cstdint>

// What a face tracker takes from its model package: the unpacked networks,
// the prior boxes (pointing into the cached package bytes, which live as long
// as the process) and the behaviour that the version and scheme select.
struct SEkFaceModelPackage {
    EkFaceModelVersion version;
    EkFaceLandmarkScheme scheme = EkFaceLandmarkScheme::Points106;
    // "106", "240", or empty for a scheme string the tracker does not know.
    CEkString schemeName;

    // Detector input keeps the frame's aspect ratio with padding.
    bool letterboxInput = false;
    // Detector, landmark and refiner bytes are stored scrambled.
    bool scrambledModels = false;
    bool extraLandmarkNetwork = false;
    bool extendedLandmarks = false;
    // The detection worker refines detected boxes through the landmarks.
    bool refineThroughLandmarks = false;
    // 0: correlation trackers; 1: the box refiner network (video mode with a
    // refiner in the package).
    int32_t trackingMethod = 0;

    // Model buffers of the inference runtime; empty when a stored archive
    // does not unpack, which the network creation then refuses.
    CEkByteArray detectorModel;
    CEkByteArray landmarkModel;
    CEkByteArray refinerModel;
    CEkByteArray extraLandmarkModel;

    const float* priors = nullptr;
    int32_t priorCount = 0;
    const float* alternatePriors = nullptr;
    int32_t alternatePriorCount = 0;
};

// Result code of a package that cannot be opened or is not valid.
constexpr int32_t EkFacePackageInvalid = 15;

// True when the bytes are a face model package that verifies, with the
// version table and the detector, landmark and prior tables present.
bool EkVerifyFaceModelPackage(const uint8_t* bytes, uint64_t size);

// The bytes of the package at `path` from the process-wide cache, read from
// disk on first use; null for a file that cannot be read, is larger than a
// byte array holds, or does not verify. Only verified packages are cached,
// so a file repaired on disk loads at the next attempt.
const CEkByteArray* EkFaceModelPackageBytes(const CEkString& path);

// Reads the package at `path` into `out`: 0, or EkFacePackageInvalid for an
// unreadable or invalid package, a missing data vector of a used model, or a
// missing extra landmark model that the scheme and version require.
int32_t EkLoadFaceModelPackage(const CEkString& path, bool imageMode, SEkFaceModelPackage* out);

// The same over package bytes that passed EkVerifyFaceModelPackage and
// outlive `out`, whose priors point into them.
int32_t EkReadFaceModelPackage(const uint8_t* verified, bool imageMode, SEkFaceModelPackage* out);
