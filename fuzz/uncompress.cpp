// Inflates arbitrary bytes as a size prefix and a zlib stream. Whatever
// EkUncompress gives back is what zlib itself inflates from the stream, and
// a stream zlib inflates whole is not refused while its size prefix is
// within the byte-array limit.
#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The stream inflated by zlib's own streaming interface; false unless it
// ends properly.
bool inflateWhole(const uint8_t* data, size_t size, std::string* out)
{
    z_stream stream{};
    EkFuzzCheck(inflateInit(&stream) == Z_OK);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out->append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    EkSetLogFilterLevel(0);
    const CEkByteArray result = EkUncompress(data, int(size));
    if (size <= 4)
        return 0;
    std::string expected;
    const bool inflated = inflateWhole(data + 4, size - 4, &expected);
    const uint32_t declared =
        uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
    EkFuzzCheck(result.isNull() ||
                (inflated && size_t(result.size()) == expected.size() &&
                 std::memcmp(result.constData(), expected.data(), expected.size()) == 0));
    EkFuzzCheck(!result.isNull() || !inflated || declared >= 0x7FFFFFE7u);
    return 0;
}
