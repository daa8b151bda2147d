/*
 * Pins the numbers behind the edit enumerations, then checks that their types can travel through
 * Qt's meta-type system by name. The last test joins both halves of that use: registration first,
 * then a queued connection made from signature text, then an event loop pass that hands the stored
 * arguments to the receiver. The sender and receiver are QObjects declared in this source file, so
 * the moc output is included at its end.
 */
#include "app/panels/KSEditTypes.h"
#include "tests/app/support/KSTestApplication.h"

#include <QCoreApplication>
#include <QMetaType>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Emits a caption change as the edit panel container relays it.
class KSCaptionChangeSender : public QObject {
    Q_OBJECT
signals:
    void signalCapTionBoundChange(CKSTrackCaption* caption, EDITOPERATION operation);
};

// Keeps the two arguments of each delivery in parallel lists: entry i of both comes from the same
// emission, in order of arrival.
class KSCaptionChangeReceiver : public QObject {
    Q_OBJECT
public slots:
    void onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption, EDITOPERATION operation)
    {
        captions.push_back(caption);
        operations.push_back(operation);
    }

public:
    std::vector<CKSTrackCaption*> captions;
    std::vector<EDITOPERATION> operations;
};

using KSEditTypesTest = KSWidgetTest;

} // namespace

TEST(KSEditTypes, EveryValueOfTheFiveEnumerations)
{
    // The numbers are not positions in the table: 4 to 6 and 8 are skipped, so CaptionStyle, the
    // fifth row, is 7.
    const std::pair<EDITOPERATION, int> operations[] = {
        {EditOther, 0},
        {CaptionRotate, 1},
        {CaptionTranslate, 2},
        {CaptionScale, 3},
        {CaptionStyle, 7},
        {CaptionAlignment, 9},
        {CaptionText, 10},
        {CaptionFont, 11},
        {CaptionColor, 12},
        {CaptionSpacing, 13},
        {StickerRotate, 14},
        {StickerTranslate, 15},
        {StickerScale, 16},
        {CompoundCaptionScale, 17},
        {CompoundCaptionTranslate, 18},
        {CompoundCaptionRotate, 19},
        {CompoundCaptionText, 20},
        {CompoundCaptionColor, 21},
        {CompoundCaptionFont, 22},
        {ClipRotate, 23},
        {ClipScale, 24},
        {ClipTranslate, 25},
    };
    for (const auto& [value, number] : operations)
        EXPECT_EQ(int(value), number);

    // Clip animations continue the caption numbering, which leaves two distinct "none" values, 0
    // and 4; comparing with AnimationNone alone misses ClipAnimationNone.
    const std::pair<ANIMATIONTYPE, int> animations[] = {
        {AnimationNone, 0},     {CaptionAnimationIn, 1}, {CaptionAnimationOut, 2},
        {CaptionAnimationLoop, 3}, {ClipAnimationNone, 4}, {ClipAnimationIn, 5},
        {ClipAnimationOut, 6},  {ClipAnimationLoop, 7},
    };
    for (const auto& [value, number] : animations)
        EXPECT_EQ(int(value), number);

    const std::pair<EffectType, int> effects[] = {
        {EffectCaption, 0},      {EffectRendererCaption, 1}, {EffectCompoundCaption, 2},
        {EffectOtherCaption, 3}, {EffectSticker, 4},         {EffectVideoFx, 5},
        {EffectFilter, 6},       {EffectAdjust, 7},
    };
    for (const auto& [value, number] : effects)
        EXPECT_EQ(int(value), number);

    EXPECT_EQ(int(EndPointIntersect), 0);
    EXPECT_EQ(int(KeyPointIntersect), 1);
    EXPECT_EQ(int(NoIntersect), 2);

    // These start at 1, so a zeroed value matches none of the four.
    EXPECT_EQ(int(RectCaption), 1);
    EXPECT_EQ(int(RectSticker), 2);
    EXPECT_EQ(int(RectVideoClip), 3);
    EXPECT_EQ(int(RectCompoundCaption), 4);
}

// After registration every type is known by its own name.
TEST(KSEditTypes, RegisteredUnderTheirNames)
{
    // The second call shows that registering again does no harm to the lookups below.
    registerEditMetaTypes();
    registerEditMetaTypes();
    for (const char* name : {"EDITOPERATION", "ANIMATIONTYPE", "EffectType", "IntersectStatus",
                             "RECTTYPE", "CEkPointF", "CKSTrackCaption*",
                             "CKSTrackCompoundCaption*"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
    // A name could be known yet belong to another type; comparing with the compile-time id rules
    // that out.
    EXPECT_EQ(QMetaType::type("EDITOPERATION"), qMetaTypeId<EDITOPERATION>());
    EXPECT_EQ(QMetaType::type("IntersectStatus"), qMetaTypeId<IntersectStatus>());
}

// A queued connection made by textual signature connects and delivers.
TEST_F(KSEditTypesTest, QueuedConnectionBySignatureDeliversTheOperation)
{
    // Has to come before the connect: Qt looks up the argument types by name to copy them into an
    // event, and refuses a queued connection whose types it does not know.
    registerEditMetaTypes();
    KSCaptionChangeSender sender;
    KSCaptionChangeReceiver receiver;
    ASSERT_TRUE(QObject::connect(&sender,
                                 SIGNAL(signalCapTionBoundChange(CKSTrackCaption*, EDITOPERATION)),
                                 &receiver,
                                 SLOT(onCaptionBoundChangebyEditPanel(CKSTrackCaption*,
                                                                      EDITOPERATION)),
                                 Qt::QueuedConnection));
    // Only a recognisable address: it is stored and compared, never dereferenced as a caption.
    auto* caption = reinterpret_cast<CKSTrackCaption*>(&sender);
    emit sender.signalCapTionBoundChange(caption, CaptionFont);
    emit sender.signalCapTionBoundChange(nullptr, ClipTranslate);
    EXPECT_TRUE(receiver.operations.empty()) << "queued, not direct";
    // Posted calls run here in the order they were emitted, so CaptionFont arrives before
    // ClipTranslate.
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.operations.size(), 2u);
    EXPECT_EQ(receiver.operations[0], CaptionFont);
    EXPECT_EQ(receiver.operations[1], ClipTranslate);
    EXPECT_EQ(receiver.captions, (std::vector<CKSTrackCaption*>{caption, nullptr}));
}

#include "KSEditTypesTest.moc"
