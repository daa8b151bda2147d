/*
 * Checks the zip reader against archives that zip, python3 and bsdtar write into a fresh folder,
 * some of them then damaged by byte edits through EkZipPatch. Listing, data and extracted trees
 * are compared with unzip's answers, with the source tree or with fixed values. Where the log
 * matters, a capture is created after the reader is opened, so it holds the messages of the calls
 * that follow, and its text is compared right after them. Cases that need a memory limit run in a
 * child process, which hands its findings back as one string.
 */
#include "engine/io/zip/EkZipReader.h"

#include "tests/engine/io/zip/EkZipTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The caller owns the reader; the tests here put it straight into a unique_ptr. A file that cannot
// be opened still gives an object, whose status() tells of the failure.
CEkZipReader* openReader(const std::string& archive)
{
    return new CEkZipReader(EkStr(archive), CEkIODevice::ReadOnly);
}

} // namespace

// Archives made by Info-ZIP and by python3 list as `unzip -l` lists them, give
// each file's data as `unzip -p` does and extract to the tree they came from;
// so do bsdtar's, whose root entry "./" names the destination itself.
TEST(EkZipReader, ToolArchivesListReadAndExtractLikeUnzip)
{
    const std::string work = EkFreshTestFolder();
    const std::string source = work + "/source";
    EkZipMakeTree(source);
    struct Case {
        const char* name;
        std::string command;
        bool hasLink;
    } cases[] = {
        {"normal", "zip -qr", false},
        {"stored", "zip -qr0", false},
        {"nofolders", "zip -qrD", false},
        {"comment", "echo 'an archive comment' | zip -qrz", false},
        // Last: the link joins the tree only here.
        {"links", "zip -qry", true},
    };
    // The order of the cases matters: the link made for the last case stays in the source tree
    // afterwards, so a case placed after "links" would pack it too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = work + "/" + c.name + ".zip";
        if (c.hasLink)
            fs::create_symlink("a.txt", source + "/link.txt");
        // The shell changes folder first so that entry names are relative to the source, which
        // means the archive path must still resolve from there. In the "comment" case the pipe
        // binds tighter than &&, so cd runs first and zip then reads the comment from echo.
        EkZipRun("cd '" + source + "' && " + c.command + " '" + archive + "' .");
        const std::unique_ptr<CEkZipReader> reader(openReader(archive));
        EXPECT_EQ(reader->status(), CEkZipReader::NoError);
        EXPECT_EQ(EkEngineListing(*reader), EkUnzipListing(archive));

        for (const CEkZipFileInfo& info : reader->fileInfoList()) {
            EXPECT_EQ(bool(info.isSymLink), c.hasLink && EkU8(info.filePath) == "link.txt");
            // Folders and links have no counterpart in `unzip -p` to compare with, so only regular
            // files are read. Comparing digests keeps a failure message short even for large or
            // binary data.
            if (info.isFile) {
                EXPECT_EQ(EkZipDigest(EkBytes(reader->fileData(info.filePath))),
                          EkZipDigest(
                              EkZipRun("unzip -p '" + archive + "' '" + EkU8(info.filePath) + "'")))
                    << EkU8(info.filePath);
            }
        }

        const std::string destination = work + "/out-" + c.name;
        EkLogCapture log;
        EXPECT_TRUE(reader->extractAll(EkStr(destination)));
        // A link is skipped with a warning and does not count as a failure: extractAll still
        // answers true, unlike for a refused or damaged entry.
        EXPECT_EQ(log.contains("Zip: We don't support symbolic link right now!"), c.hasLink);
        // symlink_status looks at the link itself, so a link that points nowhere would be noticed
        // as well.
        EXPECT_FALSE(fs::exists(fs::symlink_status(destination + "/link.txt")));
        EXPECT_EQ(EkZipTreeFiles(destination), EkZipTreeFiles(source));
        // With -D zip stores no folder entries, so folders come back only as parents of files and
        // an empty one would be lost. The folder trees are therefore not compared in that case.
        if (std::string(c.name) != "nofolders") {
            EXPECT_EQ(EkZipTreeFolders(destination), EkZipTreeFolders(source));
        }
    }

    // python3's zipfile writes folder entries of its own and UTF-8 names.
    const std::string archive = work + "/python.zip";
    // The slice turns ".../python.zip" into ".../" and appends "source". The archive is opened
    // before chdir, so its own path is resolved first. The link left by the last case above is
    // passed over, because z.write would follow it and store a copy of a.txt under its name.
    EkZipPython("import os\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    os.chdir(sys.argv[1][:-len('python.zip')] + 'source')\n"
                "    for root, dirs, files in os.walk('.'):\n"
                "        for name in sorted(dirs) + sorted(files):\n"
                "            path = os.path.join(root, name)\n"
                "            if not os.path.islink(path): z.write(path)\n",
                archive);
    const std::string bsdtar = work + "/bsdtar.zip";
    // bsdtar would store the link as a link, and extraction would then log the warning that the
    // empty-log check below rules out.
    fs::remove(source + "/link.txt");
    EkZipRun("cd '" + source + "' && bsdtar --format zip -cf '" + bsdtar + "' .");
    for (const std::string& peer : {archive, bsdtar}) {
        SCOPED_TRACE(peer);
        const std::unique_ptr<CEkZipReader> reader(openReader(peer));
        EXPECT_EQ(EkEngineListing(*reader), EkUnzipListing(peer));
        const std::string destination = peer + ".out";
        EkLogCapture log;
        EXPECT_TRUE(reader->extractAll(EkStr(destination)));
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(EkZipTreeFiles(destination), EkZipTreeFiles(source));
        EXPECT_EQ(EkZipTreeFolders(destination), EkZipTreeFolders(source));
    }
}

// Entries outside the profile are listed but their data is refused, each
// with its own message, while the other entries still extract.
TEST(EkZipReader, RefusesEntriesOutsideTheProfileOneByOne)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/mixed.zip";
    // The method12 entry has to be written last, because the patch finds its local header with
    // rfind. Offset 6 of a central record is the version needed and offset 8 of a local header is
    // the compression method. The central record of method12 still says stored, so the refusal
    // shows that the local header is consulted too.
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('ok.txt', 'fine')\n"
                "    z.writestr('zip64.txt', 'big')\n"
                "    z.writestr('bzip2.txt', 'packed', compress_type=zipfile.ZIP_BZIP2)\n"
                "    z.writestr('method12.txt', 'stored', compress_type=zipfile.ZIP_STORED)\n",
                archive);
    // One entry needs the version of zip64; the last claims bzip2 in its local
    // header while needing version 20.
    EkZipPatch(archive, "struct.pack_into('<H', data, centralOf(b'zip64.txt') + 6, 45)\n"
                        "at = data.rfind(b'PK\\x03\\x04')\n"
                        "struct.pack_into('<H', data, at + 8, 12)\n");
    EkWriteFile(work + "/secret.txt", "hidden");
    // Python's zipfile can read encrypted entries but not write them, so zip makes this one in an
    // archive of its own.
    const std::string encrypted = work + "/encrypted.zip";
    EkZipRun("cd '" + work + "' && zip -q -P password '" + encrypted + "' secret.txt");

    struct Case {
        std::string archive;
        const char* name;
        const char* message;
    } cases[] = {
        {archive, "zip64.txt",
         "Zip: .ZIP specification version 45 implementationis needed to extract the data."},
        {archive, "bzip2.txt",
         "Zip: .ZIP specification version 46 implementationis needed to extract the data."},
        {archive, "method12.txt",
         "Zip: Unsupported compression method 12 is needed to extract the data."},
        {encrypted, "secret.txt",
         "Zip: Unsupported encryption method is needed to extract the data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CEkZipReader> reader(openReader(c.archive));
        EkLogCapture log;
        EXPECT_TRUE(reader->fileData(EkStr(c.name)).isNull());
        // Equality, not a search, proves that one refusal logs exactly one line and that reading
        // the directory adds none.
        EXPECT_EQ(log.text(), std::string(c.message) + "\n");
    }

    const std::unique_ptr<CEkZipReader> reader(openReader(archive));
    EXPECT_EQ(reader->fileInfoList().size(), 4u);
    EXPECT_EQ(EkBytes(reader->fileData(EkStr("ok.txt"))), "fine");
    const std::string destination = work + "/out";
    // Three of the four entries are refused, which makes the answer false. The tree check then
    // shows that they leave no empty files behind and that ok.txt is written all the same.
    EXPECT_FALSE(reader->extractAll(EkStr(destination)));
    EXPECT_EQ(EkZipTreeFiles(destination),
              (std::vector<std::pair<std::string, std::string>>{{"ok.txt", EkZipDigest("fine")}}));
}

// Names that climb out of the destination are refused at extraction, though
// the listing shows them with their leading "../" and "/" removed.
TEST(EkZipReader, ExtractionStaysInsideTheDestination)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/slip.zip";
    // The name is assigned after construction so that it is stored as typed, whatever clean-up
    // ZipInfo's constructor does. The four backslashes in the C++ text become two in the script
    // and one in the archive: "..\back.txt".
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    for name in ['../evil.txt', 'a/../../evil2.txt', '/abs.txt',\n"
                "                 '..\\\\back.txt', 'C:/drive.txt', 'good/ok.txt']:\n"
                "        info = zipfile.ZipInfo('x')\n"
                "        info.filename = name\n"
                "        info.external_attr = 0o100644 << 16\n"
                "        z.writestr(info, 'payload ' + name)\n",
                archive);
    const std::unique_ptr<CEkZipReader> reader(openReader(archive));
    std::vector<std::string> names;
    for (const CEkZipFileInfo& info : reader->fileInfoList())
        names.push_back(EkU8(info.filePath));
    // Only a leading climb is removed, so "a/../../evil2.txt" is listed unchanged. "..\back.txt"
    // comes out as "back.txt", which shows that a backslash counts as a separator.
    EXPECT_EQ(names, (std::vector<std::string>{"evil.txt", "a/../../evil2.txt", "abs.txt",
                                               "back.txt", "C:/drive.txt", "good/ok.txt"}));

    // The destination lies two levels below the work folder so that an escape lands where the
    // checks look: "../evil.txt" and "a/../../evil2.txt" would both end up in "inner".
    const std::string destination = work + "/inner/destination";
    EkLogCapture log;
    EXPECT_FALSE(reader->extractAll(EkStr(destination)));
    EXPECT_TRUE(log.contains("Zip: entry \"../evil.txt\" would be written outside the "
                             "destination, refused"));
    // Refusal goes by the stored name, not the listed one: "/abs.txt" is listed as "abs.txt",
    // which would fit inside the destination, yet it is not written there.
    EXPECT_EQ(EkZipTreeFiles(work + "/inner"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"destination/good/ok.txt", EkZipDigest("payload good/ok.txt")}}));
    EXPECT_EQ(EkZipTreeFiles(work).size(), 2u); // the archive and the one good file
}

// An existing symbolic link inside the destination is never followed.
TEST(EkZipReader, ExtractionNeverFollowsLinksInTheDestination)
{
    const std::string work = EkFreshTestFolder();
    const std::string outside = work + "/outside";
    fs::create_directories(outside);
    EkWriteFile(outside + "/target.txt", "original");
    const std::string destination = work + "/destination";
    fs::create_directories(destination);
    fs::create_directory_symlink(outside, destination + "/folder-link");
    fs::create_symlink(outside + "/target.txt", destination + "/file-link");

    const std::string archive = work + "/links.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('folder-link/new.txt', 'through the folder link')\n"
                "    z.writestr('folder-link/deeper/', '')\n"
                "    z.writestr('file-link', 'through the file link')\n"
                "    z.writestr('plain.txt', 'plain')\n",
                archive);
    const std::unique_ptr<CEkZipReader> reader(openReader(archive));
    EkLogCapture log;
    EXPECT_FALSE(reader->extractAll(EkStr(destination)));
    EXPECT_TRUE(log.contains("Zip: entry \"file-link\" passes through a symbolic link, refused"));
    // The digest shows that target.txt was not overwritten through file-link, and the single entry
    // shows that new.txt did not arrive through folder-link.
    EXPECT_EQ(EkZipTreeFiles(outside), (std::vector<std::pair<std::string, std::string>>{
                                           {"target.txt", EkZipDigest("original")}}));
    EXPECT_EQ(EkReadFile(destination + "/plain.txt"), "plain");
}

// Damaged entries give no data, a warning and a false extraction; the
// buffer never grows past what the compressed data can expand to.
TEST(EkZipReader, DamagedEntriesGiveNoData)
{
    const std::string work = EkFreshTestFolder();
    const std::string good = work + "/good.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('zeros.bin', bytes(10 * 1024 * 1024))\n",
                good);
    const std::string stored = work + "/stored.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('data.txt', 'stored contents')\n",
                stored);
    // The edits are Python run by EkZipPatch. In a central record offset 16 is the CRC-32, 20 the
    // compressed and 24 the uncompressed size. A local header has 30 fixed bytes and "zeros.bin"
    // has 9, so local + 39 is the first byte of the deflate stream; 0x07 is binary 111, the
    // final-block bit followed by type 3. 0x7fff0000 is 2147418112, still within a signed 32-bit
    // int.
    struct Case {
        const char* name;
        // A reference, so both archive paths must outlive the table; it is compared with `good`
        // further down to pick the entry's name.
        const std::string& source;
        const char* edit;
        const char* message;
    } cases[] = {
        {"crc", good, "data[central + 16] ^= 0xff", "Zip: CRC-32 mismatch in entry \"zeros.bin\""},
        {"stored-crc", stored, "data[central + 16] ^= 0xff",
         "Zip: CRC-32 mismatch in entry \"data.txt\""},
        // Block type 3 does not exist.
        {"stream", good, "data[local + 30 + 9] = 0x07", "Zip: Z_DATA_ERROR"},
        {"shorter-size", good, "struct.pack_into('<I', data, central + 24, 1000)",
         "exceeds the declared size of 1000 bytes"},
        {"stored-longer-size", stored, "struct.pack_into('<I', data, central + 24, 1000)",
         "holds 15 bytes instead of 1000"},
        {"bomb-size", good, "struct.pack_into('<I', data, central + 24, 0x7fff0000)",
         "instead of 2147418112"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = work + "/" + c.name + ".zip";
        // Each case edits its own copy, since the two source archives are shared between cases.
        fs::copy_file(c.source, archive);
        EkZipPatch(archive, c.edit);
        const std::string destination = work + "/out-" + c.name;
        const std::string name = c.source == good ? "zeros.bin" : "data.txt";
        // Under a limit of address space far below the declared 2 GB; the
        // address sanitizer reserves its shadow memory, so it runs without.
        const std::string result = EkRunInChild([&] {
#if !defined(__SANITIZE_ADDRESS__)
            // The first number in statm is the total size of the process in pages. The limit is
            // that size plus 512 MiB, so ordinary work fits while a buffer of 2147418112 bytes
            // cannot be allocated. If the number cannot be read, pages stays 0 and the limit is
            // 512 MiB in all.
            long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            const rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (512u << 20);
            const rlimit limit = {bytes, bytes};
            // The limit holds for the whole process and lowers the hard value too, which an
            // unprivileged process cannot raise again; hence the child.
            setrlimit(RLIMIT_AS, &limit);
#endif
            EkLogCapture log;
            const std::unique_ptr<CEkZipReader> reader(openReader(archive));
            // True here means that no data came back, and it is printed as "null".
            const bool data = reader->fileData(EkStr(name)).isNull();
            const bool extracted = reader->extractAll(EkStr(destination));
            // The same bytes also go through the in-memory reader. The length is passed along
            // because an archive contains zero bytes.
            const bool inMemory = EkReadZipEntries(CEkByteArray(EkReadFile(archive).c_str(),
                                                                int(fs::file_size(archive))))
                                      .isNull();
            return std::string(data ? "null " : "data ") + (extracted ? "true " : "false ") +
                   (inMemory ? "null\n" : "data\n") + log.text();
        });
        // The first line holds the three answers in order: fileData null, extractAll false,
        // in-memory read null. The log follows it, and the message may stem from any of the three
        // calls.
        EXPECT_EQ(result.substr(0, result.find('\n')), "null false null");
        EXPECT_NE(result.find(c.message), std::string::npos) << result;
        EXPECT_FALSE(fs::exists(destination + "/" + name));
    }

    // A compressed size beyond the file is clamped; the data is still whole.
    const std::string lying = work + "/lying.zip";
    fs::copy_file(good, lying);
    // 0xfffffff0 is far more than the file holds. A deflate stream marks its own end, so surplus
    // bytes after it do not spoil the result.
    EkZipPatch(lying, "struct.pack_into('<I', data, central + 20, 0xfffffff0)");
    const std::unique_ptr<CEkZipReader> reader(openReader(lying));
    EXPECT_EQ(reader->fileData(EkStr("zeros.bin")).size(), 10 * 1024 * 1024);
}

// The listing decodes and normalises names; reading by index finds the data
// of an entry whose listed path differs from its stored name.
TEST(EkZipReader, NamesAndAttributesAsTheCentralDirectoryStatesThem)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/names.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    def add(name, attr, system, data=b''):\n"
                "        info = zipfile.ZipInfo('x')\n"
                "        info.filename = name\n"
                "        info.external_attr = attr\n"
                "        info.create_system = system\n"
                "        z.writestr(info, data)\n"
                "    add('./x/y/', 0o40755 << 16, 3)\n"
                "    add('../../z', 0o100640 << 16, 3, b'zed')\n"
                "    add('.cfg', 0o100777 << 16, 3, b'config')\n"
                "    add('a/../b', 0o120777 << 16, 3, b'target')\n"
                "    add('dosdir', 0x11, 0)\n"
                "    add('dosfile', 0x20, 0, b'dos')\n"
                "    add('dos90', 0x90, 0)\n"
                "    add('amiga', 0, 1)\n",
                archive);
    const std::unique_ptr<CEkZipReader> reader(openReader(archive));
    EkLogCapture log;
    const std::vector<CEkZipFileInfo> list = reader->fileInfoList();
    // The count starts at 0, so 7 is the eighth entry, "amiga", whose host system 1 is neither DOS
    // (0) nor Unix (3). It keeps a blank place in the list, so list positions still match
    // directory positions.
    EXPECT_EQ(log.text(), "Zip: Zip entry format at 7 is not supported.\n");
    // Permissions are hex digits with the owner's digit given twice: mode 0640 becomes 0x6640 and
    // 0755 becomes 0x7755. For DOS hosts, attribute 0x11 (folder and read-only) gives 0x5555 and
    // 0x20 gives 0x6666. 0x90 includes the folder bit 0x10 but also 0x80, and is listed as a file.
    struct Expected {
        const char* path;
        int dir, file, link;
        uint32_t permissions;
    } expected[] = {
        {"x/y", 1, 0, 0, 0x7755},    {"z", 0, 1, 0, 0x6640},
        {"cfg", 0, 1, 0, 0x7777},    {"a/../b", 0, 0, 1, 0x7777},
        {"dosdir", 1, 0, 0, 0x5555}, {"dosfile", 0, 1, 0, 0x6666},
        {"dos90", 0, 1, 0, 0x6666},  {"", 0, 0, 0, 0},
    };
    // ASSERT rather than EXPECT: the loop indexes `expected` by the list's size, so a longer list
    // must end the test here.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EkU8(list[i].filePath), expected[i].path);
        EXPECT_EQ(int(list[i].isDir), expected[i].dir);
        EXPECT_EQ(int(list[i].isFile), expected[i].file);
        EXPECT_EQ(int(list[i].isSymLink), expected[i].link);
        EXPECT_EQ(list[i].permissions, expected[i].permissions);
    }
    EXPECT_EQ(list[2].size, 6);

    // The stored name is the lookup key; extraction reads each entry by index.
    EXPECT_TRUE(reader->fileData(EkStr("cfg")).isNull());
    EXPECT_EQ(EkBytes(reader->fileData(EkStr(".cfg"))), "config");
    const std::string destination = work + "/out";
    EXPECT_FALSE(reader->extractAll(EkStr(destination))); // "../../z" is refused
    // The file is written under its listed path, "cfg", although a lookup by that path finds
    // nothing, as checked above.
    EXPECT_EQ(EkReadFile(destination + "/cfg"), "config");
    EXPECT_EQ(EkReadFile(destination + "/dosfile"), "dos");
    EXPECT_TRUE(fs::is_directory(destination + "/x/y"));
    // The entry is listed as plain "z", but it is not written under that cleaned path either.
    EXPECT_FALSE(fs::exists(destination + "/z"));
}

// The end record is looked for behind a comment of at most 65535 bytes.
TEST(EkZipReader, EndRecordAndComments)
{
    const std::string work = EkFreshTestFolder();
    const std::string base = work + "/base.zip";
    // 65535 is the largest length the 16-bit comment field can state. The end record has 22 fixed
    // bytes, so here it starts 65557 bytes before the end, the farthest place searched. One more
    // byte at the end, as in "one-byte-too-far", puts it out of reach.
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('only.txt', 'only')\n"
                "    z.comment = b'c' * 65535\n",
                base);
    const std::string data = EkReadFile(base);
    // A file without an end record is no archive to install: extraction
    // answers false.
    struct Case {
        // "shorter-comment" loses 10 bytes, so the record states 65535 but only 65525 follow: that
        // is logged, yet the entry is still listed and extracted. "not-a-zip" keeps a whole
        // archive behind two foreign bytes and is rejected by how the file begins.
        const char* name;
        std::string bytes;
        size_t entries;
        const char* message;
        bool extracted;
    } cases[] = {
        {"longest-comment", data, 1, "", true},
        {"one-byte-too-far", data + "x", 0, "Zip: EndOfDirectory not found\n", false},
        {"shorter-comment", data.substr(0, data.size() - 10), 1, "Zip: failed to parse zip file.\n",
         true},
        {"not-a-zip", "MZ" + data, 0, "Zip: not a zip file!\n", false},
        {"empty", "", 0, "Zip: not a zip file!\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = work + "/" + c.name + ".zip";
        EkWriteFile(archive, c.bytes);
        const std::unique_ptr<CEkZipReader> reader(openReader(archive));
        EkLogCapture log;
        EXPECT_EQ(reader->fileInfoList().size(), c.entries);
        // The capture starts after the reader is constructed, so the message comes from
        // fileInfoList: the directory is read on demand, not on opening.
        EXPECT_EQ(log.text(), c.message);
        EXPECT_EQ(reader->fileData(EkStr("only.txt")).isNull(), c.entries == 0);
        EXPECT_EQ(reader->extractAll(EkStr(work + "/out-" + c.name)), c.extracted);
    }

    const std::unique_ptr<CEkZipReader> missing(openReader(work + "/missing.zip"));
    EXPECT_EQ(missing->status(), CEkZipReader::OpenError);
    EXPECT_FALSE(missing->isReadable());
}

// A stored entry longer than its declared size is cut to it, and so are the
// in-memory archives of one entry; every read stays inside the bytes given.
TEST(EkZipReader, ReadsTheOnlyEntryOfAnArchiveInMemory)
{
    const std::string work = EkFreshTestFolder();
    // The script is pasted into the body of the `with` block, so its lines need four spaces of
    // indent, and an archive without entries needs `pass`.
    auto make = [&](const std::string& name, const std::string& script) {
        const std::string archive = work + "/" + name + ".zip";
        EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n" + script,
                    archive);
        return EkReadFile(archive);
    };
    const std::string one = make("one", "    z.writestr('blob', b'model ' * 1000)\n");
    const std::string two = make("two", "    z.writestr('a', 'a')\n    z.writestr('b', 'b')\n");
    const std::string none = make("none", "    pass\n");
    auto read = [](const std::string& bytes) {
        return EkReadZipEntries(CEkByteArray(bytes.data(), int(bytes.size())));
    };
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += "model ";
    // The entry expands to 6 * 1000 = 6000 bytes. An archive with two entries or with none is
    // refused, as there is no single entry to return.
    EXPECT_EQ(EkBytes(read(one)), expected);
    EXPECT_TRUE(read(two).isNull());
    EXPECT_TRUE(read(none).isNull());
    // Every cut of the archive is refused without reading past its end.
    for (size_t size = 0; size < one.size(); size += 7)
        EXPECT_TRUE(read(one.substr(0, size)).isNull()) << size;

    // Stored data longer than its declared size is cut to that size.
    const std::string stored = work + "/stored.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('s', 'hellotail')\n",
                stored);
    // The CRC-32 is replaced by that of "hello", since the checksum of all nine stored bytes would
    // not match the five that are kept.
    EkZipPatch(stored, "import zlib\n"
                       "struct.pack_into('<I', data, central + 24, 5)\n"
                       "struct.pack_into('<I', data, central + 16, zlib.crc32(b'hello'))\n");
    // Stored data is treated differently from deflated data here: the "shorter-size" case above, a
    // deflate stream that exceeds its declared size, is refused instead of cut.
    EXPECT_EQ(EkBytes(read(EkReadFile(stored))), "hello");
}
