// Reads arbitrary bytes as an XML document, whole and through a device that
// delivers them in small pieces; both must end in a final token without
// crashing, and give the same tokens.
#include "engine/core/text/EkByteArray.h"
#include "engine/io/devices/EkBuffer.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct SPieceBytes {
    CEkByteArray bytes;
};
class CPieceDevice : public SPieceBytes, public CEkBuffer {
public:
    CPieceDevice() : CEkBuffer(&bytes) { open(ReadOnly); }
    bool complete = false;
    bool atEnd() const override { return complete && CEkBuffer::atEnd(); }
};

std::vector<int> tokens(CEkXmlStreamReader& reader, CPieceDevice* device, const uint8_t* data,
                        size_t size)
{
    std::vector<int> out;
    size_t fed = 0;
    for (int guard = 0; guard < 1000000; ++guard) {
        const int type = reader.readNext();
        if (device && type == CEkXmlStreamReader::Invalid &&
            reader.error() == CEkXmlStreamReader::ErrorPrematureEnd && fed < size) {
            const size_t n = std::min<size_t>(7, size - fed);
            device->bytes.append(reinterpret_cast<const char*>(data) + fed, int(n));
            fed += n;
            device->complete = fed == size;
            continue;
        }
        out.push_back(type);
        if (type == CEkXmlStreamReader::StartElement)
            reader.attributes();
        if (type == CEkXmlStreamReader::EndDocument || type == CEkXmlStreamReader::Invalid)
            return out;
    }
    abort(); // a reader that never ends
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEkXmlStreamReader whole(CEkByteArray(reinterpret_cast<const char*>(data), int(size)));
    const std::vector<int> a = tokens(whole, nullptr, data, size);
    CPieceDevice device;
    CEkXmlStreamReader pieces(&device);
    const std::vector<int> b = tokens(pieces, &device, data, size);
    // Well-formed input reads the same however it arrives.
    if (a.back() == CEkXmlStreamReader::EndDocument && a != b)
        abort();
    return 0;
}
