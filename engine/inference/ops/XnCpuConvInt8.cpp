/*
 * Runs an 8-bit integer convolution by gathering the input values under the kernel for four output
 * pixels at a time and multiplying them with weights packed in the same order. The constructor
 * packs the weights once, and OnResize sets the tile count, the number of parallel parts and their
 * scratch. OnExecute picks a gathering routine and calls RunTiles per batch item, which fills a
 * column tile, widens it to 16 bits, runs the kernel and finally applies the activation. The block
 * numbering kappa is shared by the weight packing and the fill routines, so a change to one must
 * be made in the others.
 */
#include "engine/inference/ops/XnCpuConvInt8.h"

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/kernels/XnInt8Kernels.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstring>

namespace {

// Rounds up, so 5 channels take 2 blocks of four.
int32_t Blocks(int32_t channels)
{
    return (channels + 3) / 4;
}

// Bytes of one part's scratch: the column tile, its 16-bit copy and the
// output tile, each 64-byte aligned.
struct PartLayout {
    // A column tile has 64 bytes per kernel block: 16 input values for each of 4 pixels. The
    // output tile has 16 bytes per output block, 4 pixels of 4 channels. With 3 kernel blocks and
    // 5 output blocks the sizes are 192, 384 and 80 rounded up to 128, in total 704.
    explicit PartLayout(int32_t kBlocks, int32_t outputBlocks)
        : column(64 * int64_t(kBlocks)), wide(2 * column),
          output((16 * outputBlocks + 63) / 64 * 64)
    {
    }
    // Also the distance between the scratch areas of two parts; as a multiple of 64 it gives each
    // part the same alignment as the first.
    int64_t total() const { return column + wide + output; }

    // The order matters: members are initialized as declared, and wide is computed from column.
    int64_t column, wide, output;
};

} // namespace

// m_kBlocks counts groups of 16 input values per output, rounded up. A 3x3 kernel over 5 input
// channels has 9 * 2 = 18 blocks of four, hence 5 groups. Several initializers read members set
// before them, so the declaration order in the class must keep that sequence.
CXnCpuConvInt8::CXnCpuConvInt8(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                               const xn::XnInt8QuantParams* lists, int32_t inputChannels)
    : CXnCpuConvolution(geometry, backend), m_inputChannels(inputChannels),
      m_outputChannels(geometry->output_count()), m_inputBlocks(Blocks(inputChannels)),
      m_outputBlocks(Blocks(m_outputChannels)),
      m_kBlocks((m_geometry.kernelX * m_geometry.kernelY * m_inputBlocks + 3) / 4),
      m_activation(m_geometry.relu || m_geometry.relu6),
      m_parameters(backend, lists, m_outputChannels, int64_t(m_outputBlocks) * m_kBlocks * 64)
{
    // Without its buffers the object is marked invalid and the packing is skipped, since there is
    // nowhere to write.
    if (!m_parameters.acquired()) {
        valid = 0;
        return;
    }
    // Byte ((o / 4) * K16 + kappa / 4) * 64 + (o % 4) * 16 + (kappa % 4) * 4 + i % 4
    // holds the weight of output o, input i at kernel position k, with
    // kappa = k * Qi + i / 4.
    const int32_t positions = m_geometry.kernelX * m_geometry.kernelY;
    const int8_t* weights = lists->weights()->data();
    int16_t* packed = m_parameters.weights();
    for (int32_t o = 0; o < m_outputChannels; ++o) {
        for (int32_t i = 0; i < m_inputChannels; ++i) {
            for (int32_t k = 0; k < positions; ++k) {
                // The source list runs by output, input and kernel position, while the packed form
                // keeps 4 outputs by 16 inputs together. With a 3x3 kernel and 8 inputs (2 blocks,
                // 5 groups), output 5, input 6, position 1 gives kappa 3. Source index (5 * 8 + 6)
                // * 9 + 1 = 415 then goes to (5 + 0) * 64 + 16 + 12 + 2 = 350.
                const int64_t kappa = int64_t(k) * m_inputBlocks + i / 4;
                packed[((o / 4) * int64_t(m_kBlocks) + kappa / 4) * 64 + (o % 4) * 16 +
                       (kappa % 4) * 4 + i % 4] =
                    weights[(int64_t(o) * m_inputChannels + i) * positions + k];
            }
        }
    }
}

CXnErrorCode CXnCpuConvInt8::OnResize(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    // The weights were packed for one channel count, so an input with another cannot be run by
    // this object.
    if (input.channels != m_inputChannels)
        return CXnErrorCode::InvalidInput;
    m_inputWidth = input.width;
    m_inputHeight = input.height;
    m_outputWidth = output.width;
    m_outputHeight = output.height;
    // The last tile may be short: 10 output pixels make 3 tiles, the last with 2 pixels.
    m_tiles = (output.plane() + 3) / 4;
    const int32_t threads = std::max(1, static_cast<CXnCpuBackend*>(backend())->ThreadCount());
    // At least one part, and no more parts than tiles, so that scratch is not reserved for idle
    // threads.
    m_parts = int32_t(std::max<int64_t>(1, std::min<int64_t>(m_tiles, threads)));
    // The buffer is requested in 4-byte units, hence the rounding up.
    const int64_t bytes = PartLayout(m_kBlocks, m_outputBlocks).total() * m_parts;
    XnPlannedBuffer scratch(backend(), {int32_t((bytes + 3) / 4)});
    if (!scratch.acquired())
        return CXnErrorCode::OutOfMemory;
    m_scratch = reinterpret_cast<int8_t*>(scratch.data());
    return CXnErrorCode::NoError;
}

// Gathers the inputs of up to 4 output pixels for any kernel, stride, dilation and padding. The
// single-block form fixes the block loop at one pass and must be used only when m_inputBlocks is
// 1; otherwise kappa would no longer match the packed weights.
template <bool kSingleBlock>
void CXnCpuConvInt8::FillGeneral(const int8_t* source, int8_t* tile, int64_t first,
                                 int32_t pixels) const
{
    const XnConvolutionGeometryValues& g = m_geometry;
    const int32_t blocks = kSingleBlock ? 1 : m_inputBlocks;
    const int64_t plane = int64_t(m_inputWidth) * m_inputHeight * 4;
    // Kernel taps outside the image and the unused end of the last group are never written below,
    // so they must already read as zero.
    std::memset(tile, 0, size_t(m_kBlocks) * 64);
    for (int32_t p = 0; p < pixels; ++p) {
        const int64_t pixel = first + p;
        // Upper left tap of the pixel, which may lie outside the image. With output width 5,
        // stride 2 and padding 1, pixel 7 is row 1, column 2, giving y0 = 1 and x0 = 3.
        const int64_t y0 = pixel / m_outputWidth * g.strideY - m_padY;
        const int64_t x0 = pixel % m_outputWidth * g.strideX - m_padX;
        // The ranges keep only taps that fall inside the image, so the inner loops need no bounds
        // test.
        const XnTapRange rows(y0, g.dilateY, g.kernelY, m_inputHeight);
        const XnTapRange columns(x0, g.dilateX, g.kernelX, m_inputWidth);
        for (int64_t fy = rows.first; fy < rows.end; ++fy) {
            for (int64_t fx = columns.first; fx < columns.end; ++fx) {
                const int64_t at = ((y0 + fy * g.dilateY) * m_inputWidth + x0 + fx * g.dilateX) * 4;
                const int64_t k = fy * g.kernelX + fx;
                for (int32_t q = 0; q < blocks; ++q) {
                    // Each group of four blocks fills 16 bytes per pixel. Block 6 of pixel 2 goes
                    // to byte 64 + 32 + 8 = 104.
                    const int64_t kappa = k * blocks + q;
                    std::memcpy(tile + (kappa / 4) * 64 + p * 16 + (kappa % 4) * 4,
                                source + q * plane + at, 4);
                }
            }
        }
    }
}

// With a 1x1 kernel, unit stride and no padding, output pixel and input pixel have the same index,
// so no coordinates are computed. Blocks are copied in pairs, which requires an even
// m_inputBlocks.
void CXnCpuConvInt8::FillOneByOne(const int8_t* source, int8_t* tile, int64_t first,
                                  int32_t pixels) const
{
    const int64_t plane = int64_t(m_inputWidth) * m_inputHeight * 4;
    // With 6 input blocks, for example, the second group receives only blocks 4 and 5, and its
    // other 8 bytes per pixel must be zero. With a multiple of 4 the groups are full and the
    // clearing is not needed.
    if (m_inputBlocks % 4 == 2)
        std::memset(tile + (m_kBlocks - 1) * 64, 0, 64);
    for (int32_t p = 0; p < pixels; ++p) {
        const int64_t at = (first + p) * 4;
        for (int32_t j = 0; j < m_inputBlocks / 2; ++j) {
            int8_t* target = tile + (j / 2) * 64 + p * 16 + (j % 2) * 8;
            std::memcpy(target, source + 2 * j * plane + at, 4);
            std::memcpy(target + 4, source + (2 * j + 1) * plane + at, 4);
        }
    }
}

void CXnCpuConvInt8::FillColumns(ColumnRoutine routine, const int8_t* source, int8_t* tile,
                                 int64_t first, int32_t pixels) const
{
    switch (routine) {
    case ColumnRoutine::OneByOne:
        FillOneByOne(source, tile, first, pixels);
        break;
    case ColumnRoutine::SingleBlock:
        FillGeneral<true>(source, tile, first, pixels);
        break;
    case ColumnRoutine::General:
        FillGeneral<false>(source, tile, first, pixels);
        break;
    }
}

void CXnCpuConvInt8::RunTiles(const int8_t* source, int8_t* destination,
                              ColumnRoutine routine) const
{
    const PartLayout layout(m_kBlocks, m_outputBlocks);
    const int64_t plane = int64_t(m_outputWidth) * m_outputHeight;
    const int64_t blockStep = plane * 4;
    // Part t takes tiles t, t + m_parts and so on; with 10 tiles and 4 parts, part 1 takes 1, 5
    // and 9. Each part has its own scratch and writes different output pixels, so no locking is
    // needed.
    const auto runTiles = [&](int32_t t) {
        int8_t* column = m_scratch + t * layout.total();
        auto* wide = reinterpret_cast<int16_t*>(column + layout.column);
        int8_t* tileOutput = column + layout.column + layout.wide;
        for (int64_t f = t; f < m_tiles; f += m_parts) {
            // For a plane of 10 pixels, tile 2 has min(4, 10 - 8) = 2 pixels.
            const int32_t pixels = int32_t(std::min<int64_t>(4, plane - 4 * f));
            FillColumns(routine, source, column, 4 * f, pixels);
            WidenInt8(wide, column, int(layout.column));
            // A full tile is written in place, with blockStep as the distance from one output
            // block to the next.
            if (pixels == 4) {
                ConvInt8Tile(destination + 16 * f, long(blockStep), wide, m_parameters.weights(),
                             m_parameters.biases(), m_parameters.scales(), m_outputBlocks,
                             m_kBlocks);
                continue;
            }
            // The kernel produces 4 pixels per block, which for a short tile would run past the
            // end of the plane. The result therefore goes to scratch, packed at 16 bytes per
            // block, and only the valid pixels are copied out.
            ConvInt8Tile(tileOutput, 16, wide, m_parameters.weights(), m_parameters.biases(),
                         m_parameters.scales(), m_outputBlocks, m_kBlocks);
            for (int32_t o = 0; o < m_outputBlocks; ++o)
                std::memcpy(destination + o * blockStep + 16 * f, tileOutput + 16 * o,
                            size_t(pixels) * 4);
        }
    };
    auto* cpu = static_cast<CXnCpuBackend*>(backend());
    // The lambda refers to locals of this method and the activation below works on finished
    // output, so this relies on Enqueue returning only after its parts are done.
    cpu->ThreadPool()->Enqueue(runTiles, m_parts);
    if (!m_activation)
        return;
    // The activation is split by output block rather than by tile, so each part works in place on
    // whole planes that no other part touches.
    const int32_t parts = std::min(m_outputBlocks, std::max(1, cpu->ThreadCount()));
    cpu->ThreadPool()->Enqueue(
        [&](int32_t t) {
            for (int32_t o = t; o < m_outputBlocks; o += parts)
                ReluInt8(destination + o * blockStep, destination + o * blockStep, int(blockStep));
        },
        parts);
}

CXnErrorCode CXnCpuConvInt8::OnExecute(const std::vector<CXnTensor*>& inputs,
                                       const std::vector<CXnTensor*>& outputs)
{
    const XnConvolutionGeometryValues& g = m_geometry;
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    ColumnRoutine routine = ColumnRoutine::General;
    // OneByOne needs the input and output pixels to coincide and an even block count. A 1x1 kernel
    // over 12 channels has 3 blocks and so uses General, while up to 4 channels use SingleBlock.
    if (g.kernelX == 1 && g.kernelY == 1 && g.strideX == 1 && g.strideY == 1 && m_padX == 0 &&
        m_padY == 0 && m_inputBlocks % 2 == 0)
        routine = ColumnRoutine::OneByOne;
    else if (XnPlaneExtents(input).channels < 5)
        routine = ColumnRoutine::SingleBlock;
    const auto* source = static_cast<const int8_t*>(input->host);
    auto* destination = static_cast<int8_t*>(output->host);
    // Batch items are found through the stride of dimension 0, counted in elements, which are
    // single bytes here.
    for (int32_t n = 0; n < input->dim[0].extent; ++n)
        RunTiles(source + int64_t(n) * input->dim[0].stride,
                 destination + int64_t(n) * output->dim[0].stride, routine);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuConvInt8Creator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                              const std::vector<CXnTensor*>&, const xn::Op* op,
                                              CXnBackend* backend) const
{
    const xn::XnConvolutionParams* params = op->params_as_XnConvolutionParams();
    const xn::XnConvolutionGeometry* geometry = params ? params->geometry() : nullptr;
    if (!geometry)
        return nullptr;
    // A geometry that gives no input count takes it from the input tensor. The count then sizes
    // the weight list, and OnResize holds later inputs to it.
    const int32_t inputChannels =
        geometry->input_count() > 0 ? geometry->input_count() : inputs[0]->channel();
    const int64_t weightCount = int64_t(geometry->output_count()) * inputChannels *
                                geometry->kernel_x() * geometry->kernel_y();
    // The expected weight count goes along with the request, since the constructor indexes the
    // list by outputs, inputs and kernel positions without further checks. No lists means no
    // execution.
    const xn::XnInt8QuantParams* lists = XnInt8ConvolutionLists(op, weightCount);
    if (!lists)
        return nullptr;
    return new CXnCpuConvInt8(geometry, backend, lists, inputChannels);
}

void XnRegisterConvInt8Ops()
{
    CXnCpuBackend::AddCreator(XnOpType_ConvInt8, new CXnCpuConvInt8Creator);
}
