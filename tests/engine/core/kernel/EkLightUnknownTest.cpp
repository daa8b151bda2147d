#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <gtest/gtest.h>

namespace {

constexpr SEkGuid kIID_Shape = {0x1a2b3c4d, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr SEkGuid kIID_Colour = {0x1a2b3c4d, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 9}};
constexpr SEkGuid kIID_Missing = {0xdeadbeef, 0, 0, {0}};

struct IShape : IUnknown {
    virtual int corners() = 0;
};
struct IColour : IUnknown {
    virtual int rgb() = 0;
};

int g_destroyed = 0;

// A concrete engine class as every one is written: base first, then interfaces.
class Square : public CEkLightUnknown, public IShape, public IColour {
public:
    EK_DECLARE_IUNKNOWN
    ~Square() override { ++g_destroyed; }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == kIID_Shape)
            return EkGetInterface(static_cast<IShape*>(this), object);
        if (iid == kIID_Colour)
            return EkGetInterface(static_cast<IColour*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    int corners() override { return 4; }
    int rgb() override { return 0xff0000; }
};

class Counted : public CEkRefCountedObjBase {
public:
    ~Counted() override { ++g_destroyed; }
};

// The IUnknown answer is the object's non-delegating part; every other
// answer is the interface itself.
void releaseAnswer(const SEkGuid& iid, void* out)
{
    if (iid == EkIID_IUnknown)
        static_cast<IEkNonDelegatingUnknown*>(out)->NonDelegatingRelease();
    else if (iid == kIID_Shape)
        static_cast<IShape*>(out)->Release();
    else
        static_cast<IColour*>(out)->Release();
}

uint32_t countOf(Square* square)
{
    square->AddRef();
    return square->Release();
}

} // namespace

TEST(EkLightUnknown, NewObjectStartsAtOneAndReleaseDeletes)
{
    g_destroyed = 0;
    auto* square = new Square;
    EXPECT_EQ(square->NonDelegatingAddRef(), 2u);
    EXPECT_EQ(square->Release(), 1u);
    EXPECT_EQ(square->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(EkLightUnknown, QueriesFollowTheResultTable)
{
    auto* square = new Square;
    struct Case {
        SEkGuid iid;
        bool nullOut;
        EkResult expected;
        bool addsReference;
    } cases[] = {
        {kIID_Shape, false, EkOk, true},
        {kIID_Colour, false, EkOk, true},
        {EkIID_IUnknown, false, EkOk, true},
        {kIID_Missing, false, EkErrNoInterface, false},
        {kIID_Shape, true, EkErrNullPointer, false},
        {EkIID_IUnknown, true, EkErrNullPointer, false},
        {kIID_Missing, true, EkErrNullPointer, false},
    };
    for (const Case& c : cases) {
        const uint32_t before = countOf(square);
        void* out = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(square->QueryInterface(c.iid, c.nullOut ? nullptr : &out), c.expected);
        if (c.expected == EkErrNoInterface) {
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(countOf(square), before + (c.addsReference ? 1 : 0));
        if (c.addsReference)
            releaseAnswer(c.iid, out);
    }
    square->Release();
}

TEST(EkLightUnknown, InterfacesPointInsideTheObjectAndShareIUnknown)
{
    auto* square = new Square;
    IShape* shape = nullptr;
    IColour* colour = nullptr;
    ASSERT_EQ(square->QueryInterface(kIID_Shape, reinterpret_cast<void**>(&shape)), EkOk);
    ASSERT_EQ(shape->QueryInterface(kIID_Colour, reinterpret_cast<void**>(&colour)), EkOk);
    EXPECT_EQ(shape, static_cast<IShape*>(square));
    EXPECT_EQ(colour, static_cast<IColour*>(square));
    EXPECT_NE(static_cast<void*>(colour), static_cast<void*>(square));
    EXPECT_EQ(colour->rgb(), 0xff0000);

    void* viaShape = nullptr;
    void* viaColour = nullptr;
    ASSERT_EQ(shape->QueryInterface(EkIID_IUnknown, &viaShape), EkOk);
    ASSERT_EQ(colour->QueryInterface(EkIID_IUnknown, &viaColour), EkOk);
    EXPECT_EQ(viaShape, viaColour);
    EXPECT_EQ(viaShape, static_cast<IEkNonDelegatingUnknown*>(square));
    EXPECT_EQ(countOf(square), 5u);

    g_destroyed = 0;
    static_cast<IEkNonDelegatingUnknown*>(viaShape)->NonDelegatingRelease();
    static_cast<IEkNonDelegatingUnknown*>(viaColour)->NonDelegatingRelease();
    colour->Release();
    shape->Release();
    EXPECT_EQ(square->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(EkRefCountedObjBase, CountsAndDeletesOnLastRelease)
{
    g_destroyed = 0;
    auto* object = new Counted;
    EXPECT_EQ(object->refCount(), 1);
    object->addRef();
    object->release();
    EXPECT_EQ(g_destroyed, 0);
    object->release();
    EXPECT_EQ(g_destroyed, 1);
}
