#pragma once

#include "engine/core/text/EkStringList.h"

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>

// The version of a face-model package; ordered major, then minor, then patch.
struct EkFaceModelVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;

    friend bool operator<(const EkFaceModelVersion& a, const EkFaceModelVersion& b)
    {
        return std::tie(a.major, a.minor, a.patch) < std::tie(b.major, b.minor, b.patch);
    }
    friend bool operator==(const EkFaceModelVersion& a, const EkFaceModelVersion& b)
    {
        return !(a < b) && !(b < a);
    }
};

// The two landmark schemes a face-model package names: "106" and "240".
enum class EkFaceLandmarkScheme { Points106, Points240 };

// Per-channel input normalisation of the landmark network, (v - mean) * scale:
// three means, then three scales.
using EkFaceNormalisation = std::array<float, 6>;
using EkFaceSessionValues = std::pair<int32_t, int32_t>;

template <typename T>
using EkFaceModelTable = std::map<EkFaceModelVersion, T>;

// Built before main, read-only afterwards.
extern const EkFaceModelTable<CEkStringList> EkFaceDetectorTensorNames106;
extern const EkFaceModelTable<CEkStringList> EkFaceDetectorTensorNames240;
extern const EkFaceModelTable<EkFaceSessionValues> EkFaceDetectorSessionValues106;
extern const EkFaceModelTable<EkFaceSessionValues> EkFaceDetectorSessionValues240;
extern const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames106;
extern const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames240;
extern const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames240Full;
extern const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames240Extra;
extern const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation106;
extern const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation240;
extern const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation240Full;
extern const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation240Extra;
extern const EkFaceModelTable<CEkStringList> EkCascadeFaceDetectorTensorNames106;
extern const EkFaceModelTable<CEkStringList> EkCascadeFaceDetectorTensorNames240;

// The model types the face-tracker-based human detector accepts.
extern const std::unordered_set<uint64_t> EkXSDetectorModelTypes;

// The entry for exactly this version; null when the table has none.
template <typename T>
const T* EkFindFaceModelEntry(const EkFaceModelTable<T>& table, const EkFaceModelVersion& version)
{
    const auto it = table.find(version);
    return it == table.end() ? nullptr : &it->second;
}

// The entry for this version, or the newest entry for a version the table
// does not know. Every table has entries.
template <typename T>
const T& EkFaceModelEntryOrLast(const EkFaceModelTable<T>& table, const EkFaceModelVersion& version)
{
    const T* entry = EkFindFaceModelEntry(table, version);
    return entry ? *entry : table.rbegin()->second;
}

// What the face detector takes: input, box output and score output names,
// and the session values when its table knows the version (else null).
const CEkStringList& EkFaceDetectorTensorNames(const EkFaceModelVersion& version,
                                               EkFaceLandmarkScheme scheme);
const EkFaceSessionValues* EkFaceDetectorSessionValues(const EkFaceModelVersion& version,
                                                       EkFaceLandmarkScheme scheme);

// What the landmark network takes: its tensor names (input first) and its
// normalisation, null when the network keeps its default.
struct SEkFaceLandmarkDescriptor {
    const CEkStringList* tensorNames = nullptr;
    const EkFaceNormalisation* normalisation = nullptr;
};
// In scheme "240" a version outside the main table is chosen by whether the
// network's session lists its inputs; false when no table knows the version,
// so the caller refuses the package.
bool EkFaceLandmarkDescriptor(const EkFaceModelVersion& version, EkFaceLandmarkScheme scheme,
                              bool sessionListsInputs, SEkFaceLandmarkDescriptor* descriptor);

// Input, box output, class output and, when there is a fourth, the landmark
// output of the cascade face detector.
const CEkStringList& EkCascadeFaceDetectorTensorNames(const EkFaceModelVersion& version,
                                                      EkFaceLandmarkScheme scheme);

// Whether the requested model flags, masked to the detector's type bits, name
// exactly one model type the detector knows.
bool EkIsXSDetectorModelType(uint64_t modelFlags);
