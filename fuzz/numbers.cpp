// Parses arbitrary text as numbers. The first byte picks the base (0 to 37,
// so invalid bases too); the rest is the text. A parse that succeeds reads
// back from the number's own text; the string, byte-array and C-string
// parsers agree; an int parse succeeds exactly when the 64-bit one does
// within the int range.
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int base = data[0] % 38;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const int length = int(size - 1);
    const CEkString text = CEkString::fromUtf8(bytes, length);

    bool ok = false;
    const long long wide = text.toLongLong(&ok, base);
    if (ok)
        EkFuzzCheck(CEkString::number(wide).toLongLong() == wide);
    bool intOk = false;
    const int narrow = text.toInt(&intOk, base);
    EkFuzzCheck(intOk == (ok && wide >= INT_MIN && wide <= INT_MAX));
    EkFuzzCheck(narrow == (intOk ? wide : 0));

    bool doubleOk = false;
    const double value = text.toDouble(&doubleOk);
    if (doubleOk && std::isfinite(value))
        EkFuzzCheck(CEkString::number(value, 'g', 17).toDouble() == value);

    // Bytes without a zero byte read the same as Latin-1 text and as a
    // C string.
    if (!std::memchr(bytes, 0, size_t(length))) {
        const std::string terminated(bytes, size_t(length));
        bool cOk = false;
        const long long c = EkStrToLongLong(terminated.c_str(), &cOk, base);
        bool latin1Ok = false;
        const long long latin1 = CEkString::fromLatin1(bytes, length).toLongLong(&latin1Ok, base);
        EkFuzzCheck(c == latin1 && cOk == latin1Ok);
        bool arrayOk = false;
        EkFuzzCheck(CEkByteArray(bytes, length).toLongLong(&arrayOk, base) == c && arrayOk == cOk);
    }
    return 0;
}
