/*
 * Turns the bytes of a model file into three matrices and accepts them only as a consistent set.
 * Control runs from the path to the whole file in memory, then record by record through one shared
 * offset, and last through the shape and value checks. Nothing is kept between calls. The caller's
 * matrices are assigned only after every check has passed, so a failed load leaves a model that
 * was already in them as it was.
 */
#include "engine/face/detector/EkPdmModelFile.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/io/files/EkFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

int32_t readInt32(const char* at)
{
    // Going through unsigned bytes keeps a value of 128 or more from being sign-extended into the
    // higher bytes. The bytes 3E 01 00 00 give 0x13E, which is 318, the row count of a 106-point
    // mean.
    uint8_t bytes[4];
    std::memcpy(bytes, at, 4);
    return static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

bool allFinite(const CEkFloatMatrix& m)
{
    for (long i = 0; i < m.count(); ++i) {
        if (!std::isfinite(m.data[i]))
            return false;
    }
    return true;
}

// Mean 3K x 1 (K > 0); the basis empty or 3K x f; the variances empty or
// 1 x f and positive, since the fit divides by them.
bool shapesBelongTogether(const CEkFloatMatrix& mean, const CEkFloatMatrix& basis,
                          const CEkFloatMatrix& variances)
{
    if (mean.empty() || mean.cols != 1 || mean.rows % 3 != 0)
        return false;
    // An empty basis passes, and the variances may then have any number of columns.
    if (!basis.empty() && basis.rows != mean.rows)
        return false;
    if (!variances.empty()) {
        if (variances.rows != 1 || (!basis.empty() && variances.cols != basis.cols))
            return false;
        for (int j = 0; j < variances.cols; ++j) {
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // values; infinity gets past here and is caught by allFinite below.
            if (!(variances.data[j] > 0.0f))
                return false;
        }
    }
    return allFinite(mean) && allFinite(basis) && allFinite(variances);
}

} // namespace

bool EkReadFloatMatrix(const char* data, size_t size, size_t* offset, CEkFloatMatrix& matrix)
{
    constexpr size_t kHeaderBytes = 12;
    // The offset is compared first because size - *offset is unsigned and would wrap to a huge
    // value if the offset lay past the end.
    if (*offset > size || size - *offset < kHeaderBytes)
        return false;
    const char* at = data + *offset;
    const int32_t rows = readInt32(at);
    const int32_t cols = readInt32(at + 4);
    // The type code (5, 32-bit float, in every file) is not needed to read the values.
    if (rows < 0 || cols < 0)
        return false;
    size_t next = *offset + kHeaderBytes;
    if (rows != 0 && cols != 0) {
        // The product fits 64 bits even for the largest dimensions: (2^31 - 1)^2 * 4 is just under
        // 2^64. It is compared with the bytes left before anything is allocated, so a corrupt
        // header cannot ask for more memory than the file could fill.
        const uint64_t valueBytes = static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) * 4u;
        if (valueBytes > size - next)
            return false;
        matrix.create(rows, cols, 1);
        if (matrix.empty())
            return false;
        std::memcpy(matrix.data, data + next, valueBytes);
        next += valueBytes;
    }
    *offset = next;
    return true;
}

bool EkParseModelMatrices(const char* data, size_t size, CEkFloatMatrix& meanShape,
                          CEkFloatMatrix& basis, CEkFloatMatrix& eigenValues)
{
    // A record with no values leaves its matrix here empty, which the check below refuses for the
    // mean but not for the other two. Bytes after the third record are ignored.
    CEkFloatMatrix records[3];
    size_t offset = 0;
    for (CEkFloatMatrix& record : records) {
        if (!EkReadFloatMatrix(data, size, &offset, record))
            return false;
    }
    if (!shapesBelongTogether(records[0], records[1], records[2]))
        return false;
    meanShape = records[0];
    basis = records[1];
    eigenValues = records[2];
    return true;
}

bool EkReadModelMatrices(CEkFloatMatrix& meanShape, CEkFloatMatrix& basis,
                         CEkFloatMatrix& eigenValues, const char* path)
{
    CEkFile file{CEkString(path)};
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical()
            << "Failed to open file: " << path << " due to: " << file.errorString();
        return false;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    // Only a failed open is logged here; malformed content just returns false.
    return EkParseModelMatrices(bytes.constData(), static_cast<size_t>(bytes.size()), meanShape,
                                basis, eigenValues);
}
