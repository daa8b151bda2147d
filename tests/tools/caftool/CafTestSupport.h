#pragma once

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkTestProcess.h"
#include "tests/tools/EkToolTestSupport.h"

#include <QImage>

#include <string>
#include <vector>

// Our own reading of a CAF file as caftool writes it, in python3: checks the
// header (PNG frames, 1:1, 15/1, repeat, spare 1), every payload at the
// first 16-byte boundary after the previous one (from 4160), the index in
// the reserve up to 256 frames and after the last payload beyond, and that
// nothing follows; writes each payload to <folder>/frameNNNN.png. Prints
// "count width height indexOffset", or "bad: <why>".
inline std::string EkParseCaf(const std::string& caf, const std::string& folder)
{
    static const char* const script = R"(import struct, sys, os
data = open(sys.argv[1], 'rb').read()
def fail(why):
    print('bad: ' + why)
    sys.exit(1)
if len(data) < 4160:
    fail('short file')
(sig, version, hsize, tag, w, h, pn, pd, fn, fd, count, loop, spare,
 index) = struct.unpack('<4sII8sIIiiiiIIIQ', data[:64])
if (sig, version, hsize, tag) != (b'.CAF', 1, 64, b'PNG \0\0\0\0'):
    fail('signature, version, header size or tag')
if (pn, pd, fn, fd, loop, spare) != (1, 1, 15, 1, 1, 1):
    fail('fields %r' % ((pn, pd, fn, fd, loop, spare),))
end = 4160
for i in range(count):
    off, size, reserved = struct.unpack_from('<QII', data, index + 16 * i)
    aligned = (end + 15) // 16 * 16
    if off != aligned or reserved != 0:
        fail('entry %d at %d, expected %d' % (i, off, aligned))
    if data[off:off + 8] != b'\x89PNG\r\n\x1a\n':
        fail('entry %d is not a PNG' % i)
    open(os.path.join(sys.argv[2], 'frame%04d.png' % i), 'wb').write(data[off:off + size])
    end = off + size
expected = 64 if count <= 256 else (end + 15) // 16 * 16
if index != expected:
    fail('index at %d, expected %d' % (index, expected))
if len(data) != max(end, index + 16 * count):
    fail('%d bytes, expected %d' % (len(data), max(end, index + 16 * count)))
print(count, w, h, index)
)";
    std::filesystem::create_directories(folder);
    return EkReadCommandOutput(EkPythonCommand(script, "'" + caf + "' '" + folder + "'"));
}

// An image as exact RGBA bytes; fully transparent pixels compare as zero,
// whatever colour they carry.
inline std::vector<uint8_t> EkRgba(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < rgba.height(); ++y) {
        const uint8_t* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const uint8_t* pixel = line + 4 * x;
            for (int c = 0; c < 4; ++c)
                bytes.push_back(pixel[3] == 0 ? 0 : pixel[c]);
        }
    }
    return bytes;
}
