/*
 * Builds model buffers, mostly by running Python snippets, and checks which ones
 * XnVerifyModelBuffer accepts and what the accepted ones read back as. Two tables of the schema
 * drive both directions: EveryMemberScript turns them into the Python that writes the values, and
 * ExpectFields walks the same tables to compare them. The resulting buffer is built once and
 * shared by the round-trip test and the byte-flip test. Verification has to come before any field
 * access, since FlatBuffers accessors follow stored offsets without checking them.
 */
#include "engine/inference/runtime/XnModelBuffer.h"

#include "engine/inference/runtime/XnTensor.h"
#include "tests/support/XnModelBuilder.h"
#include "tests/support/XnModelReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

// The tables of the model schema as stored buffers lay them out: per table,
// the kind of each field in field-number order. w: 4-byte scalar, f: float,
// b: byte, s: string, W: 4-byte list, F: float list, B: byte list, L: 8-byte
// list, S: string list, T:<table>, V:<list of table>.
using Kinds = std::vector<std::string>;

// A name after T: or V: must itself be a key here, because both the Python fill and ExpectFields
// look it up and recurse into it. That recursion ends only because no table leads back to itself.
const std::map<std::string, Kinds>& SchemaTables()
{
    // The position in a list is the field number, so inserting a kind in the middle shifts the
    // slot and the expected value of every field after it.
    static const std::map<std::string, Kinds> tables = {
        {"XnWordPair", {"w", "w"}},
        {"XnTensorContent", {"W", "b", "w", "B", "B", "W", "L", "F", "S"}},
        {"XnConvolutionGeometry",
         {"w", "w", "w", "w", "w", "w", "w", "w", "b", "w", "w", "w", "b", "b", "W"}},
        {"XnInternalQuantParams", {"B", "W", "w", "b", "w", "w", "w", "w", "w", "w", "b"}},
        {"XnInt8QuantParams", {"B", "W", "F", "F", "b"}},
        {"XnValueLists", {"S", "W", "W", "B", "W"}},
        {"XnValueRecord", {"s", "w", "b", "s", "w", "w", "T:XnTensorContent", "T:XnValueLists"}},
        {"XnArgMaxParams", {"w", "w", "w", "w"}},
        {"XnAxisParams", {"w"}},
        {"XnBinaryOpParams", {"w", "w"}},
        {"XnCastParams", {"w", "w"}},
        {"XnConvolutionParams",
         {"T:XnConvolutionGeometry", "F", "F", "T:XnInternalQuantParams", "T:XnInt8QuantParams"}},
        {"XnEltwiseParams", {"b", "F"}},
        {"XnInputParams", {"W", "w", "b"}},
        {"XnInterpParams", {"f", "f", "w", "w", "w", "b", "b"}},
        {"XnMatMulParams", {"w", "b", "b", "W", "W"}},
        {"XnPermuteParams", {"W"}},
        {"XnPoolParams", {"w", "w", "b", "w", "w", "w", "w", "b", "b", "w", "b", "W"}},
        {"XnPReluParams", {"w", "F"}},
        {"XnQuantizedConcatParams", {"b", "w", "W", "W", "T:XnWordPair"}},
        {"XnReductionParams", {"b", "W", "w", "b", "w"}},
        {"XnReluParams", {"f"}},
        {"XnReshapeParams", {"W", "b"}},
        {"XnResizeParams", {"f", "f"}},
        {"XnScaleParams", {"w", "F", "F"}},
        {"XnSliceParams", {"w", "W", "b"}},
        {"XnSpaceBatchParams", {"T:XnTensorContent", "T:XnTensorContent"}},
        {"XnSqueezeParams", {"W"}},
        {"XnStridedSliceParams", {"w", "w", "w", "w", "w", "w", "w"}},
        {"XnTensorConvertParams", {"b", "b"}},
        {"XnEltwiseInt8Params",
         {"b", "T:XnInt8QuantParams", "T:XnInt8QuantParams", "T:XnInt8QuantParams"}},
        {"XnPaddingParams", {"b"}},
        {"XnEmptyParams", {}},
        {"XnOneWordParams", {"w"}},
        {"XnThreeWordParams", {"w", "w", "w"}},
        {"XnBytePairParams", {"b", "b"}},
        {"XnUnreadParams1", {"b", "T:XnWordPair", "T:XnWordPair", "T:XnWordPair"}},
        {"XnUnreadParams3", {"w", "w", "b", "b", "w", "s"}},
        {"XnUnreadParams5", {"w", "W", "W", "W", "W", "W", "W", "w"}},
        {"XnUnreadParams10", {"w", "W"}},
        {"XnUnreadParams11", {"w", "b"}},
        {"XnUnreadParams12", {"T:XnWordPair", "b", "b", "w"}},
        {"XnUnreadParams13", Kinds(10, "w")},
        {"XnUnreadParams18", {"w", "w", "b", "w"}},
        {"XnUnreadParams20", {"w", "w", "w", "W", "W", "w", "b", "T:XnInternalQuantParams"}},
        {"XnUnreadParams23", {"w", "w", "w", "w"}},
        {"XnUnreadParams24",
         {"w", "w", "w", "T:XnTensorContent", "T:XnTensorContent", "T:XnTensorContent",
          "T:XnTensorContent", "T:XnTensorContent", "w"}},
        {"XnUnreadParams27", {"w", "w", "w", "W"}},
        {"XnUnreadParams30", {"s", "V:XnValueRecord"}},
        {"XnUnreadParams33", {"W", "W", "W", "W", "b", "b", "w", "w", "w", "w", "w"}},
        {"XnUnreadParams34",
         {"w", "w", "w", "w", "w", "w", "T:XnTensorContent", "T:XnTensorContent",
          "T:XnTensorContent"}},
        {"XnUnreadParams35", {"w", "w", "b", "w", "w", "b", "w", "w", "w", "w", "w"}},
        {"XnUnreadParams36", {"W", "w", "w", "w", "w"}},
        {"XnUnreadParams38", {"T:XnWordPair", "T:XnWordPair"}},
        {"XnUnreadParams43", {"W", "b"}},
        {"XnUnreadParams46", {"w", "b", "b"}},
        {"XnUnreadParams49", {"b", "s"}},
        {"XnUnreadParams67",
         {"W", "b", "T:XnConvolutionGeometry", "B", "b", "w", "w", "w", "w", "T:XnWordPair", "w",
          "T:XnWordPair", "T:XnWordPair", "b", "T:XnWordPair"}},
        {"XnUnreadParams68", {"w", "b"}},
        {"XnUnreadParams71", {"W", "b", "w"}},
        {"XnUnreadParams72",
         {"w", "b", "b", "T:XnTensorContent", "T:XnTensorContent", "T:XnTensorContent",
          "T:XnTensorContent", "T:XnTensorContent", "T:XnTensorContent", "T:XnTensorContent",
          "T:XnTensorContent"}},
        {"XnUnreadParams78", {"s", "s", "B", "V:XnValueRecord"}},
        {"XnUnreadParams79", {"W", "W", "W", "b", "b"}},
        {"XnUnreadParams80Inner", {"W", "W", "W", "W", "b", "w", "w", "b", "b"}},
        {"XnUnreadParams80", {"T:XnUnreadParams80Inner", "W", "W"}},
        {"XnUnreadParams82", {"w", "w", "w", "w", "w", "w", "b", "W"}},
    };
    return tables;
}

// Member id -> its table. Members the runtime reads carry the table's name as
// their label, the others "XnUnread<id>".
const std::map<int, std::string>& UnionMembers()
{
    // Filled by a lambda that runs once, so the map can be const although loops add to it. Its
    // order by id matters: the script writes the ops in this order and the round-trip test walks
    // both side by side. Two ids may share a table, as 35 and 40 do.
    static const std::map<int, std::string> members = [] {
        std::map<int, std::string> m = {
            {1, "XnUnreadParams1"},
            {2, "XnArgMaxParams"},
            {3, "XnUnreadParams3"},
            {4, "XnAxisParams"},
            {5, "XnUnreadParams5"},
            {6, "XnBinaryOpParams"},
            {7, "XnTensorContent"},
            {8, "XnCastParams"},
            {9, "XnConvolutionParams"},
            {10, "XnUnreadParams10"},
            {11, "XnUnreadParams11"},
            {12, "XnUnreadParams12"},
            {13, "XnUnreadParams13"},
            {14, "XnEltwiseParams"},
            {18, "XnUnreadParams18"},
            {20, "XnUnreadParams20"},
            {21, "XnInputParams"},
            {22, "XnInterpParams"},
            {23, "XnUnreadParams23"},
            {24, "XnUnreadParams24"},
            {25, "XnMatMulParams"},
            {27, "XnUnreadParams27"},
            {29, "XnPermuteParams"},
            {30, "XnUnreadParams30"},
            {31, "XnPoolParams"},
            {32, "XnPReluParams"},
            {33, "XnUnreadParams33"},
            {34, "XnUnreadParams34"},
            {35, "XnUnreadParams35"},
            {36, "XnUnreadParams36"},
            {37, "XnQuantizedConcatParams"},
            {38, "XnUnreadParams38"},
            {40, "XnUnreadParams35"},
            {43, "XnUnreadParams43"},
            {46, "XnUnreadParams46"},
            {49, "XnUnreadParams49"},
            {50, "XnReductionParams"},
            {51, "XnReluParams"},
            {55, "XnReshapeParams"},
            {56, "XnResizeParams"},
            {58, "XnScaleParams"},
            {61, "XnSliceParams"},
            {63, "XnSpaceBatchParams"},
            {64, "XnSqueezeParams"},
            {65, "XnStridedSliceParams"},
            {66, "XnTensorConvertParams"},
            {67, "XnUnreadParams67"},
            {68, "XnUnreadParams68"},
            {71, "XnUnreadParams71"},
            {72, "XnUnreadParams72"},
            {74, "XnInt8QuantParams"},
            {76, "XnEltwiseInt8Params"},
            {78, "XnUnreadParams78"},
            {79, "XnUnreadParams79"},
            {80, "XnUnreadParams80"},
            {82, "XnUnreadParams82"},
            {84, "XnPaddingParams"},
        };
        // These loops add the ids whose tables are shared by several members. With the 57 entries
        // above, their 27 ids fill 1 to 84 without a gap. Assignment through [] would silently
        // replace an entry already listed, so an id belongs in one place only.
        for (int id : {15, 19, 57})
            m[id] = "XnThreeWordParams";
        for (int id : {16, 26, 48, 53, 54})
            m[id] = "XnEmptyParams";
        for (int id : {17, 28, 44, 52, 59, 70, 77, 83})
            m[id] = "XnWordPair";
        for (int id : {39, 73})
            m[id] = "XnBytePairParams";
        for (int id : {41, 42, 45, 47, 60, 62, 69, 75, 81})
            m[id] = "XnOneWordParams";
        return m;
    }();
    return members;
}

// A table used by several members cannot lend them its name, so those get a label made from the
// id: 40 becomes "XnUnread40" although its table is XnUnreadParams35, while 4 keeps
// "XnAxisParams".
std::string MemberLabel(int id, const std::string& table)
{
    // rfind with position 0 can match only at the start, so this is a prefix test. The search for
    // "Word" catches XnWordPair, XnOneWordParams and XnThreeWordParams; a table with that word in
    // its name could not keep its own name as label.
    return table.rfind("XnUnread", 0) == 0 || table.find("Word") != std::string::npos ||
                   table == "XnEmptyParams" || table == "XnBytePairParams"
               ? "XnUnread" + std::to_string(id)
               : table;
}

// Copies by length, not up to a terminator, because a model buffer holds zero bytes.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Verifies a copy in a heap block of exactly the buffer's size, so that
// AddressSanitizer sees any read past it; a buffer that passes is then read
// whole, every field of every table.
bool Verify(const std::vector<uint8_t>& buffer)
{
    // An array of size 0 still yields a non-null pointer, so an empty buffer reaches the verifier
    // as a valid pointer with length 0.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[buffer.size()]);
    // An empty vector may return null from data(), and memcpy must not be given null even for 0
    // bytes.
    if (!buffer.empty())
        std::memcpy(exact.get(), buffer.data(), buffer.size());
    if (!XnVerifyModelBuffer(exact.get(), buffer.size()))
        return false;
    // Reached only by accepted buffers. A failed EXPECT marks the test but does not change the
    // result, so callers still see what the verifier decided.
    EXPECT_GT(XnReadModel(exact.get()), 0u);
    return true;
}

// Python that writes one op per union member, every field of its table (and
// of the tables inside it) set to a value made of the member id and the field
// number. It first checks that the generated schema has exactly the fields
// the table above lists and that every member's label has its id.
std::string EveryMemberScript()
{
    // Field n of member m gets a value that names both, for example 9002 for word field 2 of
    // member 9, so a field read from the wrong slot or the wrong member shows up in the
    // comparison. Nested tables are filled with the id of the outer member.
    std::string script = "TABLES = {\n";
    // A table without fields still gets an entry, an empty list, since the script looks up each
    // member's table by name.
    for (const auto& [name, kinds] : SchemaTables()) {
        script += "    '" + name + "': [";
        for (const std::string& kind : kinds)
            script += "'" + kind + "',";
        script += "],\n";
    }
    script += "}\nMEMBERS = [";
    for (const auto& [id, table] : UnionMembers())
        script += "(" + std::to_string(id) + ",'" + table + "','" + MemberLabel(id, table) + "'),";
    script += "]\n";
    // ExpectFields asserts that every slot is present, so a value equal to its default must be
    // stored too, such as the pool's round_up, which is written as 1 and defaults to true;
    // force_defaults is there for that. The raw string starts at column 0 because Python reads its
    // indentation. Each sys.exit with a message ends the script with a nonzero status, which
    // EveryMemberModel turns into an empty buffer.
    script += R"(
def fill(name, m):
    fields = {}
    for n, kind in enumerate(TABLES[name]):
        if kind == 'w': fields[n] = m * 1000 + n
        elif kind == 'f': fields[n] = m + n / 4
        elif kind == 'b': fields[n] = 1
        elif kind == 's': fields[n] = '%d.%d' % (m, n)
        elif kind == 'W': fields[n] = i32(m, n)
        elif kind == 'F': fields[n] = f32(m, n / 4)
        elif kind == 'B': fields[n] = u8(m, n)
        elif kind == 'L': fields[n] = np.array([m, n], dtype=np.int64)
        elif kind == 'S': fields[n] = ['%d' % m, '%d' % n]
        elif kind.startswith('T:'): fields[n] = fill(kind[2:], m)
        elif kind.startswith('V:'): fields[n] = [fill(kind[2:], m)]
    return Table(name, fields)

for name, kinds in TABLES.items():
    numbers = sorted(fields_by_number(name))
    if field_count(name) != len(kinds) or numbers != list(range(len(kinds))):
        sys.exit('%s has fields %s, not %d' % (name, numbers, len(kinds)))
for m, name, label in MEMBERS:
    if member_id(label) != m:
        sys.exit('%s is member %d, not %d' % (label, member_id(label), m))
ops = [op(m, [0], [1], name='op%d' % m, params=fill(name, m), member=m) for m, name, _ in MEMBERS]
emit(model_buffer(ops, ['in', 'out'], ['out'], force_defaults=True))
)";
    return script;
}

// Checks every field of `table` against the value EveryMemberScript wrote.
void ExpectFields(const flatbuffers::Table* table, const std::string& name, int m)
{
    // ASSERT returns from this call only, so after a failure in a nested table the outer one goes
    // on with its next field.
    ASSERT_NE(table, nullptr) << name;
    const Kinds& kinds = SchemaTables().at(name);
    for (size_t n = 0; n < kinds.size(); ++n) {
        SCOPED_TRACE(name + " field " + std::to_string(n));
        // A vtable starts with two 16-bit sizes, then holds one 16-bit entry per field: field 0 is
        // at 4 and field 3 at 10.
        const auto slot = flatbuffers::voffset_t(4 + 2 * n);
        const std::string& kind = kinds[n];
        // Tells an absent field from one that holds its default, and keeps the pointer reads below
        // from dereferencing null.
        ASSERT_TRUE(table->CheckField(slot));
        if (kind == "w") {
            // The fallback -1 can never equal the expected value, which is at least 1000.
            EXPECT_EQ(table->GetField<int32_t>(slot, -1), m * 1000 + int(n));
        }
        else if (kind == "f") {
            // Quarters are exact in binary, so plain equality holds: field 1 of member 22 is 22.25
            // on both sides.
            EXPECT_EQ(table->GetField<float>(slot, -1), float(m) + float(n) / 4);
        }
        else if (kind == "b") {
            EXPECT_EQ(table->GetField<uint8_t>(slot, 0), 1);
        }
        else if (kind == "s") {
            EXPECT_EQ(table->GetPointer<const flatbuffers::String*>(slot)->str(),
                      std::to_string(m) + "." + std::to_string(n));
        }
        else if (kind == "W") {
            const auto* list = table->GetPointer<const flatbuffers::Vector<int32_t>*>(slot);
            EXPECT_EQ(std::vector<int32_t>(list->begin(), list->end()),
                      (std::vector<int32_t>{m, int32_t(n)}));
        }
        else if (kind == "F") {
            const auto* list = table->GetPointer<const flatbuffers::Vector<float>*>(slot);
            EXPECT_EQ(std::vector<float>(list->begin(), list->end()),
                      (std::vector<float>{float(m), float(n) / 4}));
        }
        else if (kind == "B") {
            const auto* list = table->GetPointer<const flatbuffers::Vector<uint8_t>*>(slot);
            // Member ids end at 84, so the narrowing to one byte loses nothing.
            EXPECT_EQ(std::vector<uint8_t>(list->begin(), list->end()),
                      (std::vector<uint8_t>{uint8_t(m), uint8_t(n)}));
        }
        else if (kind == "L") {
            const auto* list = table->GetPointer<const flatbuffers::Vector<int64_t>*>(slot);
            EXPECT_EQ(std::vector<int64_t>(list->begin(), list->end()),
                      (std::vector<int64_t>{m, int64_t(n)}));
        }
        else if (kind == "S") {
            const auto* list = table->GetPointer<
                const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>*>(slot);
            // The size is asserted first because Get must not be called with an index past the
            // end.
            ASSERT_EQ(list->size(), 2u);
            EXPECT_EQ(list->Get(0)->str(), std::to_string(m));
            EXPECT_EQ(list->Get(1)->str(), std::to_string(n));
        }
        else if (kind.rfind("T:", 0) == 0) {
            // Read as a plain Table, so the nested fields are again found by slot number and not
            // through generated accessors.
            ExpectFields(table->GetPointer<const flatbuffers::Table*>(slot), kind.substr(2), m);
        }
        else if (kind.rfind("V:", 0) == 0) {
            const auto* list = table->GetPointer<
                const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(slot);
            ASSERT_EQ(list->size(), 1u);
            ExpectFields(list->Get(0), kind.substr(2), m);
        }
    }
}

// The script runs once, on first use, and each caller gets its own copy to change. A failed run is
// remembered as an empty buffer, so callers must assert that it is not empty before they use it.
std::vector<uint8_t> EveryMemberModel()
{
    static const std::vector<uint8_t> buffer = [] {
        int status = 0;
        std::vector<uint8_t> bytes = Bytes(XnRunModelScript(EveryMemberScript(), &status));
        return status == 0 ? bytes : std::vector<uint8_t>{};
    }();
    return buffer;
}

} // namespace

// Compares by slot number, so a field that moved to another number in the schema fails here even
// if its generated accessor still works.
TEST(XnModelBuffer, EveryParameterTableRoundTripsWithEachFieldAtItsNumber)
{
    const std::vector<uint8_t> buffer = EveryMemberModel();
    ASSERT_FALSE(buffer.empty());
    ASSERT_TRUE(Verify(buffer));

    const xn::XnModel* model = XnGetModel(buffer.data());
    ASSERT_TRUE(model->ops());
    // Must be an ASSERT: the loop below steps the member iterator once per op and would run past
    // the end of the map if there were more ops than members.
    ASSERT_EQ(model->ops()->size(), UnionMembers().size());
    auto member = UnionMembers().begin();
    for (const xn::Op* op : *model->ops()) {
        const auto& [id, table] = *member++;
        SCOPED_TRACE("member " + std::to_string(id));
        // The script passes the id both as op type and as union member, so both have to give it
        // back.
        EXPECT_EQ(op->params_type(), id);
        EXPECT_EQ(op->type(), id);
        EXPECT_EQ(op->name()->str(), "op" + std::to_string(id));
        ExpectFields(static_cast<const flatbuffers::Table*>(op->params()), table, id);
    }
    EXPECT_EQ(model->tensor_names()->size(), 2u);
    EXPECT_EQ(model->output_names()->Get(0)->str(), "out");
}

TEST(XnModelBuffer, AbsentFieldsReadAsTheirDefaults)
{
    int status = 0;
    // The tables are written with no scalar set and without force_defaults, so every value read
    // below has to come from the schema's defaults.
    const std::vector<uint8_t> buffer = Bytes(XnRunModelScript(R"(
emit(model_buffer([
    op(47, [0], [1], params=Table('XnPoolParams')),
    op(11, None, [1], params=Table('XnTensorContent')),
    op(12, [0], [1], params=Table('XnConvolutionParams', geometry=Table('XnConvolutionGeometry'))),
    op(34, None, [0], params=Table('XnInputParams')),
    op(35, [0], [1], params=Table('XnInterpParams')),
], ['a', 'b']))
)",
                                                               &status));
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(Verify(buffer));
    const auto* ops = XnGetModel(buffer.data())->ops();
    ASSERT_EQ(ops->size(), 5u);

    // The default format is not the same everywhere: absent, it maps to NHWC on an op, to NCHW on
    // tensor content and to NC4HW4 on input parameters.
    for (const xn::Op* op : *ops)
        EXPECT_EQ(XnLayoutFromDataFormat(op->default_format()), CXnTensorLayout::NHWC);

    // Pool extents default to 0, unlike the convolution geometry below, whose kernel, stride,
    // dilation and group default to 1. An absent list reads as a null pointer, not as an empty
    // list.
    const xn::XnPoolParams* pool = ops->Get(0)->params_as_XnPoolParams();
    ASSERT_TRUE(pool);
    EXPECT_TRUE(pool->round_up());
    EXPECT_FALSE(pool->is_global());
    EXPECT_EQ(pool->kernel_x(), 0);
    EXPECT_EQ(pool->type(), xn::XnPoolType_Maximum);
    EXPECT_EQ(pool->pad_mode(), xn::XnPadMode_Explicit);
    EXPECT_EQ(pool->pads(), nullptr);

    const xn::XnTensorContent* content = ops->Get(1)->params_as_XnTensorContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(XnLayoutFromDataFormat(content->data_format()), CXnTensorLayout::NCHW);
    CXnTensor* tensor = new CXnTensor(0, CXnTensorLayout::NCHW);
    // Starts from an 8-bit integer type so that the change to 32-bit float can be seen; a tensor
    // that already was float would pass even if the call did nothing.
    tensor->type = {CXnElementType::Int, 8, 1};
    XnSetElementTypeFromDataType(tensor, content->data_type());
    EXPECT_EQ(tensor->type, (CXnElementType{CXnElementType::Float, 32, 1}));
    // The check above is an EXPECT, which does not leave the test, so the tensor is released even
    // when it fails.
    tensor->release();
    EXPECT_EQ(content->dims(), nullptr);

    const xn::XnConvolutionGeometry* geometry =
        ops->Get(2)->params_as_XnConvolutionParams()->geometry();
    ASSERT_TRUE(geometry);
    EXPECT_EQ((std::vector<int>{geometry->pad_x(), geometry->kernel_x(), geometry->kernel_y(),
                                geometry->stride_x(), geometry->dilate_y(), geometry->group(),
                                geometry->output_count(), geometry->input_count()}),
              (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_FALSE(geometry->relu());
    EXPECT_FALSE(geometry->relu6());
    EXPECT_EQ(ops->Get(2)->params_as_XnConvolutionParams()->internal_quant(), nullptr);

    const xn::XnInputParams* input = ops->Get(3)->params_as_XnInputParams();
    // The default is 1, so an absent data type is not the same as a stored 0.
    EXPECT_EQ(input->data_type(), 1);
    EXPECT_EQ(XnLayoutFromDataFormat(input->data_format()), CXnTensorLayout::NC4HW4);

    const xn::XnInterpParams* interp = ops->Get(4)->params_as_XnInterpParams();
    EXPECT_FALSE(interp->align_corners());
    EXPECT_FALSE(interp->half_pixel_centers());
    // Reading as another member gives nothing.
    EXPECT_EQ(ops->Get(4)->params_as_XnPoolParams(), nullptr);
}

// Ids 1 to 84 are known, so 85 is the first unknown one and 255 the largest that the one-byte
// union type can hold. Member 85 is refused even with no table behind it, which shows that the id
// itself is checked. Member 0 means no parameters, so a table stored beside it is ignored and the
// buffer stays valid.
TEST(XnModelBuffer, UnionMemberIdsAreCheckedWhetherOrNotAnythingReadsThem)
{
    struct Case {
        const char* what;
        const char* op;
        bool valid;
    };
    // The same axis table under different member ids; the generated union
    // verifier alone lets ids it does not know through.
    const std::vector<Case> cases = {
        {"the last member", "op(45, [0], [1], params=Table('XnPaddingParams', mode=1))", true},
        {"member 85", "op(1, [0], [1], params=Table('XnAxisParams', axis=1), member=85)", false},
        {"member 255", "op(1, [0], [1], params=Table('XnAxisParams'), member=255)", false},
        {"member 85 without a table", "op(1, [0], [1], params_type=85)", false},
        {"a stray table beside member 0",
         "op(1, [0], [1], params=Table('XnAxisParams', axis=3), member=0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        // The op under test comes second, after one without parameters, so the check has to go
        // past the first entry of the list.
        const std::vector<uint8_t> buffer = Bytes(XnRunModelScript(
            "emit(model_buffer([op(2, [0], [1]), " + std::string(c.op) + "], ['a', 'b']))\n",
            &status));
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Verify(buffer), c.valid);
    }
}

// Each case damages one valid buffer in one way, so a refusal can be traced to that damage; the
// ASSERT on the undamaged buffer is what makes this hold.
TEST(XnModelBuffer, MalformedBuffersAreRefused)
{
    int status = 0;
    const std::vector<uint8_t> valid = Bytes(XnRunModelScript(R"(
notes = [Table('XnModelNote', word1=3, text2='note')]
emit(model_buffer([op(2, [0], [1], name='first')], ['a', 'b'], notes=notes))
)",
                                                              &status));
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(Verify(valid));
    // The first 4 bytes of a FlatBuffer are the offset of its root table, so overwriting them
    // moves the root and leaves all else as it was.
    const auto rootOffset = [&](uint32_t offset) {
        std::vector<uint8_t> copy = valid;
        std::memcpy(copy.data(), &offset, 4);
        return copy;
    };
    // The length of XnModel field 1, a list the runtime never reads.
    const auto* notes = XnGetModel(valid.data())->notes();
    ASSERT_TRUE(notes);
    // A FlatBuffers vector pointer points at its 32-bit length, with the elements after it, so the
    // distance from the start of the buffer is where the length is stored.
    const size_t notesLength = size_t(reinterpret_cast<const uint8_t*>(notes) - valid.data());
    std::vector<uint8_t> longNotes = valid;
    // The list starts inside the buffer, so a count equal to the whole buffer's size, at 4 bytes
    // an entry, must end beyond it.
    const uint32_t pastTheEnd = uint32_t(valid.size());
    std::memcpy(longNotes.data() + notesLength, &pastTheEnd, 4);

    // The top-bit and unaligned rows build on valid[0], the low byte of the root offset, which
    // equals the whole offset only while the root lies within the first 256 bytes. Adding 1 to an
    // aligned offset breaks the 4-byte alignment that a table needs.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"4 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 4)},
        {"root offset 0", rootOffset(0)},
        {"root offset with the top bit", rootOffset(0x80000000u | valid[0])},
        {"root offset at the size", rootOffset(uint32_t(valid.size()))},
        {"root offset far beyond", rootOffset(0x7ffffff0u)},
        {"unaligned root", rootOffset(uint32_t(valid[0]) + 1)},
        {"cut short", std::vector<uint8_t>(valid.begin(), valid.end() - 8)},
        {"field 1 list past the end", longNotes},
    };
    for (const auto& [what, buffer] : cases)
        EXPECT_FALSE(Verify(buffer)) << what;
    // Called directly, because Verify copies into a block of its own and so never passes a null
    // pointer.
    EXPECT_FALSE(XnVerifyModelBuffer(nullptr, 64));
}

// The schema has no recursive table, so no buffer can nest deeper than 64:
// only the table count limit can be reached.
TEST(XnModelBuffer, AMillionTablesPassAndOneMoreFails)
{
    // The model table counts as well: 999999 ops make exactly 1000000 tables and pass, one more op
    // makes 1000001 and fails.
    for (const auto& [ops, valid] : {std::pair<size_t, bool>{999999, true}, {1000000, false}}) {
        flatbuffers::FlatBufferBuilder builder;
        // Created before the list, as the list stores its offset. One shared op keeps the buffer
        // to about 4 bytes per entry, some 4 MB.
        const auto op = xn::CreateOp(builder);
        // Every entry refers to the same op table; each one is verified, and counted, again.
        const auto list = builder.CreateVector(std::vector<flatbuffers::Offset<xn::Op>>(ops, op));
        // The zeros leave the first three fields absent, so the ops are the only tables besides
        // the root.
        builder.Finish(xn::CreateXnModel(builder, 0, 0, 0, list));
        EXPECT_EQ(XnVerifyModelBuffer(builder.GetBufferPointer(), builder.GetSize()), valid)
            << ops + 1 << " tables";
    }
}

// Every variant that the verifier accepts is then read whole inside Verify, in a block of exact
// size, so damage that it lets through must not lead a read out of bounds.
TEST(XnModelBuffer, ByteFlippedBuffersAreReadSafely)
{
    const std::vector<uint8_t> buffer = EveryMemberModel();
    ASSERT_FALSE(buffer.empty());
    size_t refused = 0, variants = 0;
    const auto check = [&](const std::vector<uint8_t>& variant) {
        ++variants;
        if (!Verify(variant))
            ++refused;
    };
    // Inverts each byte once. Flipping all 8 bits changes the value whatever it was, so no variant
    // equals the original.
    for (size_t i = 0; i < buffer.size(); ++i) {
        std::vector<uint8_t> flipped = buffer;
        flipped[i] ^= 0xff;
        check(flipped);
    }
    // The fixed seed makes each run try the same variants, so a failure can be repeated.
    std::mt19937 random(28);
    for (int round = 0; round < 2000; ++round) {
        // Starts from the intact buffer each round, so damage does not pile up. Up to three bytes
        // change together, which reaches combinations that the single flips cannot; a round may
        // change fewer if a position repeats or a byte is given its old value.
        std::vector<uint8_t> changed = buffer;
        for (int k = 0; k < 3; ++k)
            changed[random() % changed.size()] = uint8_t(random());
        check(changed);
    }
    // Many flips land in values (names, weights) and keep the buffer valid.
    EXPECT_GT(refused, variants / 10);
    // With the line above, this rules out a verifier that accepts nearly everything and one that
    // refuses everything; in the second case no variant would ever be read.
    EXPECT_LT(refused, variants);
}
