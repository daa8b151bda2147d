/*
 * Writes the header fields, then the levels and the byte table from the header's end on, and last
 * goes back to fill in the two offsets. Numbers go out as they lie in memory, so the file takes
 * the machine's byte order.
 */
#include "tools/lutconv/LutInfo.h"

#include "tools/lutconv/format/EkLutFileFormat.h"

#include <QFile>

namespace {

template <typename T>
void writeRaw(QFile& file, const T& value)
{
    file.write(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

// Each single write's result is ignored: a file that opened takes them all.
EkResult LutInfo::writeXsLut(uint32_t version, const QString& outputPath) const
{
    QFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return EkErrFileOpen;
    file.write(EkLutSignature, sizeof EkLutSignature);
    writeRaw(file, version);
    writeRaw(file, N);
    writeRaw(file, EkLutDataTypeUInt8);
    writeRaw(file, uint32_t(is3D ? 1 : 0));
    writeRaw(file, uint32_t(0));
    writeRaw(file, uint32_t(0));
    file.seek(EkLutHeaderSize);
    file.write(reinterpret_cast<const char*>(levels.data()), qint64(levels.size() * sizeof(float)));
    file.write(reinterpret_cast<const char*>(table8.data()), qint64(table8.size()));
    file.seek(EkLutOffsetsAt);
    writeRaw(file, uint64_t(EkLutHeaderSize));
    // The byte table follows N floats of 4 bytes: for N = 33 it starts 132 bytes after the header.
    writeRaw(file, uint64_t(EkLutHeaderSize + 4 * uint64_t(N)));
    file.close();
    return EkOk;
}
