/*
 * Turns a package file into the networks, prior boxes and behaviour flags of a face tracker. A
 * path goes through the process-wide cache, which reads and verifies the file once it is first
 * asked for; the verified bytes then go to the reader, which fills the caller's struct. The reader
 * takes version and scheme first, derives the flags from them, and only then unpacks, because the
 * flags say which models are needed and how they are stored. Networks are copied out of the
 * package, while priors stay as pointers into it.
 */
#include "engine/face/tracker/EkFaceModelPackage.h"

#include "engine/face/tracker/EkModelScrambler.h"
#include "engine/face/tracker/EkFaceModelPackage_generated.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/zip/EkZipReader.h"

#include <flatbuffers/flatbuffers.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace {

using ek::face::EkFaceModelBytes;
using ek::face::EkFaceModelFloats;
using ek::face::EkFaceModelPackage;

// Limits for the verifier on table nesting and table count; a buffer that goes beyond either does
// not verify.
constexpr flatbuffers::uoffset_t MaxDepth = 64;
constexpr flatbuffers::uoffset_t MaxTables = 1000000;

// Entries are never removed, so pointers handed out stay valid for the
// process; std::map keeps them stable when others are inserted.
struct SPackageCache {
    std::mutex mutex;
    std::map<CEkString, std::unique_ptr<CEkByteArray>> entries;
};

SPackageCache& packageCache()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // threads arrive together.
    static SPackageCache cache;
    return cache;
}

bool readPackageFile(const CEkString& path, CEkByteArray* bytes)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly))
        return false;
    // A byte array holds at most 2^31 - 1 bytes: a larger file would be cut.
    if (file.size() > int64_t(std::numeric_limits<int32_t>::max()))
        return false;
    *bytes = file.readAll();
    return true;
}

bool atLeast(const EkFaceModelVersion& version, int32_t major, int32_t minor, int32_t patch)
{
    // Written through operator< alone, so a version equal to the bound counts as reached.
    return !(version < EkFaceModelVersion{major, minor, patch});
}

// Unpacks a stored model into `out`; false when the table has no data
// vector. An archive that does not unpack leaves `out` empty.
bool unpackModel(const EkFaceModelBytes* model, bool scrambled, CEkByteArray* out)
{
    if (model == nullptr || model->data() == nullptr)
        return false;
    const flatbuffers::Vector<uint8_t>* data = model->data();
    // Unscrambling works in place, so it needs this private copy: done on the package itself it
    // would change cached bytes that later loads read again. The buffer can start uninitialised
    // because the copy fills it whole.
    CEkByteArray stored(int(data->size()), CEkByteArray::Uninitialized);
    if (data->size() > 0)
        std::memcpy(stored.data(), data->data(), data->size());
    // The scrambling lies over the archive, so it has to come off before the entries can be read.
    if (scrambled)
        EkUnscrambleModelBytes(reinterpret_cast<uint8_t*>(stored.data()), uint64_t(stored.size()));
    *out = EkReadZipEntries(stored);
    return true;
}

bool readPriors(const EkFaceModelFloats* table, const float** priors, int32_t* count)
{
    // On false both outputs keep their values. The count is in floats, not in boxes.
    if (table == nullptr || table->data() == nullptr)
        return false;
    *priors = table->data()->data();
    *count = int32_t(table->data()->size());
    return true;
}

// Needs version and scheme set. For scheme 106, version 1.1.2 gives letterboxing and refinement
// through landmarks but plain models; 1.2.2 gives letterboxing, scrambled models and extended
// landmarks, without refinement. Scheme 240 has the first two flags at any version and gains the
// extra network from 1.0.3. An unknown scheme string keeps Points106 and so follows the 106 rules.
void decide(SEkFaceModelPackage* out)
{
    const bool is240 = out->scheme == EkFaceLandmarkScheme::Points240;
    const EkFaceModelVersion& v = out->version;
    out->letterboxInput = atLeast(v, 1, 1, 0) || is240;
    out->scrambledModels = atLeast(v, 1, 1, 3) || is240;
    out->extraLandmarkNetwork = is240 && atLeast(v, 1, 0, 3);
    out->extendedLandmarks = out->extraLandmarkNetwork || (!is240 && atLeast(v, 1, 2, 2));
    out->refineThroughLandmarks = !is240 && !atLeast(v, 1, 2, 0);
}

} // namespace

bool EkVerifyFaceModelPackage(const uint8_t* bytes, uint64_t size)
{
    if (bytes == nullptr || size <= 4 || size > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    // Copied rather than read through a cast, since the bytes may not be aligned for an integer.
    // The offset must land inside the buffer before the verifier follows it.
    int32_t rootOffset = 0;
    std::memcpy(&rootOffset, bytes, sizeof rootOffset);
    if (rootOffset <= 0 || uint64_t(rootOffset) > size - 1)
        return false;
    flatbuffers::Verifier verifier(bytes, size_t(size), MaxDepth, MaxTables, true);
    if (!ek::face::VerifyEkFaceModelPackageBuffer(verifier))
        return false;
    const EkFaceModelPackage* root = ek::face::GetEkFaceModelPackage(bytes);
    // The reader dereferences the version without a test, so its presence is settled here.
    // Refiner, extra landmark and alternate priors may be absent.
    return root->version() != nullptr && root->detector() != nullptr && root->landmark() != nullptr &&
           root->priors() != nullptr;
}

const CEkByteArray* EkFaceModelPackageBytes(const CEkString& path)
{
    SPackageCache& cache = packageCache();
    // Held across reading and verifying, so two threads asking for the same path read it once;
    // requests for other paths wait meanwhile.
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.entries.find(path);
    if (found != cache.entries.end())
        return found->second.get();
    auto bytes = std::make_unique<CEkByteArray>();
    if (!readPackageFile(path, bytes.get()) ||
        !EkVerifyFaceModelPackage(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                  uint64_t(bytes->size())))
        return nullptr;
    // Moving the unique_ptr leaves the byte array where it is on the heap, so the pointer stays
    // good after the lock is released.
    return cache.entries.emplace(path, std::move(bytes)).first->second.get();
}

int32_t EkLoadFaceModelPackage(const CEkString& path, bool imageMode, SEkFaceModelPackage* out)
{
    const CEkByteArray* bytes = EkFaceModelPackageBytes(path);
    if (bytes == nullptr) {
        *out = SEkFaceModelPackage();
        return EkFacePackageInvalid;
    }
    return EkReadFaceModelPackage(reinterpret_cast<const uint8_t*>(bytes->constData()), imageMode, out);
}

int32_t EkReadFaceModelPackage(const uint8_t* verified, bool imageMode, SEkFaceModelPackage* out)
{
    *out = SEkFaceModelPackage();
    const EkFaceModelPackage* root = ek::face::GetEkFaceModelPackage(verified);
    out->version = {root->version()->major(), root->version()->minor(), root->version()->patch()};
    // Still images keep method 0 even when the package carries a refiner, and the refiner is then
    // not unpacked.
    if (!imageMode && root->refiner() != nullptr)
        out->trackingMethod = 1;

    const flatbuffers::String* scheme = root->scheme();
    if (scheme == nullptr || scheme->size() == 0 || scheme->str() == "106") {
        out->schemeName = "106";
    } else if (scheme->str() == "240") {
        out->scheme = EkFaceLandmarkScheme::Points240;
        out->schemeName = "240";
    }
    // Must follow version and scheme and precede the unpacking, which reads scrambledModels and
    // extraLandmarkNetwork.
    decide(out);

    // Stops at the first part that fails. The extra model passes true directly: that network
    // exists only for scheme 240, where scrambledModels is set as well.
    const bool complete =
        unpackModel(root->detector(), out->scrambledModels, &out->detectorModel) &&
        unpackModel(root->landmark(), out->scrambledModels, &out->landmarkModel) &&
        (out->trackingMethod == 0 ||
         unpackModel(root->refiner(), out->scrambledModels, &out->refinerModel)) &&
        (!out->extraLandmarkNetwork ||
         unpackModel(root->extra_landmark(), true, &out->extraLandmarkModel)) &&
        readPriors(root->priors(), &out->priors, &out->priorCount);
    // Drops whatever was unpacked before the failure, so the caller never sees half a package.
    if (!complete) {
        *out = SEkFaceModelPackage();
        return EkFacePackageInvalid;
    }
    // Optional: without a data vector the alternate pointer stays null and its count 0, and the
    // load still succeeds.
    if (root->alternate_priors() != nullptr)
        readPriors(root->alternate_priors(), &out->alternatePriors, &out->alternatePriorCount);
    return 0;
}
