#include "engine/io/zip/EkZipReader.h"

#include "tests/engine/io/zip/EkZipTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <climits>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// "name mode" for every file and folder below `root`, one a line, sorted.
std::string modesBelow(const std::string& root)
{
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st;
        ::lstat(entry.path().c_str(), &st);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        lines.push_back(fs::relative(entry.path(), root).string() + " " + mode);
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

// Modes taken from an archive lose the bits of the process umask, as unzip
// makes them: a DOS-host entry (python3 writes attribute 0x20) is not
// world-writable, and no entry is set-user-id, set-group-id or sticky.
TEST(EkZipExtraction, ModesFromTheArchiveLessTheUmask)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/modes.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    def add(name, system, attributes):\n"
                "        info = zipfile.ZipInfo(name)\n"
                "        info.create_system = system\n"
                "        info.external_attr = attributes\n"
                "        z.writestr(info, '' if name.endswith('/') else name)\n"
                "    add('dos.txt', 0, 0x20)\n"
                "    add('dos-read-only.txt', 0, 0x21)\n"
                "    add('dos-folder/', 0, 0x10)\n"
                "    add('unix-open.txt', 3, 0o100666 << 16)\n"
                "    add('unix-special.sh', 3, 0o107777 << 16)\n"
                "    add('unix-folder/', 3, 0o40777 << 16)\n",
                archive);
    const struct {
        mode_t umask;
        const char* modes;
    } cases[] = {
        {022, "dos-folder 0755\ndos-read-only.txt 0444\ndos.txt 0644\nunix-folder 0755\n"
              "unix-open.txt 0644\nunix-special.sh 0755\n"},
        {077, "dos-folder 0700\ndos-read-only.txt 0400\ndos.txt 0600\nunix-folder 0700\n"
              "unix-open.txt 0600\nunix-special.sh 0700\n"},
    };
    for (const auto& c : cases) {
        const std::string destination = work + "/out-" + std::to_string(c.umask);
        // The umask belongs to the whole process: the child changes its own.
        const std::string result = EkRunInChild([&] {
            ::umask(c.umask);
            CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
            return reader.extractAll(EkStr(destination)) ? modesBelow(destination)
                                                         : std::string("failed");
        });
        EXPECT_EQ(result, c.modes) << std::oct << c.umask;
    }
}

// An entry that cannot be written is logged with the system's reason and
// left out; the entries after it are still written and the answer is false.
// Nothing is ever left under a temporary name.
TEST(EkZipExtraction, EntriesThatCannotBeWrittenAreLoggedAndLeftOut)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/unwritable.zip";
    const std::string longName(NAME_MAX + 1, 'n');
    std::string longPath;
    while (longPath.size() <= PATH_MAX)
        longPath += std::string(200, 'd') + "/";
    EkZipRun(EkPythonCommand("import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                             "    for name in sys.argv[2:]:\n"
                             "        z.writestr(name, 'data of ' + name[:8])\n",
                             archive + " first.txt " + longName + " " + longPath +
                                 "x.txt plain plain/inside.txt last.txt"));
    const std::string destination = work + "/out";
    CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
    EkLogCapture log;
    EXPECT_FALSE(reader.extractAll(EkStr(destination)));
    EXPECT_EQ(EkZipTreeFiles(destination), (Files{{"first.txt", EkZipDigest("data of first.tx")},
                                                  {"last.txt", EkZipDigest("data of last.txt")},
                                                  {"plain", EkZipDigest("data of plain")}}));
    const struct {
        std::string name;
        const char* reason;
    } failures[] = {
        {longName, "File name too long"},
        {longPath + "x.txt", "File name too long"},
        {"plain/inside.txt", "File exists"},
    };
    for (const auto& f : failures)
        EXPECT_TRUE(
            log.contains("Zip: " + std::string(f.reason) + ": entry \"" + f.name.substr(0, 100)))
            << f.name.substr(0, 20) << "...\n"
            << log.text();
}

// A write that fails part way, on a full disk, leaves nothing under the
// entry's name, and the entries after it still come out. The disk is a
// 1 MiB tmpfs mounted in a mount namespace of the child's own; where that is
// not allowed (not root), a file-size limit fails the write the same way.
TEST(EkZipExtraction, AFullDiskLeavesNothingUnderTheFailedName)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/large.zip";
    EkZipPython("import random\n"
                "random.seed(3)\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('first.txt', 'first')\n"
                "    z.writestr('large.bin', random.randbytes(2 << 20))\n"
                "    z.writestr('after.txt', 'after')\n",
                archive);
    const std::string destination = work + "/disk";
    fs::create_directories(destination);
    const std::string result = EkRunInChild([&] {
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", destination.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1 << 20, 1 << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        EkLogCapture log;
        CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
        const bool extracted = reader.extractAll(EkStr(destination));
        std::string files;
        for (const auto& [name, digest] : EkZipTreeFiles(destination))
            files += name + " ";
        return std::string(extracted ? "true\n" : "false\n") + files + "\n" + log.text();
    });
    const std::string reason = result.find("File too large") != std::string::npos
                                   ? "File too large"
                                   : "No space left on device";
    EXPECT_EQ(result, "false\nafter.txt first.txt \n"
                      "Zip: " +
                          reason + ": entry \"large.bin\" not written\n");
}
