/*
 * Checks the on-disk cache of linked OpenGL programs, from the key computed over the shader
 * sources to reuse by a second process. The fixture makes a real context and a cache over a fresh
 * folder. Its helpers then play the engine's part: load into a new program and, when that fails,
 * compile from source and save. Tests damage the saved file in between to see which damage deletes
 * it and which leaves it for the next save to replace. The final tests leave the fixture and look
 * at the process-wide cache and at separate runs of a probe program.
 */
#include "engine/render/api/XraProgramBinaryCache.h"

#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraProgramBinaryFile.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/render/opengl/XraRawGLProgram.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestBytes.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// cache reads it.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A current OpenGL render context, a cache over the test's own folder and a
// program built from source and saved in it.
class XraProgramBinaryCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_params.device = CXraDevice::Create(XraDeviceOpenGL);
        m_context.reset(static_cast<CXraOglContext*>(CXraContext::Create(&m_params, 0)));
        ASSERT_TRUE(m_context && m_context->MakeCurrent());
        // Bit 5 of this word tells whether the driver offers program binaries. Without them
        // nothing could be saved, so the fixture stops here.
        ASSERT_TRUE((m_context->GetCapabilityWordB() >> 5) & 1) << "program binaries";
        m_gl = std::make_unique<XraRawGLProgram>(*m_context->GetGLContext());
        m_folder = EkFreshTestFolder() + "/cache/";
        m_cache = std::make_unique<CXraProgramBinaryCache>(m_folder.c_str());
        m_key = XraComputeProgramKey({XraRawGLProgram::vertexSource(0), fragment()});
        m_path = m_folder + EkTestBytes(m_key);
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The context is destroyed
    // before the device reference is given back.
    void TearDown() override
    {
        if (m_context)
            m_context->DoneCurrent();
        m_context.reset();
        if (m_params.device)
            m_params.device->release();
    }

    static CEkByteArray fragment() { return XraRawGLProgram::fragmentSource(); }

    // Builds from source, as a caller does after a failed load, and saves.
    void compileAndSave()
    {
        const GLuint program = m_gl->createProgram();
        ASSERT_TRUE(m_gl->compileAndLink(program, XraRawGLProgram::vertexSource(0), fragment()));
        m_cache->Save(*m_context, m_key, program);
        m_gl->deleteProgram(program);
    }
    // Tries the cache on a new program that was never compiled, so a good link status can only
    // come from the loaded binary. Each call also checks that the cache's answer agrees with that
    // status.
    bool load()
    {
        const GLuint program = m_gl->createProgram();
        const bool loaded = m_cache->Load(*m_context, m_key, program);
        EXPECT_EQ(loaded, m_gl->linkStatus(program) == GL_TRUE);
        m_gl->deleteProgram(program);
        return loaded;
    }
    bool exists() const { return std::filesystem::exists(m_path); }

    SXraOglContextInitParams m_params;
    std::unique_ptr<CXraOglContext> m_context;
    std::unique_ptr<XraRawGLProgram> m_gl;
    std::unique_ptr<CXraProgramBinaryCache> m_cache;
    std::string m_folder;
    CEkByteArray m_key;
    std::string m_path;
};

} // namespace

TEST(XraComputeProgramKey, NamesTheSourcesAlike)
{
    const CEkByteArray vertex = XraRawGLProgram::vertexSource(0);
    const CEkByteArray fragment = XraRawGLProgram::fragmentSource();
    const std::string key = EkTestBytes(XraComputeProgramKey({vertex, fragment}));
    ASSERT_EQ(key.size(), 40u);
    // The key doubles as the file name, and forty lower-case hex digits suit any file system.
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(EkTestBytes(XraComputeProgramKey({vertex, fragment})), key);
    EXPECT_NE(EkTestBytes(XraComputeProgramKey({XraRawGLProgram::vertexSource(1), fragment})), key);
    CEkByteArray changed = fragment;
    // Flipping a single bit of one stage must already change the key.
    changed.data()[20] ^= 1;
    EXPECT_NE(EkTestBytes(XraComputeProgramKey({vertex, changed})), key);
    // The stages are digested one after the other.
    CEkByteArray joined = vertex;
    joined.append(fragment);
    // Nothing separates the stages in the digest, so the two sources joined into one give the same
    // key.
    EXPECT_EQ(EkTestBytes(XraComputeProgramKey({joined})), key);
}

TEST_F(XraProgramBinaryCacheTest, SavedBinaryLoadsIntoANewProgram)
{
    EXPECT_TRUE(m_cache->IsUsable());
    EXPECT_FALSE(load()) << "nothing saved yet";
    compileAndSave();
    ASSERT_TRUE(exists());
    const std::string file = readFile(m_path);
    const auto* glContext = m_context->GetGLContext();
    // Bit 0 marks a core profile and bit 1 OpenGL ES, so a desktop core context gives 1 and an ES
    // context 2.
    const uint32_t profile =
        (glContext->isCoreProfile() ? 1u : 0u) | (glContext->isOpenGLES() ? 2u : 0u);
    // The length of 16 is passed because the literal contains zero bytes, at the first of which
    // the string would otherwise end. The profile follows as four bytes, lowest first.
    const std::string header = std::string("\x07\x52\0\0\2\0\0\0\0\0\0\3\x08\0\0\0", 16) +
                               std::string{char(profile), 0, 0, 0};
    EXPECT_EQ(file.substr(0, 20), header);
    EkLogCapture log;
    EXPECT_TRUE(load());
    EXPECT_TRUE(load()) << "a loaded file stays";
    EXPECT_EQ(log.text(), "");
}

TEST_F(XraProgramBinaryCacheTest, RejectedFilesAreDeletedAndRebuilt)
{
    compileAndSave();
    const std::string good = readFile(m_path);
    // The GL_VERSION string sits after the vendor and renderer strings.
    std::string otherVersion = good;
    // After the 20 header bytes come strings, each behind a four-byte length. With a vendor of 5
    // characters and a renderer of 8, the version's length is at 24 + 5 + 4 + 8 = 41 and its text
    // at 45. Only the lowest length byte is read here, which is enough for strings shorter than
    // 256.
    const uint32_t vendorLength = uint8_t(good[20]);
    const size_t versionLengthAt = 24 + vendorLength + 4 + uint8_t(good[24 + vendorLength]);
    const size_t versionAt = versionLengthAt + 4;
    otherVersion[versionAt] ^= 1;
    std::string beyond = good;
    // Setting the lowest and highest bytes makes the length at least 0x7f0000f0, far more than the
    // file holds yet still positive as a signed number.
    beyond[versionLengthAt] = char(0xf0);
    beyond[versionLengthAt + 3] = char(0x7f);

    struct Case {
        const char* name;
        std::string file;
        const char* message;
    };
    // Only the size and magic checks log a message. A file from another driver version, or one
    // whose lengths do not add up, is refused silently.
    const Case cases[] = {
        {"eight bytes", good.substr(0, 8), "Shader program cache size too small!\n"},
        {"wrong magic", "XXXX" + good.substr(4), "Wrong magic number in shader program cache!\n"},
        {"GL_VERSION one character off", otherVersion, ""},
        {"a length beyond the bytes left", beyond, ""},
        {"binary cut short", good.substr(0, good.size() - 1), ""},
    };
    for (const Case& c : cases) {
        writeFile(m_path, c.file);
        EkLogCapture log;
        EXPECT_FALSE(load()) << c.name;
        EXPECT_EQ(log.text(), c.message) << c.name;
        // A refused file is removed at once, so the next save starts from nothing.
        EXPECT_FALSE(exists()) << c.name;
        // Rebuilt from source, the next save writes a file that loads (the
        // driver's binary names the program, so it differs byte-wise).
        compileAndSave();
        EXPECT_TRUE(load()) << c.name;
    }
}

TEST_F(XraProgramBinaryCacheTest, ADriverRefusalKeepsTheFileForTheNextSave)
{
    compileAndSave();
    std::string damaged = readFile(m_path);
    // Inverts the last 64 bytes, which belong to the binary. Header, strings and lengths stay
    // valid, so the cache's own checks pass and only the driver can refuse.
    for (size_t i = damaged.size() - 64; i < damaged.size(); ++i)
        damaged[i] = char(~damaged[i]);
    writeFile(m_path, damaged);
    EkLogCapture log;
    EXPECT_FALSE(load());
    // Drivers may refuse with a failed link or with a GL error, so either message will do.
    EXPECT_TRUE(log.contains("Failed to load program binary") ||
                log.contains("glProgramBinary() failed for program"))
        << log.text();
    // Unlike a file the cache itself rejects, this one stays, and the save below has to replace
    // it.
    EXPECT_TRUE(exists());
    compileAndSave();
    EXPECT_TRUE(load());
}

TEST_F(XraProgramBinaryCacheTest, AnUnwritableFolderIsNeverWritten)
{
    // A folder below a plain file can be neither made nor written.
    const std::string blocked = EkTestFolder() + "/plain";
    writeFile(blocked, "not a folder");
    // Replaces the fixture's cache. The path is changed along with it, so that exists() looks
    // where this cache would write.
    m_cache = std::make_unique<CXraProgramBinaryCache>((blocked + "/cache/").c_str());
    EXPECT_FALSE(m_cache->IsUsable());
    m_path = blocked + "/cache/" + EkTestBytes(m_key);
    // Compiling still works, and the save has to pass without effect when the cache is not usable.
    compileAndSave();
    EXPECT_FALSE(exists());
    EXPECT_EQ(readFile(blocked), "not a folder");
}

TEST(XraProgramBinaryCache, TheProcessCacheLivesInTheGenericCacheFolder)
{
    // XDG_CACHE_HOME must be set for the test program, since a string cannot be built from a null
    // pointer.
    const std::string expected =
        std::string(std::getenv("XDG_CACHE_HOME")) + "/xraaoglprogramcache/";
    const CXraProgramBinaryCache& cache = CXraProgramBinaryCache::Instance();
    EXPECT_EQ(EkTestBytes(cache.GetFolderPath().toUtf8()), expected);
    EXPECT_TRUE(cache.IsUsable());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

// Run 1 compiles and saves; run 2, with the same cache folder and a fresh
// Mesa shader cache, loads the binary and compiles nothing. With Mesa's
// cache disabled the driver offers no binary format and nothing is written.
TEST(XraProgramBinaryCache, LoadsAcrossProcesses)
{
    const std::string folder = EkFreshTestFolder();
    const auto run = [&](const std::string& xdg, const std::string& mesa, const char* extra) {
        // The probe's error output is dropped, so driver messages cannot disturb the exact
        // comparison of what it prints.
        return EkReadCommandOutput("XDG_CACHE_HOME='" + xdg + "' MESA_SHADER_CACHE_DIR='" + mesa +
                                   "' " + extra + " '" + EkBuildPath("XRA_PROGRAM_BINARY_PROBE") +
                                   "' 2>/dev/null");
    };
    EXPECT_EQ(run(folder + "/xdg", folder + "/mesa1", ""), "binaries=1\ncompiled\nlinked\n");
    const std::string cache = folder + "/xdg/xraaoglprogramcache";
    // One program was linked, so there is one file. The assertion ensures that the second run has
    // something to load.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 1);
    EXPECT_EQ(run(folder + "/xdg", folder + "/mesa2", ""), "binaries=1\nloaded\nlinked\n");

    // Uses a cache home of its own, so the file saved by the first run can neither be loaded nor
    // mistaken for one written here.
    EXPECT_EQ(run(folder + "/xdg-disabled", folder + "/mesa3", "MESA_SHADER_CACHE_DISABLE=true"),
              "binaries=0\ncompiled\nlinked\n");
    // Without program binaries the engine never opens the cache.
    EXPECT_FALSE(std::filesystem::exists(folder + "/xdg-disabled/xraaoglprogramcache"));
}
