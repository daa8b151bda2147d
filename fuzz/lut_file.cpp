// Source LUT files are picked by users from anywhere: reading any bytes as
// any of the six formats must give a table or a refusal, never a crash, a
// table of another shape than its level count, or an allocation the file
// cannot back (a size line alone must not claim gigabytes).
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/ReadLutFile.h"

#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <QString>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the format, the rest is the file.
    if (size == 0)
        return 0;
    static const char* const suffixes[] = {"lut", "vf", "3dl", "cube", "dxlut", "cms"};
    const std::string name = std::string("source.") + suffixes[data[0] % 6];
    const std::string path = EkFuzzWriteFile(name, data + 1, size - 1);
    LutInfo lut;
    if (ReadLutFile(QString::fromStdString(path), &lut) != EkOk)
        return 0;
    const uint64_t n = lut.N;
    EkFuzzCheck(n >= 2 && lut.levels.size() == n);
    EkFuzzCheck(lut.tableF.size() == (lut.is3D ? n * n * n : n) * 3);
    EkFuzzCheck(lut.table8.size() == lut.tableF.size());
    return 0;
}
