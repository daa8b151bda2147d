/*
 * Tests the engine's map and unmap extensions by comparing mapped memory with the file's content.
 * A request carries offset, size and flags, and the engine answers with an address that later
 * identifies the mapping when it is released. Mapping needs an open engine, but releasing does
 * not, since mappings stay valid after a close.
 */
#include "tests/engine/io/files/EkFileEngineTestUtil.h"

#include <cstring>
#include <unistd.h>

TEST(EkGenericFileEngineMapping, MapsAtOffsetsAndUnmapsOnce)
{
    const std::string path = EkFreshTestFolder() + "/data";
    std::string content(200000, '\0');
    // The i / 251 term shifts the pattern as it goes on. With i * 7 alone the bytes would repeat
    // every 256, and a mapping that began at the wrong page would still compare equal.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 251);
    EkWriteFile(path, content);
    auto engine = engineFor(path);
    SEkMapExtensionOption request;
    SEkMapExtensionReturn mapped;
    // Deliberately not a multiple of the page size, which mmap requires of an offset. With
    // 4096-byte pages, 70000 is 17 pages plus 368 bytes, so the returned address must lie 368
    // bytes into a page.
    request.offset = 70000;
    request.size = 100;
    EXPECT_FALSE(engine->extension(EkMapExtension, &request, &mapped));
    EXPECT_EQ(engine->error(), CEkFileDevice::PermissionsError) << "not open";

    ASSERT_TRUE(engine->open(kRead));
    ASSERT_TRUE(engine->extension(EkMapExtension, &request, &mapped)) << describeError(*engine);
    const long page = ::sysconf(_SC_PAGESIZE);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mapped.address) % uintptr_t(page),
              uintptr_t(70000 % page));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mapped.address), 100),
              content.substr(70000, 100));

    SEkMapExtensionReturn whole;
    request.offset = 0;
    request.size = int64_t(content.size());
    ASSERT_TRUE(engine->extension(EkMapExtension, &request, &whole));
    // Mappings outlive the close.
    EXPECT_TRUE(engine->close());
    EXPECT_EQ(std::memcmp(whole.address, content.data(), content.size()), 0);

    SEkUnMapExtensionOption unmap;
    unmap.address = mapped.address;
    // Takes the address as handed out, not the page start. A second release of it finds no mapping
    // and is refused.
    EXPECT_TRUE(engine->extension(EkUnMapExtension, &unmap));
    EXPECT_FALSE(engine->extension(EkUnMapExtension, &unmap));
    EXPECT_EQ(describeError(*engine), "13 Permission denied");

    ASSERT_TRUE(engine->open(kRead));
    request.offset = 0;
    request.size = 0;
    EXPECT_FALSE(engine->extension(EkMapExtension, &request, &mapped));
    EXPECT_EQ(engine->error(), CEkFileDevice::UnspecifiedError);
    // Ten bytes of this range exist, but 199990 + 100 passes the end at 200000, so the whole
    // request fails.
    request.offset = 199990;
    request.size = 100;
    EXPECT_FALSE(engine->extension(EkMapExtension, &request, &mapped)) << "past the end";
    // The whole-file view is released by the destructor.
}

TEST(EkGenericFileEngineMapping, SharedMappingsWriteThroughAndPrivateOnesDoNot)
{
    const std::string path = EkFreshTestFolder() + "/data";
    EkWriteFile(path, std::string(10000, 'a'));
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kRead | kWrite));
    SEkMapExtensionOption request;
    request.offset = 5000;
    request.size = 10;
    SEkMapExtensionReturn shared, copy;
    // No flags are set yet, and the mapping made this way is shared with the file.
    ASSERT_TRUE(engine->extension(EkMapExtension, &request, &shared));
    request.flags = EkMapPrivateOption;
    request.offset = 6000;
    ASSERT_TRUE(engine->extension(EkMapExtension, &request, &copy));
    shared.address[0] = 'S';
    copy.address[0] = 'P';
    SEkUnMapExtensionOption unmap;
    unmap.address = shared.address;
    EXPECT_TRUE(engine->extension(EkUnMapExtension, &unmap));
    unmap.address = copy.address;
    EXPECT_TRUE(engine->extension(EkUnMapExtension, &unmap));
    engine->close();
    // Read after both views are released and the engine is closed: the shared write is in the
    // file, the private one was lost with its copy.
    const std::string content = EkReadFile(path);
    EXPECT_EQ(content[5000], 'S');
    EXPECT_EQ(content[6000], 'a');
}
