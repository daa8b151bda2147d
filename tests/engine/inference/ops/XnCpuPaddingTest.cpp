/*
 * Builds small padding models in an embedded Python script, runs them and compares the results
 * with numpy.pad. A model takes 'x', a constant tensor of pad pairs and, when given, a constant
 * fill value. In the packed form it converts 'x' before the padding and converts the result back,
 * so both forms are checked against the same plain data. The three tests put this script after the
 * XnLayoutModels text and append their own cases; the last one expects error codes instead of
 * data.
 */
#include "engine/inference/ops/XnCpuPadding.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// Input 'x' (packed when asked) padded by constant pads (and a constant
// value when given), unpacked again into 'y'; checked against numpy.pad.
const char* kPaddingModels = R"(
MODES = {0: 'constant', 1: 'reflect', 2: 'symmetric'}

def padding_model(x, pairs, mode, value=None, packed=False):
    data_type = 3 if x.dtype == np.int32 else 1
    ops = [op(34, None, [0], name='x',
              params=Table('XnInputParams', dims=i32(*x.shape), data_type=data_type,
                           data_format=0)),
           op(11, None, [1], params=Table('XnTensorContent', dims=i32(2 * x.ndim), data_type=3,
                                          int32s=i32(*np.array(pairs).reshape(-1))))]
    names = ['x', 'pads']
    inputs = [len(names) - 1]
    if value is not None:
        ops.append(op(11, None, [2], params=Table('XnTensorContent', dims=i32(1), data_type=1,
                                                  float32s=f32(value))))
        names.append('value')
        inputs.append(2)
    source = 0
    if packed:
        ops.append(op(129, [0], [len(names)],
                      params=Table('XnTensorConvertParams', destination_format=2)))
        source = len(names)
        names.append('packed')
    ops.append(op(45, [source] + inputs, [len(names)], name='op',
                  params=Table('XnPaddingParams', mode=mode)))
    names.append('padded')
    if packed:
        ops.append(op(129, [len(names) - 1], [len(names)],
                      params=Table('XnTensorConvertParams', destination_format=0)))
        names.append('y')
    else:
        names[-1] = 'y'
    return model_buffer(ops, names, ['y'])

def padding_case(x, pairs, mode, value=None, packed=False):
    extra = {'constant_values': value} if mode == 0 and value is not None else {}
    expected = np.pad(x, pairs, mode=MODES[mode], **extra).astype(x.dtype)
    return case(padding_model(x, pairs, mode, value, packed), [('x', x)], [('y', expected)],
                label=f'pad {x.shape} {pairs} {MODES[mode]} {value} packed {packed}')
)";

} // namespace

TEST(XnCpuPadding, PadsPlainTensorsWithAConstantOrAMirror)
{
    // Mode 1 mirrors without repeating the edge: 1 2 3 with pads (2, 2) becomes 3 2 1 2 3 2 1.
    // Mode 2 repeats it: 2 1 1 2 3 3 2. The larger mirror cases reach the limit, which is extent -
    // 1 for mode 1 (4 on 5, 6 on 7) and the full extent for mode 2 (5 on 5, 7 on 7).
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kPaddingModels + R"(
row = f32(1, 2, 3)
x = values([2, 3, 5, 7])
n = np.arange(15, dtype=np.int32).reshape(3, 5)
emit_cases([
    padding_case(row, [(2, 2)], 1),
    padding_case(row, [(2, 2)], 2),
    padding_case(row, [(3, 1)], 2),
    padding_case(x, [(0, 1), (1, 0), (2, 3), (1, 2)], 0),
    padding_case(x, [(0, 1), (1, 0), (2, 3), (1, 2)], 0, 1.5),
    padding_case(x, [(1, 1), (2, 1), (4, 3), (0, 6)], 1),
    padding_case(x, [(2, 1), (0, 3), (5, 2), (7, 1)], 2),
    padding_case(n, [(1, 2), (3, 0)], 0),
    padding_case(n, [(2, 1), (4, 4)], 1),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuPadding, PadsPackedTensorsDirectlyAndThroughStaging)
{
    // Five channels fill one block of 4 lanes and one lane of the next. Height and width pads
    // leave a channel in its lane, but 2 channels added in front move channel 0 to lane 2, so
    // whole blocks no longer line up.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kPaddingModels + R"(
x = values([2, 5, 3, 7])
emit_cases([
    padding_case(x, [(0, 0), (0, 0), (1, 2), (3, 1)], 0, packed=True),
    padding_case(x, [(1, 0), (0, 0), (1, 2), (3, 1)], 0, 1.5, packed=True),
    padding_case(x, [(0, 0), (2, 1), (1, 0), (0, 2)], 0, 1.5, packed=True),
    padding_case(x, [(0, 1), (3, 2), (2, 2), (6, 1)], 1, packed=True),
    padding_case(x, [(1, 0), (1, 5), (3, 1), (2, 7)], 2, packed=True),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuPadding, RefusesMirrorPadsBeyondTheExtent)
{
    // Pads one past the limit: on an extent of 3, mode 1 allows 2 and gets 3, mode 2 allows 3 and
    // gets 4. The packed model pads a height of 2 by 2, where mode 1 allows 1.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kPaddingModels + R"(
x = values([2, 3])
emit_cases([case(padding_model(x, [(0, 0), (3, 0)], 1), [('x', x)], []),
            case(padding_model(x, [(0, 0), (0, 4)], 2), [('x', x)], []),
            case(padding_model(values([1, 3, 2, 2]), [(0, 0), (0, 0), (2, 0), (0, 0)], 1,
                               packed=True), [('x', values([1, 3, 2, 2]))], [])])
)");
    // An empty list would let the loop below pass with nothing run.
    ASSERT_EQ(cases.size(), 3u);
    for (const XnOpCase& c : cases)
        EXPECT_NE(XnRunOpCase(c, 1).code, CXnErrorCode::NoError) << c.label;
}
