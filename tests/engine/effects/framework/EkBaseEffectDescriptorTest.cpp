/*
 * Checks how effect descriptors record parameter definitions, describe themselves, make contexts
 * and find the descriptors they depend on. The definition tests build a descriptor around a
 * callback, which runs during EkInitEffectDescriptor, and then look at the records it left. The
 * other tests register a set of test effects first and create descriptors by name from the video
 * or audio registry. Descriptors, contexts and dependents are reference counted, so each test
 * releases what it was handed.
 */
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A descriptor whose definitions a test hands in.
class EkDefiningDesc : public EkTestEffectDesc<0x03> {
public:
    using CEkBaseEffectDescriptor::defineBooleanParam;
    using CEkBaseEffectDescriptor::defineColorParam;
    using CEkBaseEffectDescriptor::defineFloatArrayParam;
    using CEkBaseEffectDescriptor::defineFloatParam;
    using CEkBaseEffectDescriptor::defineIntArrayParam;
    using CEkBaseEffectDescriptor::defineIntParam;
    using CEkBaseEffectDescriptor::defineMenuParam;
    using CEkBaseEffectDescriptor::defineObjectParam;
    using CEkBaseEffectDescriptor::definePosition2DParam;
    using CEkBaseEffectDescriptor::definePosition3DParam;
    using CEkBaseEffectDescriptor::defineStringParam;
    using EkTestEffectDesc::EkTestEffectDesc;

    // Must be set before EkInitEffectDescriptor runs, because that call is what leads to
    // defineParameters; a callback set later would have no effect on the records.
    std::function<void(EkDefiningDesc&)> define;

protected:
    void defineParameters() override
    {
        // Calling an empty std::function throws, so a descriptor without a callback simply defines
        // nothing.
        if (define)
            define(*this);
    }
};

using Definer = std::function<void(EkDefiningDesc&)>;

// Returns a fully initialised video descriptor. The caller owns the reference and has to call
// Release.
EkDefiningDesc* makeDescriptor(const Definer& define)
{
    auto* descriptor = new EkDefiningDesc("test defining");
    descriptor->define = define;
    EkInitEffectDescriptor(descriptor, true);
    return descriptor;
}

// One definition attempt and its expected outcome. The id is looked up afterwards, so it must
// repeat the id used inside the callback.
struct DefinitionCase {
    const char* what;
    Definer define;
    int32_t id;
    int32_t kind; // the definition's kind, or -1 when nothing is defined
};

TEST(EkBaseEffectDescriptorTest, DefinitionRules)
{
    // Limits are inclusive, so 3, 3, 3 is a valid integer range. A menu default is an index and
    // must stay below the item count: with 3 items, 2 is accepted and 3 refused. Id 0 and negative
    // ids are refused for ordinary parameters.
    const DefinitionCase cases[] = {
        {"float in range", [](EkDefiningDesc& d) { d.defineFloatParam(200, 0, -100000, 100000); },
         200, EkFxParamFloat},
        {"float default above max", [](EkDefiningDesc& d) { d.defineFloatParam(200, 5, 0, 1); },
         200, -1},
        {"float id 0", [](EkDefiningDesc& d) { d.defineFloatParam(0, 0, 0, 1); }, 0, -1},
        {"float default below min", [](EkDefiningDesc& d) { d.defineFloatParam(200, -1, 0, 1); },
         200, -1},
        {"int min above max", [](EkDefiningDesc& d) { d.defineIntParam(100, 5, 10, 0); }, 100, -1},
        {"int min = default = max", [](EkDefiningDesc& d) { d.defineIntParam(100, 3, 3, 3); }, 100,
         EkFxParamInt},
        {"int negative id", [](EkDefiningDesc& d) { d.defineIntParam(-100, 0, 0, 1); }, -100, -1},
        {"menu default = count", [](EkDefiningDesc& d) { d.defineMenuParam(100, 3, 3); }, 100, -1},
        {"menu of no items", [](EkDefiningDesc& d) { d.defineMenuParam(100, 0, 0); }, 100, -1},
        {"menu default below count", [](EkDefiningDesc& d) { d.defineMenuParam(100, 2, 3); }, 100,
         EkFxParamMenu},
        {"bool", [](EkDefiningDesc& d) { d.defineBooleanParam(300, true); }, 300, EkFxParamBool},
        {"string", [](EkDefiningDesc& d) { d.defineStringParam(500, 2, CEkString("x")); }, 500,
         EkFxParamString},
        {"colour", [](EkDefiningDesc& d) { d.defineColorParam(600, {}); }, 600, EkFxParamColor},
        {"2D", [](EkDefiningDesc& d) { d.definePosition2DParam(700, 1, 2); }, 700,
         EkFxParamPosition2D},
        {"3D", [](EkDefiningDesc& d) { d.definePosition3DParam(800, 1, 2, 3); }, 800,
         EkFxParamPosition3D},
        {"object", [](EkDefiningDesc& d) { d.defineObjectParam(900, nullptr); }, 900,
         EkFxParamArbitrary},
        {"object id 0", [](EkDefiningDesc& d) { d.defineObjectParam(0, nullptr); }, 0, -1},
        {"int array has no record", [](EkDefiningDesc& d) { d.defineIntArrayParam(-100); }, -100,
         -1},
    };
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture has to exist before makeDescriptor, since the definitions are accepted or
        // refused inside that call.
        EkLogCapture log;
        EkDefiningDesc* descriptor = makeDescriptor(c.define);
        const SEkFxParamDef* definition = descriptor->GetParamDef(c.id);
        std::vector<const SEkFxParamDef*> all;
        descriptor->GetParamDefs(&all);
        if (c.kind < 0) {
            // Covers refused definitions and the accepted integer array alike: an array leaves no
            // record, and its kind is found through GetArrayParamKind instead.
            EXPECT_EQ(definition, nullptr);
            EXPECT_TRUE(all.empty());
        }
        else {
            ASSERT_NE(definition, nullptr);
            EXPECT_EQ(definition->type, c.kind);
            EXPECT_EQ(definition->id, c.id);
            // The callback makes one definition, so a larger count would mean that it ran twice or
            // left a stray record.
            EXPECT_EQ(all.size(), 1u);
        }
        // Rejections are silent.
        EXPECT_EQ(log.text(), "");
        descriptor->Release();
    }
}

TEST(EkBaseEffectDescriptorTest, DefinitionsKeepTheirValues)
{
    // The numbers differ within each definition, so swapped arguments would be noticed. The order
    // is id, default, minimum, maximum for numbers and id, default, item count for a menu.
    EkDefiningDesc* descriptor = makeDescriptor([](EkDefiningDesc& d) {
        d.defineIntParam(100, 5, -3, 9);
        d.defineFloatParam(200, 0.5, -1, 2);
        d.defineMenuParam(400, 2, 4);
        d.defineStringParam(500, 3, CEkString("folder"));
        d.definePosition3DParam(800, 1, 2, 3);
    });
    // The type given to limitsAs has to fit the kind of the definition, as the same accessor
    // serves integers, floats, menus, strings and positions.
    const auto ints = descriptor->GetParamDef(100)->limitsAs<SEkFxParamDef::IntLimits>();
    EXPECT_EQ(ints.defaultValue, 5);
    EXPECT_EQ(ints.minimum, -3);
    EXPECT_EQ(ints.maximum, 9);
    const auto floats = descriptor->GetParamDef(200)->limitsAs<SEkFxParamDef::FloatLimits>();
    EXPECT_EQ(floats.defaultValue, 0.5);
    EXPECT_EQ(floats.minimum, -1.0);
    EXPECT_EQ(floats.maximum, 2.0);
    const auto menu = descriptor->GetParamDef(400)->limitsAs<SEkFxParamDef::MenuLimits>();
    EXPECT_EQ(menu.defaultIndex, 2);
    EXPECT_EQ(menu.itemCount, 4);
    // A string definition keeps its number in the limits and its default text in a separate field.
    EXPECT_EQ(descriptor->GetParamDef(500)->limitsAs<int32_t>(), 3);
    EXPECT_EQ(descriptor->GetParamDef(500)->defaultString, CEkString("folder"));
    const auto p = descriptor->GetParamDef(800)->limitsAs<SEkPosition3D>();
    EXPECT_EQ(p.z, 3.0f);
    descriptor->Release();
}

TEST(EkBaseEffectDescriptorTest, RepeatedIdAndArrayKinds)
{
    // Id 100 is defined twice with different kinds. Both records are kept in order of definition,
    // but a lookup by id finds the first, so the integer wins.
    EkDefiningDesc* descriptor = makeDescriptor([](EkDefiningDesc& d) {
        d.defineIntParam(100, 1, 0, 10);
        d.defineFloatParam(100, 0.5, 0, 1);
        d.defineIntArrayParam(-100);
        d.defineFloatArrayParam(-100); // a repeated array id keeps its first kind
        d.defineFloatArrayParam(-200);
        d.defineIntArrayParam(100); // array ids must be negative
        d.defineFloatArrayParam(0);
    });
    ASSERT_NE(descriptor->GetParamDef(100), nullptr);
    EXPECT_EQ(descriptor->GetParamDef(100)->type, EkFxParamInt);
    // Starts with three null entries to show that GetParamDefs replaces the contents: appending
    // would give five entries, not two.
    std::vector<const SEkFxParamDef*> all = {nullptr, nullptr, nullptr};
    descriptor->GetParamDefs(&all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->type, EkFxParamInt);
    EXPECT_EQ(all[1]->type, EkFxParamFloat);

    // The later float definition of -100 did not replace the integer one.
    EXPECT_EQ(descriptor->GetArrayParamKind(-100), EkFxParamIntArray);
    EXPECT_EQ(descriptor->GetArrayParamKind(-200), EkFxParamFloatArray);
    EXPECT_EQ(descriptor->GetParamDef(-100), nullptr);
    // Id 100 exists as an ordinary parameter but not as an array, so the answer is -1, the same as
    // for the refused 0 and the undefined -300.
    EXPECT_EQ(descriptor->GetArrayParamKind(100), -1);
    EXPECT_EQ(descriptor->GetArrayParamKind(0), -1);
    EXPECT_EQ(descriptor->GetArrayParamKind(-300), -1);
    descriptor->Release();
}

TEST(EkBaseEffectDescriptorTest, UnfinishedDescriptorIsVideoWithoutDefinitions)
{
    // Built by hand and not with makeDescriptor, because the test looks at the state between
    // construction and initialisation.
    auto* descriptor = new EkDefiningDesc("test defining");
    descriptor->define = [](EkDefiningDesc& d) { d.defineBooleanParam(300, true); };
    EXPECT_TRUE(descriptor->IsVideoEffect());
    EXPECT_EQ(descriptor->GetParamDef(300), nullptr);
    // Initialising does two things at once: false turns the video default into audio, and the
    // callback finally runs.
    EkInitEffectDescriptor(descriptor, false);
    EXPECT_FALSE(descriptor->IsVideoEffect());
    EXPECT_NE(descriptor->GetParamDef(300), nullptr);
    descriptor->Release();
}

TEST(EkBaseEffectDescriptorTest, InfoInterfaceAndNullOuts)
{
    EkRegisterTestEffects();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("test custom", &descriptor), EkOk);
    SEkEffectInfo info;
    ASSERT_EQ(descriptor->GetInfo(&info), EkOk);
    EXPECT_EQ(info.name, CEkByteArray("test custom"));
    EXPECT_EQ(info.flags, 0x87);
    EXPECT_EQ(info.minInputCount, 1);
    EXPECT_EQ(info.maxInputCount, 2);
    EXPECT_EQ(info.progressParamId, 0);

    // Each call refuses a null out pointer with an error code and does not write through it.
    EXPECT_EQ(descriptor->GetInfo(nullptr), EkErrNullPointer);
    EXPECT_EQ(descriptor->CreateSettings(nullptr), EkErrNullPointer);
    EXPECT_EQ(descriptor->CreateContext(false, nullptr), EkErrNullPointer);
    IEkEffectSettings* settings = nullptr;
    EXPECT_EQ(descriptor->CreateSettingsFromValues(nullptr, &settings), EkErrNullPointer);
    // The refused call left no settings behind, so there is nothing to release.
    EXPECT_EQ(settings, nullptr);

    void* queried = nullptr;
    EXPECT_EQ(descriptor->QueryInterface(EkIID_IEkEffectDescriptor, nullptr), EkErrNullPointer);
    ASSERT_EQ(descriptor->QueryInterface(EkIID_IEkEffectDescriptor, &queried), EkOk);
    EXPECT_EQ(queried, descriptor);
    // Gives back the reference that the successful query added. The descriptor lives on through
    // the one from its creation.
    descriptor->Release();
    // queried still holds the old pointer at this point, so finding null afterwards proves that a
    // failed query clears it. No reference was added, so none is released.
    EXPECT_EQ(descriptor->QueryInterface(EkIID_IEkEffectSettings, &queried), EkErrNoInterface);
    EXPECT_EQ(queried, nullptr);
    descriptor->Release();
}

TEST(EkBaseEffectDescriptorTest, ContextsOnlyFromClassesThatMakeThem)
{
    EkRegisterTestEffects();
    IEkEffectDescriptor* plain = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("test plain", &plain), EkOk);
    // Just a recognisable non-null address used as a marker; it is compared but never
    // dereferenced.
    auto* untouched = reinterpret_cast<IEkEffectContext*>(&plain);
    IEkEffectContext* context = untouched;
    EXPECT_EQ(plain->CreateContext(true, &context), EkErrNotImplemented);
    // A class that makes no contexts leaves the out pointer as it was, unlike a failed
    // QueryInterface, which sets it to null.
    EXPECT_EQ(context, untouched);
    plain->Release();

    IEkEffectDescriptor* custom = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("test custom", &custom), EkOk);
    for (bool shared : {true, false}) {
        ASSERT_EQ(custom->CreateContext(shared, &context), EkOk);
        EXPECT_EQ(context->IsShared(), shared);
        IEkEffectDescriptor* owner = nullptr;
        ASSERT_EQ(context->GetDescriptor(&owner), EkOk);
        EXPECT_EQ(owner, custom);
        // GetDescriptor hands out a reference of its own, which must be released besides the
        // context and the descriptor.
        owner->Release();
        context->Release();
    }
    custom->Release();
}

TEST(EkBaseEffectDescriptorTest, DependentsResolveRecursivelyAndMissingOnesAreLogged)
{
    EkRegisterTestEffects();
    // Dependents are resolved while the parent is created, so the capture has to start before
    // that.
    EkLogCapture log;
    IEkEffectDescriptor* parent = nullptr;
    // Creation succeeds although one dependent is missing; the gap is reported in the log alone.
    ASSERT_EQ(EkCreateVideoEffectDescriptor("test parent", &parent), EkOk);
    EXPECT_TRUE(log.contains("Failed to create effect descriptor: test missing"));
    EXPECT_FALSE(log.contains("test child\n"));

    // Preset to a non-null pointer, so the null below shows that the lookup cleared it. It holds
    // no reference of its own.
    IEkEffectDescriptor* missing = parent;
    parent->GetDependentEffectDescriptor(CEkByteArray("test missing"), &missing);
    EXPECT_EQ(missing, nullptr);
    IEkEffectDescriptor* child = nullptr;
    parent->GetDependentEffectDescriptor(CEkByteArray("test child"), &child);
    ASSERT_NE(child, nullptr);
    IEkEffectDescriptor* grandchild = nullptr;
    // Asks the child and not the parent, which shows that the child's own dependents were resolved
    // as well.
    child->GetDependentEffectDescriptor(CEkByteArray("test grandchild"), &grandchild);
    ASSERT_NE(grandchild, nullptr);
    SEkEffectInfo info;
    grandchild->GetInfo(&info);
    EXPECT_EQ(info.name, CEkByteArray("test grandchild"));
    // A null out pointer must be tolerated. There is no result to check, so getting past this line
    // is the test.
    parent->GetDependentEffectDescriptor(CEkByteArray("test child"), nullptr);
    // Each successful lookup returned a reference, so all three descriptors are released
    // separately.
    grandchild->Release();
    child->Release();
    parent->Release();
}

TEST(EkBaseEffectDescriptorTest, AudioDependentsComeFromTheAudioRegistry)
{
    EkRegisterTestEffects();
    IEkEffectDescriptor* parent = nullptr;
    ASSERT_EQ(EkCreateAudioEffectDescriptor("test audio parent", &parent), EkOk);
    EXPECT_FALSE(parent->IsVideoEffect());
    IEkEffectDescriptor* dependent = nullptr;
    // The lookup takes a name and no kind, so the registry follows from the parent being an audio
    // effect.
    parent->GetDependentEffectDescriptor(CEkByteArray("test audio"), &dependent);
    ASSERT_NE(dependent, nullptr);
    EXPECT_FALSE(dependent->IsVideoEffect());
    dependent->Release();
    parent->Release();
}

} // namespace
