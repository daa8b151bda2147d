#include "engine/io/zip/EkZipWriter.h"

#include "tests/engine/io/zip/EkZipTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// An archive written by the engine passes Info-ZIP's test, shows the fixed
// permissions and carries the header fields every engine entry has.
TEST(EkZipWriter, WritesArchivesInfoZipAccepts)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/engine.zip";
    {
        CEkZipWriter writer(EkStr(archive), CEkIODevice::WriteOnly | CEkIODevice::Truncate);
        EXPECT_EQ(writer.status(), CEkZipWriter::NoError);
        writer.addEntry(CEkZipWriter::Directory, EkStr("folder/"), CEkByteArray());
        writer.addEntry(CEkZipWriter::File, EkStr("folder/text.txt"), CEkByteArray("some text"));
        writer.addEntry(CEkZipWriter::File, EkStr("empty"), CEkByteArray());
        writer.close();
    }
    const std::string test = EkZipRun("unzip -t '" + archive + "'");
    EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
    const std::string info = EkZipRun("zipinfo '" + archive + "'");
    EXPECT_NE(info.find("drwxrwxr-x"), std::string::npos) << info;
    EXPECT_NE(info.find("-rwxrwxr-x"), std::string::npos) << info;
    EXPECT_EQ(EkZipRun("unzip -p '" + archive + "' folder/text.txt"), "some text");

    const std::string fields = EkReadCommandOutput(EkPythonCommand(
        "import sys, zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
        "    print(i.filename, i.create_system, i.create_version, i.extract_version, "
        "hex(i.flag_bits), i.compress_type, i.date_time[:3], hex(i.external_attr), "
        "i.compress_size, i.file_size, i.CRC)\n",
        "'" + archive + "'"));
    EXPECT_EQ(fields, "folder/ 3 0 20 0x800 8 (1980, 0, 0) 0x41fd0000 2 0 0\n"
                      "folder/text.txt 3 0 20 0x800 8 (1980, 0, 0) 0x81fd0000 11 9 1337638330\n"
                      "empty 3 0 20 0x800 8 (1980, 0, 0) 0x81fd0000 2 0 0\n");
}

// A folder zipped by the engine extracts byte for byte, by the engine and by
// Info-ZIP; folders keep their whole names.
TEST(EkZipWriter, ZippedFolderExtractsToTheSameTree)
{
    const std::string work = EkFreshTestFolder();
    const std::string source = work + "/source";
    EkZipMakeTree(source);
    struct Case {
        const char* prefix;
        std::string root;
    } cases[] = {{"", ""}, {"template", "/template"}, {"pack\\inner\\", "/pack/inner"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string archive = work + "/tree" + std::to_string(c.root.size()) + ".zip";
        {
            CEkZipWriter writer(EkStr(archive), CEkIODevice::WriteOnly | CEkIODevice::Truncate);
            EXPECT_TRUE(EkZipDirectory(&writer, EkStr(source), EkStr(c.prefix)));
            writer.close();
        }
        EXPECT_NE(EkZipRun("unzip -t '" + archive + "'").find("No errors detected"),
                  std::string::npos);

        const std::string engineOut = work + "/engine" + std::to_string(c.root.size());
        CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
        EXPECT_TRUE(reader.extractAll(EkStr(engineOut)));
        EXPECT_EQ(EkZipTreeFiles(engineOut + c.root), EkZipTreeFiles(source));
        EXPECT_EQ(EkZipTreeFolders(engineOut + c.root), EkZipTreeFolders(source));

        const std::string unzipOut = work + "/unzip" + std::to_string(c.root.size());
        EkZipRun("unzip -qo '" + archive + "' -d '" + unzipOut + "'");
        EXPECT_EQ(EkZipTreeFiles(unzipOut + c.root), EkZipTreeFiles(source));
    }
}

TEST(EkZipWriter, ZippingFailsWithThePathLogged)
{
    const std::string work = EkFreshTestFolder();
    {
        CEkZipWriter writer(EkStr(work + "/missing.zip"),
                            CEkIODevice::WriteOnly | CEkIODevice::Truncate);
        EkLogCapture log;
        EXPECT_FALSE(EkZipDirectory(&writer, EkStr(work + "/missing"), EkStr("")));
        EXPECT_EQ(log.text(), "path is not exist\n");
    }

    // A file its reader may not open; root reads everything, so a child that
    // runs as root gives up its rights first.
    const std::string source = work + "/source";
    fs::create_directories(source);
    EkWriteFile(source + "/locked.txt", "secret");
    fs::permissions(source + "/locked.txt", fs::perms::none);
    fs::permissions(work, fs::perms::all);
    const std::string result = EkRunInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return std::string("cannot drop root");
        CEkZipWriter writer(EkStr(work + "/locked.zip"),
                            CEkIODevice::WriteOnly | CEkIODevice::Truncate);
        EkLogCapture log;
        const bool zipped = EkZipDirectory(&writer, EkStr(source), EkStr(""));
        return std::string(zipped ? "true\n" : "false\n") + log.text();
    });
    EXPECT_EQ(result.rfind("false\n", 0), 0u) << result;
    EXPECT_NE(result.find(source + "/locked.txt"), std::string::npos) << result;
}

// Writing to a place that cannot be opened records the status and writes
// nothing.
TEST(EkZipWriter, StatusOfAnArchiveThatCannotBeOpened)
{
    const std::string work = EkFreshTestFolder();
    CEkZipWriter writer(EkStr(work + "/no/such/folder/out.zip"),
                        CEkIODevice::WriteOnly | CEkIODevice::Truncate);
    EXPECT_EQ(writer.status(), CEkZipWriter::OpenError);
    writer.addEntry(CEkZipWriter::File, EkStr("x"), CEkByteArray("x"));
    EXPECT_EQ(writer.status(), CEkZipWriter::OpenError);
    writer.close();
    EXPECT_FALSE(fs::exists(work + "/no"));
}

// The end record counts entries in 16 bits: the 65,536th entry is refused
// with an error status, and the archive holds the 65,535 before it, whole, as
// python3 and the engine's reader see it.
TEST(EkZipWriter, RefusesTheEntryBeyondWhatAnArchiveCanCount)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/full.zip";
    EkLogCapture log;
    {
        CEkZipWriter writer(EkStr(archive), CEkIODevice::WriteOnly | CEkIODevice::Truncate);
        for (int i = 0; i < 65535; ++i)
            writer.addEntry(CEkZipWriter::File, EkStr(std::to_string(i)), CEkByteArray());
        EXPECT_EQ(writer.status(), CEkZipWriter::NoError);
        EXPECT_EQ(log.text(), "");
        writer.addEntry(CEkZipWriter::File, EkStr("65535"), CEkByteArray("lost"));
        EXPECT_EQ(writer.status(), CEkZipWriter::FileError);
        EXPECT_EQ(log.text(), "QZip: an archive holds at most 65535 entries, \"65535\" refused\n");
    }
    EXPECT_EQ(EkZipRun(EkPythonCommand("import sys, zipfile\n"
                                       "print(len(zipfile.ZipFile(sys.argv[1]).infolist()))\n",
                                       "'" + archive + "'")),
              "65535\n");
    log.clear();
    CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
    EXPECT_EQ(reader.fileInfoList().size(), 65535u);
    EXPECT_EQ(log.text(), "");
}

// Only regular files, folders and links to them are archived, as `zip -r`
// does: a named pipe (which would block the read for ever) and a socket are
// skipped with a warning.
TEST(EkZipWriter, ZippingSkipsWhatIsNoRegularFile)
{
    const std::string work = EkFreshTestFolder();
    const std::string source = work + "/source";
    fs::create_directories(source);
    EkWriteFile(source + "/a.txt", "alpha");
    fs::create_symlink("a.txt", source + "/link.txt");
    ASSERT_EQ(::mkfifo((source + "/pipe").c_str(), 0644), 0);
    fs::create_symlink("pipe", source + "/pipe-link");
    // Bound from inside its folder: a socket's path may hold at most 107
    // bytes, which a build folder's test path can pass.
    EkZipRun(EkPythonCommand("import os, socket, sys\n"
                             "os.chdir(sys.argv[1])\n"
                             "socket.socket(socket.AF_UNIX).bind('socket')\n",
                             "'" + source + "'"));
    const std::string archive = work + "/out.zip";
    EkLogCapture log;
    {
        CEkZipWriter writer(EkStr(archive), CEkIODevice::WriteOnly | CEkIODevice::Truncate);
        EXPECT_TRUE(EkZipDirectory(&writer, EkStr(source), CEkString()));
    }
    for (const char* skipped : {"pipe", "pipe-link", "socket"})
        EXPECT_TRUE(log.contains("EkZipDirectory: \"" + source + "/" + skipped +
                                 "\" is not a regular file, skipped"))
            << log.text();
    std::vector<std::pair<int64_t, std::string>> listing = EkUnzipListing(archive);
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing,
              (std::vector<std::pair<int64_t, std::string>>{{5, "a.txt"}, {5, "link.txt"}}));
}
