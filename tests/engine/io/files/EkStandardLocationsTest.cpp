#include "engine/io/files/EkStandardLocations.h"

#include "tests/engine/io/EkIoTestSupport.h"

#include <gtest/gtest.h>

// The locations follow the XDG variables and TMPDIR as the process finds
// them; a child sets them, so nothing else in this process sees the change.
TEST(EkStandardLocations, FollowXdgFoldersAndTmpdir)
{
    const std::string folder = EkFreshTestFolder();
    for (const char* sub : {"/home", "/config", "/cache", "/data", "/tmp", "/docs"})
        std::filesystem::create_directories(folder + sub);
    EkWriteFile(folder + "/config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + folder + "/docs\"\n");

    const std::string result = EkRunInChild([&] {
        setenv("HOME", (folder + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
        std::string text;
        for (int kind = -1; kind <= 5; ++kind) {
            const CEkString location = EkWritableLocation(kind);
            text += (location.isNull() ? std::string("(null)") : EkU8(location)) + "\n";
        }
        return text;
    });
    std::istringstream lines(result);
    std::vector<std::string> locations;
    for (std::string line; std::getline(lines, line);)
        locations.push_back(line);
    ASSERT_EQ(locations.size(), 7u) << result;
    EXPECT_EQ(locations[0], "(null)");
    EXPECT_EQ(locations[1], folder + "/docs");
    EXPECT_EQ(locations[2], folder + "/tmp");
    EXPECT_EQ(locations[3].rfind(folder + "/cache", 0), 0u) << locations[3];
    EXPECT_EQ(locations[4], folder + "/cache");
    EXPECT_EQ(locations[5].rfind(folder + "/data", 0), 0u) << locations[5];
    EXPECT_EQ(locations[6], "(null)");
}
