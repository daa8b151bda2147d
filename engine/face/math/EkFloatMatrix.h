#pragma once

#include <vector>

// Integer rectangle with inclusive bounds: columns x0..x1, rows y0..y1.
struct SEkMatRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

struct SEkMatPoint {
    int x = 0;
    int y = 0;
};

struct SEkMatSize {
    int width = 0;  // columns
    int height = 0; // rows
};

// x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
struct SEkMatAffine {
    float m[6] = {1, 0, 0, 0, 1, 0};
};

// Owner of a matrix's floats; the count is plain, so sharing headers stay on
// one thread.
struct CEkFloatMatrixStorage {
    int useCount = 1;
    float* block = nullptr;
};

// Single-precision dense matrix of the face code: row-major, channels
// interleaved, no row padding, 64-byte aligned storage shared by counted
// headers.
class CEkFloatMatrix {
public:
    CEkFloatMatrix() = default;
    // Headers over memory the caller keeps alive.
    explicit CEkFloatMatrix(std::vector<float>& values);
    CEkFloatMatrix(int rows, int cols, int channels, float* data);
    CEkFloatMatrix(const CEkFloatMatrix& other);
    CEkFloatMatrix& operator=(const CEkFloatMatrix& other);
    ~CEkFloatMatrix();

    // Keeps the (possibly shared) data when the shape is already the one asked.
    void create(int rows, int cols, int channels);
    void create(SEkMatSize size, int channels) { create(size.height, size.width, channels); }
    void createCopy(int rows, int cols, int channels, const float* source);
    void zeros(int rows, int cols, int channels);
    void setIdentity(int n, int channels);
    void release();
    bool empty() const { return data == nullptr; }

    CEkFloatMatrix clone() const;
    void copyTo(CEkFloatMatrix& target) const;
    void cloneInto(CEkFloatMatrix& target) const { target = clone(); }
    // Shares the data under another channel and row count (0 keeps each).
    CEkFloatMatrix reshape(int newChannels, int newRows) const;
    CEkFloatMatrix transposed() const;
    CEkFloatMatrix copyRegion(const SEkMatRect& rect) const;
    // One-channel correlation with a horizontal then a vertical kernel over
    // the fully covered region; the rest of the same-sized result is 0.
    CEkFloatMatrix separableFilter(const CEkFloatMatrix& kernelX,
                                   const CEkFloatMatrix& kernelY) const;

    float* ptr(int row, int col) const
    {
        return data + (static_cast<long>(row) * cols + col) * channels;
    }
    float* ptr(long index) const { return data + index * channels; }
    long count() const { return static_cast<long>(rows) * cols * channels; }

    CEkFloatMatrix& operator+=(const CEkFloatMatrix& other);

    int cols = 0;
    int rows = 0;
    int channels = 1;
    float* data = nullptr;
    CEkFloatMatrixStorage* storage = nullptr;

private:
    bool allocate(int rows, int cols, int channels);
};
