/*
 * Maps a package version and landmark scheme to tensor names, session values and input
 * normalisation. The tables are filled from rows that pair a list of versions with one value, and
 * the functions at the end return references or pointers straight into them, so results stay valid
 * until static destruction. Two lookup styles are mixed: one falls back to the newest entry for an
 * unknown version, the other gives null. Initialisers of globals in other source files must not
 * call these functions, since the tables may not be built yet.
 */
#include "engine/io/tables/EkFaceModelTables.h"

#include <initializer_list>

namespace {

using Versions = std::initializer_list<EkFaceModelVersion>;

// One value for every version listed.
template <typename T>
void addRows(EkFaceModelTable<T>& table, Versions versions, const T& value)
{
    // emplace keeps an existing entry, so if two rows list the same version the earlier row wins.
    for (const EkFaceModelVersion& version : versions)
        table.emplace(version, value);
}

CEkStringList names(std::initializer_list<const char*> list)
{
    CEkStringList out;
    for (const char* name : list)
        out.append(CEkString(name));
    return out;
}

template <typename T>
EkFaceModelTable<T> table(std::initializer_list<std::pair<Versions, T>> rows)
{
    EkFaceModelTable<T> out;
    for (const auto& row : rows)
        addRows(out, row.first, row.second);
    return out;
}

// With mean 0 the first scale maps 0..255 to 0..1; with mean 127.5 the second maps 0 to -1 and 255
// to 1.
constexpr float kScale255 = 1.0f / 255.0f;
constexpr float kScale127 = 1.0f / 127.5f;
const EkFaceNormalisation kUnitRange = {0, 0, 0, kScale255, kScale255, kScale255};
const EkFaceNormalisation kCentredRange = {127.5f, 127.5f, 127.5f, kScale127, kScale127, kScale127};
const EkFaceSessionValues kSessionValues = {256, 256};

// These lists must stay above the tables that use them, because initialisation within a source
// file runs from top to bottom.
const Versions k106From110 = {{1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3},
                              {1, 2, 0}, {1, 2, 1}, {1, 2, 2}};
const Versions kUpto103 = {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}};

// A scheme other than Points106 reads the second table. An unknown version gets the list of the
// highest version: 1.3.0 looked up in the 106 detector table yields the names of 1.2.2.
const CEkStringList& namesOrLast(const EkFaceModelTable<CEkStringList>& table106,
                                 const EkFaceModelTable<CEkStringList>& table240,
                                 const EkFaceModelVersion& version, EkFaceLandmarkScheme scheme)
{
    return EkFaceModelEntryOrLast(scheme == EkFaceLandmarkScheme::Points106 ? table106 : table240,
                                  version);
}

} // namespace

const EkFaceModelTable<CEkStringList> EkFaceDetectorTensorNames106 = table<CEkStringList>({
    {kUpto103,
     names({"face/Placeholder", "face/multibox_head/bbox_pred", "face/multibox_head/cls_pred"})},
    {k106From110, names({"input_image", "boxes", "scores"})},
});
const EkFaceModelTable<CEkStringList> EkFaceDetectorTensorNames240 = table<CEkStringList>({
    {kUpto103, names({"input_image", "boxes", "scores"})},
});

// The rows start at 1.1.0, so in scheme 106 versions 1.0.0 to 1.0.3 have detector names but no
// session values.
const EkFaceModelTable<EkFaceSessionValues> EkFaceDetectorSessionValues106 =
    table<EkFaceSessionValues>({{k106From110, kSessionValues}});
const EkFaceModelTable<EkFaceSessionValues> EkFaceDetectorSessionValues240 =
    table<EkFaceSessionValues>({{kUpto103, kSessionValues}});

// The order within a list is part of the data: 1.2.2 has angles before scores here, while the 240
// Full table has scores before angles.
const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames106 = table<CEkStringList>({
    {{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}, names({"input_image", "SpatialSqueeze"})},
    {{{1, 0, 3}, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}},
     names({"input_image", "landmark_1/output"})},
    {{{1, 2, 0}, {1, 2, 1}}, names({"input_image", "landmarks", "angles"})},
    {{{1, 2, 2}}, names({"input_image", "landmarks", "angles", "scores"})},
});
// Version 1.0.3 must stay out of this table: EkFaceLandmarkDescriptor looks here first, and a hit
// would bypass the choice between the Full and Extra tables.
const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames240 = table<CEkStringList>({
    {{{1, 0, 0}}, names({"input_image", "landmarks", "extra_landmarks"})},
    {{{1, 0, 1}, {1, 0, 2}}, names({"input_image", "landmarks", "extra_landmarks", "angles"})},
});
const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames240Full = table<CEkStringList>({
    {{{1, 0, 3}}, names({"input_image", "landmarks", "scores", "angles"})},
});
const EkFaceModelTable<CEkStringList> EkFaceLandmarkTensorNames240Extra = table<CEkStringList>({
    {{{1, 0, 3}}, names({"input_image", "extra_landmarks"})},
});

// Versions below 1.2.0 have no row, which leaves the descriptor's normalisation null.
const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation106 =
    table<EkFaceNormalisation>({
        {{{1, 2, 0}, {1, 2, 1}}, kUnitRange},
        {{{1, 2, 2}}, kCentredRange},
    });
const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation240 =
    table<EkFaceNormalisation>({{{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}, kUnitRange}});
const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation240Full =
    table<EkFaceNormalisation>({{{{1, 0, 3}}, kCentredRange}});
const EkFaceModelTable<EkFaceNormalisation> EkFaceLandmarkNormalisation240Extra =
    table<EkFaceNormalisation>({{{{1, 0, 3}}, kCentredRange}});

const EkFaceModelTable<CEkStringList> EkCascadeFaceDetectorTensorNames106 = table<CEkStringList>({
    {{{1, 1, 1}, {1, 1, 2}, {1, 2, 1}}, names({"input_data", "y_bbox_pred", "y_cls_prob"})},
});
// The last row also serves unknown versions, so 1.1.0 in scheme 240 gets the list with four names.
const EkFaceModelTable<CEkStringList> EkCascadeFaceDetectorTensorNames240 = table<CEkStringList>({
    {{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}, names({"input_data", "y_bbox_pred", "y_cls_prob"})},
    {{{1, 0, 3}}, names({"input_data", "y_bbox_pred", "y_cls_prob", "y_landmark_pred"})},
});

const std::unordered_set<uint64_t> EkXSDetectorModelTypes = {0x1, 0x4, 0x100, 0x4000};

const CEkStringList& EkFaceDetectorTensorNames(const EkFaceModelVersion& version,
                                               EkFaceLandmarkScheme scheme)
{
    return namesOrLast(EkFaceDetectorTensorNames106, EkFaceDetectorTensorNames240, version, scheme);
}

const EkFaceSessionValues* EkFaceDetectorSessionValues(const EkFaceModelVersion& version,
                                                       EkFaceLandmarkScheme scheme)
{
    // No fallback here, unlike the names: 1.1.0 in scheme 240 gets the detector names of 1.0.3 but
    // null session values.
    return EkFindFaceModelEntry(scheme == EkFaceLandmarkScheme::Points106
                                    ? EkFaceDetectorSessionValues106
                                    : EkFaceDetectorSessionValues240,
                                version);
}

bool EkFaceLandmarkDescriptor(const EkFaceModelVersion& version, EkFaceLandmarkScheme scheme,
                              bool sessionListsInputs, SEkFaceLandmarkDescriptor* descriptor)
{
    SEkFaceLandmarkDescriptor found;
    // The fallback keeps tensorNames non-null in this branch, so a refusal can come only from
    // scheme 240. There 1.0.3 goes on to Full or Extra, while 1.1.0 is in none of the three tables
    // and is refused.
    if (scheme == EkFaceLandmarkScheme::Points106) {
        found.tensorNames = &EkFaceModelEntryOrLast(EkFaceLandmarkTensorNames106, version);
        found.normalisation = EkFindFaceModelEntry(EkFaceLandmarkNormalisation106, version);
    }
    else if ((found.tensorNames = EkFindFaceModelEntry(EkFaceLandmarkTensorNames240, version))) {
        found.normalisation = EkFindFaceModelEntry(EkFaceLandmarkNormalisation240, version);
    }
    else if (sessionListsInputs) {
        found.tensorNames = EkFindFaceModelEntry(EkFaceLandmarkTensorNames240Full, version);
        found.normalisation = EkFindFaceModelEntry(EkFaceLandmarkNormalisation240Full, version);
    }
    else {
        found.tensorNames = EkFindFaceModelEntry(EkFaceLandmarkTensorNames240Extra, version);
        found.normalisation = EkFindFaceModelEntry(EkFaceLandmarkNormalisation240Extra, version);
    }
    // On failure the caller's descriptor is left untouched. A null descriptor turns the call into
    // a plain check for support.
    if (!found.tensorNames)
        return false;
    if (descriptor)
        *descriptor = found;
    return true;
}

const CEkStringList& EkCascadeFaceDetectorTensorNames(const EkFaceModelVersion& version,
                                                      EkFaceLandmarkScheme scheme)
{
    return namesOrLast(EkCascadeFaceDetectorTensorNames106, EkCascadeFaceDetectorTensorNames240,
                       version, scheme);
}

bool EkIsXSDetectorModelType(uint64_t modelFlags)
{
    // Bits outside the mask are ignored, and the masked rest must equal one set member. So 0x3
    // becomes 0x1 and passes, while 0x5 keeps both 0x1 and 0x4 and fails, as does 0.
    return EkXSDetectorModelTypes.count(modelFlags & 0x5B85) != 0;
}
