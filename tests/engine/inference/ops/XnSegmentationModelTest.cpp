#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"
#include "tests/engine/inference/ops/XnInterpModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

// A segmentation-shaped model at an odd input size: a two-convolution
// encoder (stride 2, then stride 1, both with ReLU), each feature map
// brought up by an Interp x2 step (half-pixel centres from the scales;
// corners aligned to a stated size), the two joined on the channel axis
// (6 + 5 channels, through staging) and a Softmax over channels. The
// reference convolves in float64 and samples and normalises in numpy.
TEST(XnSegmentationModel, MatchesNumpyAtAnOddSize)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(kXnConvolutionCasePython) + XnInterpModels() + R"(
rng = np.random.default_rng(21)
x = rng.standard_normal((1, 3, 13, 11)).astype(np.float32)
w1 = (rng.standard_normal((6, 3, 3, 3)) * 0.5).astype(np.float32)
b1 = rng.standard_normal(6).astype(np.float32)
w2 = (rng.standard_normal((5, 6, 3, 3)) * 0.3).astype(np.float32)
b2 = rng.standard_normal(5).astype(np.float32)

def conv(source, target, w, b, stride):
    geometry = Table('XnConvolutionGeometry', kernel_x=3, kernel_y=3, stride_x=stride,
                     stride_y=stride, output_count=w.shape[0], input_count=w.shape[1],
                     pads=i32(1, 1, 1, 1), relu=True)
    return op(12, [source], [target], params=Table('XnConvolutionParams', geometry=geometry,
                                                   weights=f32(*w.ravel()), biases=f32(*b)))

packed = lambda destination: Table('XnTensorConvertParams', destination_format=destination)
ops = [
    op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*x.shape), data_format=0)),
    op(129, [0], [1], params=packed(2)),
    conv(1, 2, w1, b1, 2),
    conv(2, 3, w2, b2, 1),
    op(35, [2], [4], params=Table('XnInterpParams', width_scale=2.0, height_scale=2.0,
                                  resize_mode=BILINEAR, half_pixel_centers=True)),
    op(35, [3], [5], params=Table('XnInterpParams', output_width=12, output_height=14,
                                  resize_mode=BILINEAR, align_corners=True)),
    op(10, [4, 5], [6], params=Table('XnAxisParams', axis=1)),
    op(85, [6], [7], params=Table('XnAxisParams', axis=1)),
    op(129, [7], [8], params=packed(0)),
]
model = model_buffer(ops, ['x', 'xp', 'c1', 'c2', 'u1', 'u2', 'joined', 'soft', 'y'], ['y'])

c1 = conv_reference(x, w1, b1, (2, 2), (1, 1), (1, 1), (7, 6), relu=True)[0].astype(np.float32)
c2 = conv_reference(c1, w2, b2, (1, 1), (1, 1), (1, 1), (7, 6), relu=True)[0].astype(np.float32)
joined = np.concatenate([interp_reference(c1, 14, 12, BILINEAR, half=True),
                         interp_reference(c2, 14, 12, BILINEAR, corners=True)], axis=1)
wide = joined.astype(np.float64)
e = np.exp(wide - wide.max(axis=1, keepdims=True))
y = (e / e.sum(axis=1, keepdims=True)).astype(np.float32)
emit_cases([case(model, [('x', x)], [('y', y)], tolerance=2e-5, label='segmentation')])
)");
    XnExpectCasesPass(cases);
}
