/*
 * Manages counted blocks of floats for dense matrices and builds copies, reshaped views and
 * transposes on them. New blocks come from allocate, reached through create and createCopy, and
 * release gives them up. Copying a matrix shares its floats, while clone and copyRegion make
 * separate ones. Null data marks an empty matrix or a failed allocation, so methods that fill a
 * new block test it first.
 */
#include "engine/face/math/EkFloatMatrix.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/math/EkFloatMatrixKernels.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kMatrixAlignment = 64;

float* EkAlignedMalloc(int rows, int cols, int channels)
{
    if (rows < 0 || cols < 0 || channels < 0)
        return nullptr;
    // The product of three ints stays below 2^93 and fits 128 bits, while 65536 x 65536 x 1 would
    // already overflow an int.
    const unsigned __int128 floats = static_cast<unsigned __int128>(rows) * cols * channels;
    if (floats * sizeof(float) > std::numeric_limits<size_t>::max() / 2)
        return nullptr;
    // A zero-sized block still gets an address, so an empty shape is not "empty".
    const size_t bytes =
        std::max<size_t>(static_cast<size_t>(floats) * sizeof(float), kMatrixAlignment);
    void* block = nullptr;
    if (posix_memalign(&block, kMatrixAlignment, bytes) != 0)
        return nullptr;
    return static_cast<float*>(block);
}

} // namespace

// No storage is attached, so the matrix does not free these floats, and a vector that reallocates
// leaves data dangling.
CEkFloatMatrix::CEkFloatMatrix(std::vector<float>& values)
    : cols(static_cast<int>(values.size())), rows(1), channels(1), data(values.data())
{
}

CEkFloatMatrix::CEkFloatMatrix(int rows, int cols, int channels, float* data)
    : cols(cols), rows(rows), channels(channels), data(data)
{
}

CEkFloatMatrix::CEkFloatMatrix(const CEkFloatMatrix& other)
    : cols(other.cols), rows(other.rows), channels(other.channels), data(other.data),
      storage(other.storage)
{
    if (storage)
        ++storage->useCount;
}

CEkFloatMatrix& CEkFloatMatrix::operator=(const CEkFloatMatrix& other)
{
    if (this == &other)
        return *this;
    if (other.storage)
        ++other.storage->useCount;
    release();
    cols = other.cols;
    rows = other.rows;
    channels = other.channels;
    data = other.data;
    storage = other.storage;
    return *this;
}

CEkFloatMatrix::~CEkFloatMatrix()
{
    release();
}

// The last header over a block frees it, with free because it came from posix_memalign. Without
// storage the floats are merely forgotten. channels ends at 0, not at the 1 of a new matrix.
void CEkFloatMatrix::release()
{
    if (storage && --storage->useCount == 0) {
        free(storage->block);
        delete storage;
    }
    storage = nullptr;
    data = nullptr;
    rows = 0;
    cols = 0;
    channels = 0;
}

// A failed allocation leaves a 0 x 0 matrix, so that no kernel writes
// through a null pointer for the shape it would report.
bool CEkFloatMatrix::allocate(int newRows, int newCols, int newChannels)
{
    release();
    float* block = EkAlignedMalloc(newRows, newCols, newChannels);
    if (!block) {
        ekCritical("EkAlignedMalloc failed");
        channels = newChannels;
        return false;
    }
    rows = newRows;
    cols = newCols;
    channels = newChannels;
    data = block;
    storage = new CEkFloatMatrixStorage{1, block};
    return true;
}

void CEkFloatMatrix::create(int newRows, int newCols, int newChannels)
{
    // A matching shape keeps the old contents and any sharing, so later writes reach the other
    // headers. Another shape gets a new block with undefined contents.
    if (rows == newRows && cols == newCols && channels == newChannels && data)
        return;
    allocate(newRows, newCols, newChannels);
}

void CEkFloatMatrix::createCopy(int newRows, int newCols, int newChannels, const float* source)
{
    // Only a copy onto itself is skipped. Otherwise a new block is made even for an equal shape,
    // so headers sharing the old one keep their values.
    if (rows == newRows && cols == newCols && channels == newChannels && source == data && data)
        return;
    if (allocate(newRows, newCols, newChannels))
        memcpy(data, source, count() * sizeof(float));
}

void CEkFloatMatrix::zeros(int newRows, int newCols, int newChannels)
{
    create(newRows, newCols, newChannels);
    if (data)
        memset(data, 0, count() * sizeof(float));
}

void CEkFloatMatrix::setIdentity(int n, int newChannels)
{
    zeros(n, n, newChannels);
    if (!data)
        return;
    const long block = static_cast<long>(n) * n;
    for (int c = 0; c < newChannels; ++c)
        for (int i = 0; i < n; ++i)
            data[c * block + static_cast<long>(i) * (n + 1)] = 1.0f;
}

CEkFloatMatrix CEkFloatMatrix::clone() const
{
    CEkFloatMatrix copy;
    if (empty()) {
        copy.channels = 0;
        return copy;
    }
    copy.createCopy(rows, cols, channels, data);
    return copy;
}

void CEkFloatMatrix::copyTo(CEkFloatMatrix& target) const
{
    if (empty()) {
        target.release();
        return;
    }
    if (&target == this)
        return;
    // This may keep the target's block, and then headers sharing it see the new values too;
    // cloneInto gives the target a new block instead.
    target.create(rows, cols, channels);
    if (target.data)
        memcpy(target.data, data, count() * sizeof(float));
}

CEkFloatMatrix CEkFloatMatrix::reshape(int newChannels, int newRows) const
{
    const int cn = newChannels == 0 ? channels : newChannels;
    // Without a channel count there is no element width to divide by.
    if (cn <= 0) {
        ekCritical("The new number of channels must be positive");
        CEkFloatMatrix refused;
        refused.channels = 0;
        return refused;
    }
    CEkFloatMatrix result(*this);
    // width counts the floats of a row. A 2 x 6 matrix with 1 channel keeps width 6 under
    // reshape(3, 0) and becomes 2 x 2 with 3 channels; reshape(0, 4) divides its 12 floats into
    // rows of 3.
    long width = static_cast<long>(cols) * channels;
    if (newRows != 0 && newRows != rows) {
        const long total = rows * width;
        if (newRows > total)
            ekCritical("Bad new number of rows");
        width = newRows > 0 ? total / newRows : 0;
        if (newRows * width != total)
            ekCritical(
                "The total number of matrix elements is not divisible by the new number of rows");
        result.rows = newRows;
    }
    result.cols = static_cast<int>(width / cn);
    if (result.cols * cn != width)
        ekCritical("The total width is not divisible by the new number of channels");
    result.channels = cn;
    return result;
}

CEkFloatMatrix CEkFloatMatrix::transposed() const
{
    CEkFloatMatrix result;
    result.create(cols, rows, channels);
    if (!result.data || !data)
        return result;
    // The block kernels cover the leading rows and columns that fill whole blocks, and the loop
    // below copies the rest. For 6 x 7 with one channel, rows 0 to 3 copy columns 4 to 6, and rows
    // 4 and 5 copy all 7. With three or more channels the loop does everything.
    int doneRows = 0;
    int doneCols = 0;
    if (channels == 1) {
        EkTranspose4x4Blocks(data, rows, cols, result.data);
        doneRows = rows & ~3;
        doneCols = cols & ~3;
    }
    else if (channels == 2) {
        EkTranspose2x2PairBlocks(data, rows, cols, result.data);
        doneRows = rows & ~1;
        doneCols = cols & ~1;
    }
    const auto copyElement = [&](int r, int c) {
        memcpy(result.ptr(c, r), ptr(r, c), channels * sizeof(float));
    };
    for (int r = 0; r < rows; ++r)
        for (int c = r < doneRows ? doneCols : 0; c < cols; ++c)
            copyElement(r, c);
    return result;
}

CEkFloatMatrix CEkFloatMatrix::copyRegion(const SEkMatRect& rect) const
{
    CEkFloatMatrix result;
    // Bounds are inclusive, hence the + 1: x0 = 2 and x1 = 4 give 3 columns. The rectangle must
    // lie inside this matrix.
    result.create(rect.y1 - rect.y0 + 1, rect.x1 - rect.x0 + 1, channels);
    if (!result.data)
        return result;
    const size_t rowBytes = static_cast<size_t>(result.cols) * channels * sizeof(float);
    for (int r = 0; r < result.rows; ++r)
        memcpy(result.ptr(r, 0), ptr(rect.y0 + r, rect.x0), rowBytes);
    return result;
}

// Adds in place over this matrix's count, so other needs at least as many floats. Headers sharing
// this data see the sum too.
CEkFloatMatrix& CEkFloatMatrix::operator+=(const CEkFloatMatrix& other)
{
    EkAddArrays(data, other.data, data, count());
    return *this;
}
