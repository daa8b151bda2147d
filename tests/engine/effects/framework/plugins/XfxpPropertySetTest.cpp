// Property sets as the host uses them: schemas, defaults, read-only rules,
// ownerless sets, variable lengths with their bound, and links.
#include "engine/effects/framework/plugins/XfxpPropertySet.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpParameters.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace {

// The class schemas exist while a host does.
class XfxpPropertySetTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test starts with its own host and no
    // state left over from the one before.
    CXfxpHost* host = new CXfxpHost;
    // TearDown runs after the test body, so the tests release their descriptors and instances
    // while the host still exists.
    void TearDown() override { host->release(); }
};

// Reads one cell the way an instance is read: resolveLinks(id) first picks the set that answers
// for this id, then getValue runs on that set. Calling getValue directly would skip the links.
// Callers that expect a failure pass status, since the returned value alone doesn't show one.
CEkVariant get(CXfxpPropertySet& set, int id, int type, int index = 0, int* status = nullptr)
{
    CEkVariant value;
    const int result = set.resolveLinks(id)->getValue(id, index, type, &value);
    if (status)
        *status = result;
    return value;
}

} // namespace

// A parameter's own set starts from the schema: an int maximum of INT_MAX and a label equal to the
// name. Writing 5 and then resetting must bring INT_MAX back, not 0 or an empty property.
TEST_F(XfxpPropertySetTest, SchemaDefaultsReadOnlyAndReset)
{
    auto* parameter = new CXfxpParameterDescriptor("Level", XfxpParamInt);
    CXfxpPropertySet& set = *parameter->propertySet();
    EXPECT_EQ(get(set, XfxpPropParamMax, XfxpTypeInt).toInt(), INT_MAX);
    EXPECT_EQ(set.setValue(XfxpPropParamMax, 0, XfxpTypeInt, CEkVariant(5)), XfxpStatusOk);
    EXPECT_EQ(get(set, XfxpPropParamMax, XfxpTypeInt).toInt(), 5);
    EXPECT_EQ(set.resetValue(XfxpPropParamMax), XfxpStatusOk);
    EXPECT_EQ(get(set, XfxpPropParamMax, XfxpTypeInt).toInt(), INT_MAX);
    EXPECT_EQ(get(set, XfxpPropLabel, XfxpTypeString).toByteArray(), CEkByteArray("Level"));

    EkLogCapture log;
    // Writing a read-only property gives Unsupported, but resetting it gives BadArgument. The
    // write status is also the one for the unknown id 4242 below, so the log text is what tells
    // the two refusals apart.
    EXPECT_EQ(set.setValue(XfxpPropName, 0, XfxpTypeString, CEkVariant(CEkByteArray("x"))),
              XfxpStatusUnsupported);
    EXPECT_TRUE(log.contains("Set property 2: read only property!"));
    EXPECT_EQ(set.resetValue(XfxpPropName), XfxpStatusBadArgument);
    EXPECT_TRUE(log.contains("Reset property 2: read only property!"));
    EXPECT_EQ(set.setValue(4242, 0, XfxpTypeInt, CEkVariant(1)), XfxpStatusUnsupported);
    EXPECT_TRUE(log.contains("Set property 4242: Unsupported property in object type 7!"));
    // Starts at -1 so that a call which reports Ok without filling in the dimension still fails
    // the test.
    int dimension = -1;
    EXPECT_EQ(set.getDimension(XfxpPropParamMin, &dimension), XfxpStatusOk);
    EXPECT_EQ(dimension, 1);
    parameter->release();
}

// Without an owner there is no schema, so an id doesn't exist until it is written, and that write
// decides its type as well as its length.
TEST_F(XfxpPropertySetTest, OwnerlessSetsTakeTheTypeOfTheFirstWrite)
{
    CXfxpPropertySet set;
    int status = 0;
    get(set, 7, XfxpTypeInt, 0, &status);
    EXPECT_EQ(status, XfxpStatusUnsupported);
    // Writing index 5 first creates six cells: 0 to 4 are filled with 0.0 and 5 holds 2.5.
    ASSERT_EQ(set.setValue(7, 5, XfxpTypeDouble, CEkVariant(2.5)), XfxpStatusOk);
    int dimension = 0;
    set.getDimension(7, &dimension);
    EXPECT_EQ(dimension, 6);
    EXPECT_EQ(get(set, 7, XfxpTypeDouble, 4).toDouble(), 0.0);
    EXPECT_EQ(get(set, 7, XfxpTypeDouble, 5).toDouble(), 2.5);
    // Index -1 appends, taking the length from 6 to 7.
    EXPECT_EQ(set.setValue(7, -1, XfxpTypeDouble, CEkVariant(3.0)), XfxpStatusOk);
    set.getDimension(7, &dimension);
    EXPECT_EQ(dimension, 7);
    EkLogCapture log;
    // Cell 0 exists, so it is the type alone that makes this write fail.
    EXPECT_EQ(set.setValue(7, 0, XfxpTypeInt, CEkVariant(1)), XfxpStatusBadArgument);
    EXPECT_TRUE(log.contains("Set ownerless property 7: value type mismatch!"));
    std::vector<CEkVariant> values;
    // Asking for 8 of 7 cells fails as a whole; the 7 that exist are not handed out as a partial
    // result.
    EXPECT_EQ(set.getValues(7, 8, XfxpTypeDouble, &values), XfxpStatusOutOfRange);
    EXPECT_TRUE(values.empty());
    // Resetting a written property brings its dimension to 0, while resetting id 8, which was
    // never written, is an error.
    EXPECT_EQ(set.resetValue(7), XfxpStatusOk);
    set.getDimension(7, &dimension);
    EXPECT_EQ(dimension, 0);
    EXPECT_EQ(set.resetValue(8), XfxpStatusUnsupported);
    EXPECT_TRUE(log.contains("Reset ownerless property 8: unset property!"));
}

TEST_F(XfxpPropertySetTest, VariableLengthsAreBounded)
{
    // A plug-in writing a far index must not make the host allocate gigabytes.
    CXfxpPropertySet set;
    EkLogCapture log;
    // INT_MAX + 1 doesn't fit in an int, so a length computed as index + 1 before the bound check
    // would overflow here.
    EXPECT_EQ(set.setValue(1, INT_MAX, XfxpTypeInt, CEkVariant(1)), XfxpStatusOutOfRange);
    EXPECT_EQ(set.setValue(1, kXfxpMaxPropertyCells, XfxpTypeInt, CEkVariant(1)),
              XfxpStatusOutOfRange);
    // The bound counts cells, so kXfxpMaxPropertyCells - 1 is the last index allowed and
    // kXfxpMaxPropertyCells the first refused. This write fills the property to its limit, which
    // is what makes the append below fail.
    EXPECT_EQ(set.setValue(1, kXfxpMaxPropertyCells - 1, XfxpTypeInt, CEkVariant(1)), XfxpStatusOk);
    int dimension = 0;
    set.getDimension(1, &dimension);
    EXPECT_EQ(dimension, kXfxpMaxPropertyCells);
    EXPECT_EQ(set.setValue(1, -1, XfxpTypeInt, CEkVariant(1)), XfxpStatusOutOfRange);
    // Writing a whole list must respect the same bound. Id 2 is unused so far, so nothing but the
    // count can cause the refusal.
    EXPECT_EQ(set.setValues(2, kXfxpMaxPropertyCells + 1, XfxpTypeInt,
                            std::vector<CEkVariant>(kXfxpMaxPropertyCells + 1, CEkVariant(0))),
              XfxpStatusOutOfRange);
}

TEST_F(XfxpPropertySetTest, InstancesReadTheDescriptorThroughLinks)
{
    auto* descriptors = new CXfxpParameterSetDescriptor;
    CXfxpParameterDescriptor* amount = descriptors->defineParameter("Amount", XfxpParamDouble);
    ASSERT_NE(amount, nullptr);
    // A name already taken is refused even with another type, and so are type 6 and an empty name.
    // All three return null instead of a descriptor.
    EXPECT_EQ(descriptors->defineParameter("Amount", XfxpParamInt), nullptr);
    EXPECT_EQ(descriptors->defineParameter("Other", 6), nullptr);
    EXPECT_EQ(descriptors->defineParameter("", XfxpParamInt), nullptr);
    // Written before the instance exists, because the label is compared below with one written
    // afterwards.
    amount->propertySet()->setValue(XfxpPropLabel, 0, XfxpTypeString,
                                    CEkVariant(CEkByteArray("Before")));
    auto* instances = new CXfxpParameterSetInstance(descriptors, nullptr);
    CXfxpParameterInstance* instance = instances->findParameter("Amount");
    ASSERT_NE(instance, nullptr);
    CXfxpPropertySet& set = *instance->propertySet();
    EXPECT_EQ(get(set, XfxpPropParamMin, XfxpTypeDouble).toDouble(), -DBL_MAX);
    // Both writes go to the descriptor after the instance was made. The minimum is linked, so the
    // instance sees -2.0; the label is not, so the instance keeps "Before".
    amount->propertySet()->setValue(XfxpPropParamMin, 0, XfxpTypeDouble, CEkVariant(-2.0));
    amount->propertySet()->setValue(XfxpPropLabel, 0, XfxpTypeString,
                                    CEkVariant(CEkByteArray("After")));
    EXPECT_EQ(get(set, XfxpPropParamMin, XfxpTypeDouble).toDouble(), -2.0);
    EXPECT_EQ(get(set, XfxpPropLabel, XfxpTypeString).toByteArray(), CEkByteArray("Before"));
    EkLogCapture log;
    // The link is for reading: a write through the instance is refused and doesn't reach the
    // descriptor.
    EXPECT_EQ(set.setValue(XfxpPropParamDefault, 0, XfxpTypeDouble, CEkVariant(1.0)),
              XfxpStatusUnsupported);
    // The instances go first, since their links read from the descriptors.
    instances->release();
    descriptors->release();
}
