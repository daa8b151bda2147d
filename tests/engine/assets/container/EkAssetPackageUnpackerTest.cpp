/*
 * Checks how a packed container is turned back into the ZIP it carries. Containers come either
 * from the engine's own writer or from a Python script that lays out the bytes by hand, and the
 * unpacked file is compared with the original archive. Damage in the header is reported with an
 * error and a log line, while missing payload still counts as success and merely gives a shorter
 * file.
 */
#include "engine/assets/container/EkAssetPackageUnpacker.h"

#include "tests/engine/assets/EkAssetTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

namespace R = EkAssetPackageResult;

// Writes a container by hand: python3 gets the ZIP, the output and a layout
// name. "segments": version 2 with empty segments, a scrambled flag other
// than 1 and stray bytes after the last whole table entry; "empty": a table
// of length 4; "truncated": the engine's layout cut 100 bytes short;
// "type3", "version3", "magic": a header that says so.
const char* const kCrafter = R"PY(
import struct, sys
zip_path, out, layout = sys.argv[1:4]
data = open(zip_path, 'rb').read()
def header(version=2, kind=0, magic=b'EKAP'):
    return magic + struct.pack('<III', version, 32, kind) + b' ' * 16
inv = lambda b: bytes(255 - x for x in b)
if layout == 'segments':
    cut = len(data) // 3
    table = [(0, 0, 9), (0, cut, 7), (cut, 0, 0), (cut, len(data) - cut, 0)]
    raw = struct.pack('<I', 4 + 12 * len(table) + 5)
    raw += b''.join(struct.pack('<III', *e) for e in table) + b'\x01' * 5
    body = header() + raw + inv(data[:cut]) + data[cut:]
elif layout == 'empty':
    body = header() + struct.pack('<I', 4) + data
elif layout == 'truncated':
    table = [(0, len(data), 1)]
    raw = struct.pack('<I', 16) + struct.pack('<III', *table[0])
    body = (header() + raw + inv(data))[:-100]
elif layout == 'type3':
    body = header(1, 3) + data
elif layout == 'version3':
    body = header(3) + data
else:
    body = header(1, 0, b'EKAQ') + data
open(out, 'wb').write(body)
)PY";

// Prepares one ZIP per test; the containers made from it differ only in header, segment table and
// payload layout.
class EkAssetPackageUnpackerTest : public EkAssetTestBase {
protected:
    void SetUp() override
    {
        // Has to run first, because it sets the test folder that the paths below are built from.
        EkAssetTestBase::SetUp();
        const std::string id = EkTestPackageId(3);
        const std::string tree = folder + "/tree";
        EkWritePackageFolder(tree, id, 0, EkMetadataText(0, id), {"fx", "big"});
        // Incompressible data, so that the archive spans several buffers.
        EkAssetRun("head -c 400000 /dev/urandom > '" + tree + "/" + id + "/noise.bin'");
        zip = folder + "/plain.zip";
        EkZipFolder(tree, id, zip);
    }

    // The layout name selects the branch in the script and also names the file, so containers of
    // different layouts can exist side by side.
    std::string craft(const std::string& layout)
    {
        const std::string out = folder + "/" + layout + ".pkg";
        EkAssetRun(EkPythonCommand(kCrafter, "'" + zip + "' '" + out + "' " + layout));
        return out;
    }

    int32_t unpack(const std::string& package, int32_t type = 0)
    {
        return EkUnpackAssetPackageFile(EkStr(package), type, EkStr(output));
    }

    std::string zip;
    std::string output = folder + "/out/deeper/result.zip";
};

} // namespace

TEST_F(EkAssetPackageUnpackerTest, ContainersGiveBackTheArchiveByteForByte)
{
    output = folder + "/out/deeper/result.zip";
    for (uint32_t version : {1u, 2u}) {
        const std::string package = folder + "/engine-v" + std::to_string(version) + ".pkg";
        EkPackZip(zip, package, 0, version);
        ASSERT_EQ(unpack(package), R::Ok) << version;
        EkAssetRun("cmp '" + zip + "' '" + output + "'");
    }
    // The table claims 4 + 4 * 12 + 5 = 57 bytes. The five stray ones must be ignored, the
    // zero-length segments must add nothing, and the first third must be inverted back because its
    // flag 7 is not zero.
    ASSERT_EQ(unpack(craft("segments")), R::Ok);
    EkAssetRun("cmp '" + zip + "' '" + output + "'");
}

TEST_F(EkAssetPackageUnpackerTest, DamagedContainersAreToldApart)
{
    // A table length of 4 covers just the length field itself, so there are no segments and the
    // bytes behind it are not copied.
    EXPECT_EQ(unpack(craft("empty")), R::Ok);
    EXPECT_EQ(EkReadWhole(output), "");

    // The segment promises 100 bytes more than the file holds. Unpacking succeeds with what is
    // there, so a caller notices the loss only when it reads the archive.
    EXPECT_EQ(unpack(craft("truncated")), R::Ok);
    EXPECT_EQ(EkReadWhole(output), EkReadWhole(zip).substr(0, EkReadWhole(zip).size() - 100));

    struct SCase {
        const char* layout;
        int32_t requested;
        int32_t result;
        const char* message;
    };
    // The type in the header must equal the requested one: 3 passes for 3 and fails for 0 or 25.
    const SCase cases[] = {
        {"type3", 0, R::AssetTypeError, "Invalid assetTypeOfFileFormat in "},
        {"type3", 3, R::Ok, ""},
        {"type3", 25, R::AssetTypeError, "Invalid assetTypeOfFileFormat in "},
        {"version3", 0, R::InvalidPackage, "Unsupported file version(3) in "},
        {"magic", 0, R::InvalidPackage, "Invalid signature in "},
    };
    for (const SCase& c : cases) {
        EkLogCapture log;
        const std::string package = craft(c.layout);
        EXPECT_EQ(unpack(package, c.requested), c.result) << c.layout << " " << c.requested;
        if (*c.message) {
            EXPECT_TRUE(log.contains(c.message + package)) << log.text();
        }
    }

    EkLogCapture log;
    EXPECT_EQ(unpack(folder + "/absent.pkg"), R::FileError);
    EXPECT_TRUE(log.contains("Failed to open " + folder + "/absent.pkg due to ")) << log.text();
    // Five bytes hold the signature and the start of the version. A file that opens but ends
    // inside its header is an invalid package, not a file error.
    EkWriteWhole(folder + "/short.pkg", "EKAP\x01");
    EXPECT_EQ(unpack(folder + "/short.pkg"), R::InvalidPackage);
}
