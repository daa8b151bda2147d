/*
 * Checks elementwise binary operations on float and int32 tensors against numpy rules keyed by
 * operation kind. Every script starts with the shared model builders and rule tables and then
 * emits cases, which a session runner executes and compares. Successive tests cover general
 * broadcasting, integer division at its edges, the specialised float paths, and the refusal of
 * models that have no kernel. The refusal test also reads the log, since the returned code is the
 * same for each of its cases.
 */
#include "engine/inference/ops/XnCpuBinary.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Binary models: inputs 'a' and 'b' of any rank (float or int32), the op,
// output 'y'; references computed as the kernel table states, integer
// arithmetic wrapping and dividing without traps.
const char* kBinaryModels = R"(
FLOAT_CODE, INT_CODE, UINT8_CODE = 1, 3, 4
CODES = {np.dtype(np.float32): FLOAT_CODE, np.dtype(np.int32): INT_CODE, np.dtype(np.uint8): UINT8_CODE}

def binary_model(kind, a, b, with_params=True):
    def source(name, index, array):
        return op(34, None, [index], name=name, params=Table('XnInputParams', dims=i32(*array.shape),
                  data_type=CODES[array.dtype], data_format=0))
    params = Table('XnBinaryOpParams', kind=kind) if with_params else None
    return model_buffer([source('a', 0, a), source('b', 1, b), op(7, [0, 1], [2], name='op', params=params)],
                        ['a', 'b', 'y'], ['y'])

def binary_case(kind, a, b, expected, **options):
    return case(binary_model(kind, a, b), [('a', a), ('b', b)], [('y', expected)], **options)

def wrap(v):
    return (np.asarray(v, dtype=np.int64) & 0xFFFFFFFF).astype(np.uint32).view(np.int32)

def trunc_div(a, b):
    a, b = a.astype(np.int64), b.astype(np.int64)
    safe = np.where(b == 0, 1, b)
    q = np.sign(a) * np.sign(safe) * (np.abs(a) // np.abs(safe))
    return wrap(np.where(b == 0, 0, q))

def floor_div(a, b):
    q = trunc_div(a, b).astype(np.int64)
    a64, b64 = a.astype(np.int64), b.astype(np.int64)
    inexact = (b64 != 0) & (b64 != -1) & (q * b64 != a64)
    return wrap(np.where(inexact & ((a64 < 0) != (b64 < 0)), q - 1, q))

F = np.float32
INT_KINDS = {
    0: lambda a, b: wrap(a.astype(np.int64) + b),
    1: lambda a, b: wrap(a.astype(np.int64) - b),
    2: lambda a, b: wrap(a.astype(np.int64) * b),
    7: trunc_div,
    8: lambda a, b: np.where(a > b, b, a),
    9: lambda a, b: np.where(b > a, b, a),
    10: lambda a, b: (a > b).astype(np.int32),
    11: lambda a, b: (a >= b).astype(np.int32),
    12: lambda a, b: (a < b).astype(np.int32),
    13: floor_div,
    14: lambda a, b: wrap((a.astype(np.int64) - b) ** 2),
    15: lambda a, b: (a == b).astype(np.int32),
    16: lambda a, b: (a <= b).astype(np.int32),
    17: lambda a, b: wrap(a.astype(np.int64) - floor_div(a, b).astype(np.int64) * b),
    19: lambda a, b: wrap(a.astype(np.int64) - trunc_div(a, b)),
    21: lambda a, b: ((a != 0) | (b != 0)).astype(np.int32),
    22: lambda a, b: (a != b).astype(np.int32),
}
FLOAT_KINDS = {
    0: lambda a, b: a + b,
    1: lambda a, b: a - b,
    2: lambda a, b: a * b,
    6: lambda a, b: np.power(a, b),
    7: lambda a, b: a / b,
    8: lambda a, b: np.where(a > b, b, a),
    9: lambda a, b: np.where(b > a, b, a),
    10: lambda a, b: (a > b).astype(np.int32),
    11: lambda a, b: (a >= b).astype(np.int32),
    12: lambda a, b: (a < b).astype(np.int32),
    13: lambda a, b: np.floor(a / b),
    14: lambda a, b: (a - b) * (a - b),
    15: lambda a, b: (a == b).astype(np.int32),
    16: lambda a, b: (a <= b).astype(np.int32),
    17: lambda a, b: a - np.floor(a / b) * b,
    19: lambda a, b: a - a / b,
    20: lambda a, b: np.arctan(a / b),
    22: lambda a, b: (~(a == b)).astype(np.int32),
}
)";

} // namespace

TEST(XnCpuBinary, EveryKindOverTheFourOperandPatterns)
{
    // The two tables hold 17 integer and 18 float rules, and each runs over five shape pairs, 175
    // cases in all. Integer divisors are drawn from -6 to 5, so zero divisors occur as well. Kinds
    // 6 and 20 keep their first operand positive: a negative base with a fractional exponent would
    // give NaN. Float results must match exactly except for those two kinds, and comparisons yield
    // int32 0 or 1 even for float operands.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kBinaryModels) + R"(
rng = np.random.default_rng(3)
# A single element first or second, equal shapes, and broadcasting with odd
# extents on both sides.
PATTERNS = [([1], [3, 5, 7]), ([2, 1, 5], [1]), ([3, 5, 7], [3, 5, 7]),
            ([2, 3, 1, 5], [3, 7, 1]), ([7, 1], [1, 3, 1, 5])]
cases = []
with np.errstate(all='ignore'):
    for kind, rule in INT_KINDS.items():
        for sa, sb in PATTERNS:
            a = rng.integers(-40, 40, sa).astype(np.int32)
            b = rng.integers(-6, 6, sb).astype(np.int32)
            cases.append(binary_case(kind, a, b, rule(a, b).astype(np.int32), label=f'int {kind} {sa} {sb}'))
    for kind, rule in FLOAT_KINDS.items():
        for sa, sb in PATTERNS:
            a = rng.uniform(0.25, 3, sa).astype(np.float32)
            b = rng.uniform(-3, 3, sb).astype(np.float32)
            if kind not in (6, 20):
                a = a * rng.choice([-1, 1], sa).astype(np.float32)
            expected = rule(a, b)
            # powf and atanf against numpy: within 2 units in the last place.
            tolerance = 2.4e-7 if kind in (6, 20) else 0.0
            cases.append(binary_case(kind, a, b, expected, tolerance=tolerance,
                                     label=f'float {kind} {sa} {sb}'))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuBinary, IntegerDivisionRoundsAndNeverTraps)
{
    // Columns are operand pairs and rows are kinds. For -7 and 2, kind 7 truncates to -3, kind 13
    // floors to -4, kind 17 gives -7 - (-4 * 2) = 1, and kind 19 gives -7 - (-3) = -4. A zero
    // divisor makes the quotient 0, so kinds 17 and 19 return the first operand. The smallest int
    // divided by -1 has no int32 result and wraps back to itself; a plain C++ division there is
    // undefined and traps on x86.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kBinaryModels) + R"(
a = i32(-7, 7, -8, -7, 6, 6, 2147483647, 5, -5, 0, -2147483648, -2147483648)
b = i32(2, -2, 2, 2, 4, 3, 1, 0, 0, 0, -1, 1)
table = {
    7:  i32(-3, -3, -4, -3, 1, 2, 2147483647, 0, 0, 0, -2147483648, -2147483648),
    13: i32(-4, -4, -4, -4, 1, 2, 2147483647, 0, 0, 0, -2147483648, -2147483648),
    17: i32(1, -1, 0, 1, 2, 0, 0, 5, -5, 0, 0, 0),
    19: i32(-4, 10, -4, -4, 5, 4, 0, 5, -5, 0, 0, 0),
    0:  i32(-5, 5, -6, -5, 10, 9, -2147483648, 5, -5, 0, 2147483647, -2147483647),
}
emit_cases([binary_case(kind, a, b, expected, label=str(kind)) for kind, expected in table.items()])
)");
    XnExpectCasesPass(cases);
}

// The fast paths at every thread count, with what shows each was taken:
// Multiply through scale-and-add stores +0 for a -0 product, and Maximum on
// the row kernels answers B for NaN, where its element kernel answers A.
TEST(XnCpuBinary, FastPathsFollowTheirKernels)
{
    // The lengths 3, 8, 10, 37 and 1000 cover runs shorter than four, exact multiples of four, and
    // runs with a remainder. Swapped operands are tested with subtraction because, unlike
    // addition, it shows when a path loses track of which side came first. In the scale-and-add
    // case -1 * 0 is -0, and adding +0 turns it into +0. For the pairs (NaN, 1) and (1, NaN), the
    // row maximum answers 1 and NaN where the element kernel would answer NaN and 1.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kBinaryModels) + R"(
rng = np.random.default_rng(5)
def v(*shape):
    return rng.standard_normal(shape).astype(np.float32)

cases = []
for n in (3, 8, 10, 37, 1000):
    a, b = v(n), v(n)
    cases += [binary_case(k, a, b, FLOAT_KINDS[k](a, b), label=f'equal {k} {n}') for k in (0, 1, 2)]
five, six = f32(5), v(6)
cases.append(binary_case(1, five, six, five - six, label='scalar first'))
cases.append(binary_case(1, six, five, six - five, label='scalar second'))
a, b = v(2, 8), v(8)
cases.append(binary_case(1, a, b, a - b, label='rows'))
cases.append(binary_case(1, b, a, b - a, label='rows, smaller first'))
a, b = v(1, 3, 4, 4), v(1, 3, 1, 1)
cases.append(binary_case(0, a, b, a + b, label='per axis'))
cases.append(binary_case(1, b, a, b - a, label='per axis, smaller first'))
a, b = v(2, 3), v(2, 1)
cases.append(binary_case(0, a, b, a + b, label='inner run below 4'))
a, b = v(4, 1), v(1, 4)
cases.append(binary_case(0, a, b, a + b, label='both broadcast'))

negatives = f32(-1, -2, -3, -4, -5)
zero = f32(0)
cases.append(binary_case(2, negatives, zero, np.zeros(5, np.float32), label='scale-add product'))
zeros = np.zeros((2, 3, 4), np.float32)
cases.append(binary_case(2, -np.ones((2, 3, 4), np.float32), zeros[0:1, :, 0:1].reshape(3, 1),
                         zeros, label='per-axis product'))
cases.append(binary_case(2, f32(-1, -2, -3), f32(0, 0, 0), f32(-0.0, -0.0, -0.0), label='element product'))
nan = np.float32(np.nan)
a = f32(nan, 1, 2, 2, nan)
b = f32(1, nan, 2, -0.0, 3)
cases.append(binary_case(9, a, b, np.where(a > b, a, b), label='row max'))
a, b = np.full((1, 3, 2, 2), 1, np.float32), f32(nan, 1, 0).reshape(1, 3, 1, 1)
cases.append(binary_case(9, a, b, np.where(b > a, b, a), label='element max'))
a, b = f32(nan, 1, nan, 1, 0), f32(nan, nan, 1, 1, -0.0)
cases.append(binary_case(8, a, b, np.where(a > b, b, a), label='element min'))
for kind in (15, 22, 10, 11, 12, 16):
    cases.append(binary_case(kind, a, b, FLOAT_KINDS[kind](a, b), label=f'compare {kind}'))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuBinary, KindsWithoutKernelsTypesAndMissingParametersAreRefused)
{
    // Kinds 6 and 20 exist only for floats and 21 only for integers, so each is refused for the
    // other type; -1 and 23 lie just outside the range of kinds. The models get no inputs and no
    // expected outputs, as they are refused before anything could run.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kBinaryModels) + R"(
f, n, u = f32(1, 2, 3, 4), i32(1, 2, 3, 4), u8(1, 2, 3, 4)
cases = [case(binary_model(k, f, f), [], [], label=f'float {k}') for k in (3, 4, 5, 18, 21, -1, 23)]
cases += [case(binary_model(k, n, n), [], [], label=f'int {k}') for k in (3, 4, 5, 6, 18, 20, -1, 23)]
cases.append(case(binary_model(0, u, u), [], [], label='uint8'))
cases.append(case(binary_model(0, f, f, with_params=False), [], [], label='no params'))
emit_cases(cases)
)");
    // 7 float kinds, 8 integer kinds, the uint8 model and the one without parameters make 17.
    ASSERT_EQ(cases.size(), 17u);
    for (const XnOpCase& c : cases) {
        // A fresh capture for each case keeps a message logged by an earlier model from satisfying
        // the checks of a later one.
        EkLogCapture capture;
        EXPECT_EQ(XnRunOpCase(c, 1).code, CXnErrorCode::NoExecution) << c.label;
        // The size rule already refuses an op without its parameters.
        const bool sized = c.label != "no params";
        EXPECT_TRUE(
            capture.contains(sized ? "Resize error for op! code=2" : "Resize error for op! code=3"))
            << c.label << capture.text();
        // The label "float 18" yields "18". "uint8" has no space, so find returns npos, adding 1
        // wraps to 0 and the whole label is kept; its branch below does not use the value, nor
        // does the one for "no params".
        const std::string kind = c.label.substr(c.label.find(' ') + 1);
        // The two special labels have to be tested before the first letter is looked at. Otherwise
        // "uint8" and "no params" would fall through to the integer message.
        const std::string line =
            c.label == "uint8"  ? "CpuBinary: unsupported data type (bits: 8, code: 1)"
            : !sized            ? "no XnBinaryOpParams"
            : c.label[0] == 'f' ? "CpuBinary: no float kernel for operation " + kind
                                : "CpuBinary: no integer kernel for operation " + kind;
        EXPECT_TRUE(capture.contains(line.c_str())) << c.label << capture.text();
    }
}
