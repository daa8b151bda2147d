#include "engine/face/tracker/EkFaceModelPackage.h"

#include "engine/face/tracker/EkFaceDetectorNet.h"
#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include "tests/engine/face/tracker/EkFacePackageFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<char> modelBytes(const CEkByteArray& model)
{
    return {model.begin(), model.end()};
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool verifies(const std::vector<uint8_t>& bytes)
{
    return EkVerifyFaceModelPackage(bytes.data(), bytes.size());
}

class EkFaceModelPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_files = new CEkFacePackageFiles;
        ASSERT_TRUE(s_files->write(R"(
models = dict(detector=DETECTOR, landmark=LANDMARK, priors=PRIORS)
for v in ('1.0.3', '1.1.2', '1.1.3', '1.2.2'):
    write_package(at(v), version=tuple(map(int, v.split('.'))), **models)
write_package(at('stored'), version=(1, 1, 3), deflate=False, **models)
write_package(at('240-1.0.2'), version=(1, 0, 2), scheme='240', **models)
write_package(at('240-1.0.3'), version=(1, 0, 3), scheme='240', extra_landmark=EXTRA, **models)
write_package(at('240-1.0.3-no-extra'), version=(1, 0, 3), scheme='240', **models)
write_package(at('107'), version=(1, 2, 2), scheme='107', **models)
write_package(at('empty-scheme'), version=(1, 2, 2), scheme='', **models)
write_package(at('refiner'), version=(1, 1, 3), refiner=REFINER, alternate_priors=[1.5, 2.5], **models)
write_package(at('1.1.2-scrambled'), version=(1, 1, 2), scramble_override=True, **models)
write_package(at('1.1.3-plain'), version=(1, 1, 3), scramble_override=False, **models)
for field in ('version', 'detector', 'landmark', 'priors'):
    write_package(at('no-' + field), omit=(field,), **models)
for field in ('detector', 'landmark', 'priors'):
    write_package(at('no-data-' + field), omit_data=(field,), **models)
write_package(at('corrupt-archive'), version=(1, 1, 3), scramble_override=False, **models)
write_package(at('no-data-refiner'), refiner=REFINER, omit_data=('refiner',), **models)
)"));
    }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }

    static int32_t load(const std::string& name, SEkFaceModelPackage* package, bool imageMode = false)
    {
        return EkLoadFaceModelPackage(CEkString(s_files->path(name).c_str()), imageMode, package);
    }

    static CEkFacePackageFiles* s_files;
};

CEkFacePackageFiles* EkFaceModelPackageTest::s_files = nullptr;

TEST_F(EkFaceModelPackageTest, VersionAndSchemeSelectTheTrackerBehaviour)
{
    struct Case {
        const char* name;
        const char* schemeName;
        bool letterbox, scrambled, extra, extended, refineThroughLandmarks;
    };
    const Case cases[] = {
        {"1.0.3", "106", false, false, false, false, true},
        {"1.1.2", "106", true, false, false, false, true},
        {"1.1.3", "106", true, true, false, false, true},
        {"1.2.2", "106", true, true, false, true, false},
        {"stored", "106", true, true, false, false, true},
        {"240-1.0.2", "240", true, true, false, false, false},
        {"240-1.0.3", "240", true, true, true, true, false},
        {"107", "", true, true, false, true, false},
        {"empty-scheme", "106", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SEkFaceModelPackage package;
        ASSERT_EQ(load(c.name, &package), 0);
        EXPECT_EQ(package.schemeName, CEkString(c.schemeName));
        EXPECT_EQ(package.scheme == EkFaceLandmarkScheme::Points240, std::string(c.schemeName) == "240");
        EXPECT_EQ(package.letterboxInput, c.letterbox);
        EXPECT_EQ(package.scrambledModels, c.scrambled);
        EXPECT_EQ(package.extraLandmarkNetwork, c.extra);
        EXPECT_EQ(package.extendedLandmarks, c.extended);
        EXPECT_EQ(package.refineThroughLandmarks, c.refineThroughLandmarks);
        // Whether stored scrambled or not, the models come out as written.
        EXPECT_EQ(modelBytes(package.detectorModel), EkFacePackageModelBytes(7));
        EXPECT_EQ(modelBytes(package.landmarkModel), EkFacePackageModelBytes(11));
        EXPECT_EQ(modelBytes(package.extraLandmarkModel),
                  c.extra ? EkFacePackageModelBytes(17) : std::vector<char>());
        EXPECT_EQ(package.trackingMethod, 0);
        ASSERT_EQ(package.priorCount, 12);
        EXPECT_EQ(package.priors[2], 0.125f);
        EXPECT_EQ(package.alternatePriors, nullptr);
    }
}

TEST_F(EkFaceModelPackageTest, OnlyVersionsThatSaySoAreUnscrambled)
{
    // Models stored against their version's rule do not unpack: their model
    // buffers are empty, which the network creation refuses.
    for (const char* name : {"1.1.2-scrambled", "1.1.3-plain"}) {
        SCOPED_TRACE(name);
        SEkFaceModelPackage package;
        ASSERT_EQ(load(name, &package), 0);
        EXPECT_TRUE(package.detectorModel.isEmpty());
        EXPECT_TRUE(package.landmarkModel.isEmpty());
    }
}

TEST_F(EkFaceModelPackageTest, ACorruptNestedArchiveGivesTheNetworksCreationCode)
{
    // The archives of this 1.1.3 package are stored plain, so unscrambling
    // corrupts them: loading succeeds with empty model buffers, and each
    // network refuses its empty model with its own creation code.
    SEkFaceModelPackage package;
    ASSERT_EQ(load("corrupt-archive", &package), 0);
    ASSERT_TRUE(package.detectorModel.isEmpty());
    int32_t status = 0;
    CEkFaceDetectorNet detector(package.detectorModel.constData(), uint64_t(package.detectorModel.size()),
                                package.priors, package.priorCount, XSFaceHandleConfig{}, package.version,
                                package.scheme, &status);
    EXPECT_EQ(status, EkFaceDetectorNoInterpreter);
    CEkFaceLandmarkNet landmarks(package.landmarkModel.constData(), uint64_t(package.landmarkModel.size()),
                                 XSFaceHandleConfig{}, package.version, package.scheme, &status);
    EXPECT_NE(status, 0);
}

TEST_F(EkFaceModelPackageTest, RefinerTracksInVideoModeOnly)
{
    SEkFaceModelPackage video;
    ASSERT_EQ(load("refiner", &video), 0);
    EXPECT_EQ(video.trackingMethod, 1);
    EXPECT_EQ(modelBytes(video.refinerModel), EkFacePackageModelBytes(13));
    ASSERT_EQ(video.alternatePriorCount, 2);
    EXPECT_EQ(video.alternatePriors[1], 2.5f);

    SEkFaceModelPackage image;
    ASSERT_EQ(load("refiner", &image, true), 0);
    EXPECT_EQ(image.trackingMethod, 0);
    EXPECT_TRUE(image.refinerModel.isEmpty());

    // A refiner without data is only an error where it is used.
    ASSERT_EQ(load("no-data-refiner", &image, true), 0);
    EXPECT_EQ(load("no-data-refiner", &video), EkFacePackageInvalid);
}

TEST_F(EkFaceModelPackageTest, IncompletePackagesAreRefused)
{
    for (const char* name : {"no-version", "no-detector", "no-landmark", "no-priors", "no-data-detector",
                             "no-data-landmark", "no-data-priors", "240-1.0.3-no-extra", "missing-file"}) {
        SCOPED_TRACE(name);
        SEkFaceModelPackage package;
        package.trackingMethod = 7;
        EXPECT_EQ(load(name, &package), EkFacePackageInvalid);
        EXPECT_EQ(package.trackingMethod, 0);
        EXPECT_TRUE(package.detectorModel.isEmpty());
    }
}

TEST_F(EkFaceModelPackageTest, VerifierRefusesDamagedBuffers)
{
    const std::vector<uint8_t> good = fileBytes(s_files->path("1.1.3"));
    ASSERT_TRUE(verifies(good));

    const auto withRootOffset = [&](int32_t offset) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data(), &offset, sizeof offset);
        return bytes;
    };
    const auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"four bytes", cut(4)},
        {"root offset 0", withRootOffset(0)},
        {"negative root offset", withRootOffset(-8)},
        {"root offset at the end", withRootOffset(int32_t(good.size()))},
        {"root offset past the end", withRootOffset(int32_t(good.size()) + 100)},
        {"cut in the middle", cut(good.size() / 2)},
        {"no version", fileBytes(s_files->path("no-version"))},
        {"no detector", fileBytes(s_files->path("no-detector"))},
        {"no landmark", fileBytes(s_files->path("no-landmark"))},
        {"no priors", fileBytes(s_files->path("no-priors"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(verifies(c.bytes));
    }
    EXPECT_FALSE(EkVerifyFaceModelPackage(nullptr, 100));
}

TEST_F(EkFaceModelPackageTest, TrackersOnOnePathShareOneRead)
{
    ASSERT_TRUE(s_files->write("write_package(at('shared'), detector=DETECTOR, landmark=LANDMARK, "
                               "priors=PRIORS)\n"));
    const CEkString path(s_files->path("shared").c_str());
    const CEkByteArray* first = EkFaceModelPackageBytes(path);
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(s_files->path("shared"));
    EXPECT_EQ(EkFaceModelPackageBytes(path), first);
    SEkFaceModelPackage package;
    EXPECT_EQ(load("shared", &package), 0);
    // The priors point into the one cached copy.
    EXPECT_GE(reinterpret_cast<const char*>(package.priors), first->constData());
    EXPECT_LT(reinterpret_cast<const char*>(package.priors), first->constData() + first->size());
}

TEST_F(EkFaceModelPackageTest, RepairedPackageLoadsAtTheNextAttempt)
{
    ASSERT_TRUE(s_files->write("open(at('repaired'), 'wb').write(b'not a package at all')\n"));
    SEkFaceModelPackage package;
    EXPECT_EQ(load("repaired", &package), EkFacePackageInvalid);
    ASSERT_TRUE(s_files->write("write_package(at('repaired'), detector=DETECTOR, landmark=LANDMARK, "
                               "priors=PRIORS)\n"));
    EXPECT_EQ(load("repaired", &package), 0);
    EXPECT_EQ(modelBytes(package.detectorModel), EkFacePackageModelBytes(7));
}

TEST_F(EkFaceModelPackageTest, FilesBeyondAByteArrayAreRefusedUnread)
{
    // A sparse file of 2^31 bytes: refused by its size before any read.
    const std::string path = s_files->path("huge");
    { std::ofstream create(path, std::ios::binary); }
    std::error_code error;
    std::filesystem::resize_file(path, uint64_t(1) << 31, error);
    if (error)
        GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    SEkFaceModelPackage package;
    EXPECT_EQ(load("huge", &package), EkFacePackageInvalid);
}

} // namespace
