/*
 * Checks stickers, transitions, captions and compound captions on one video track, comparing what
 * the track's models answer with what the engine track underneath holds. Each test starts from a
 * fresh timeline with three 10 s clips end to end, so the cut after clip 0 lies at 10 s and the
 * cut after clip 1 at 20 s. Tests that need a package have a fixture method build and install it,
 * then hand the returned id to the track. Refused calls must answer null and leave the counts
 * alone, and a track constructed without an engine track is the extreme case of that.
 */
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <QBuffer>
#include <QImage>

#include <limits>
#include <string>
#include <vector>

namespace {

// A default timeline whose track 1 holds three 10 s clips, with a sticker
// package and a transition package installed through the engine manager.
class KSVideoTrackTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the manager used below comes from it.
        KSEngineManagerFixture::SetUp();
        path = makeClip("clip.mp4", 10, "1920x1080", "-ac 2");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        // The clips land at 0, 10 and 20 s, and the tests count on these places. A failed
        // assertion here ends SetUp, and GoogleTest then skips the test body, so no test runs on a
        // shorter track.
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(track->appendClip(path), nullptr);
    }

    // Builds the package under the fixture's folder and answers the id the manager gives it, which
    // the track's add methods take. The number passed to the installer goes with the kind of
    // package: 3 here, 7 for compound captions, 1 for transitions.
    QString installSticker()
    {
        return manager->installAssetPackage(
            QString::fromStdString(
                EkMakeAnimatedStickerPackage(folder, "5eed0301-1234-4abc-8def-000000000301")),
            3);
    }
    QString installCompoundCaption()
    {
        return manager->installAssetPackage(QString::fromStdString(EkMakeCompoundCaptionPackage(
                                                folder, "5eed0701-1234-4abc-8def-000000000703")),
                                            7);
    }
    QString installTransition()
    {
        return manager->installAssetPackage(
            QString::fromStdString(
                EkMakeVideoTransitionPackage(folder, "5eed0101-1234-4abc-8def-000000000101")),
            1);
    }
    // A wipe that cuts over at its middle under an overlay of a black
    // picture, opaque from 40 % to 60 % of the transition.
    QString installBlackingWipe()
    {
        // Encodes a picture of one colour in memory. The buffer must be open for writing before
        // the save, and it writes into bytes, which is declared first and so outlives it. The
        // conversion to std::string goes by length, so zero bytes inside the PNG survive.
        const auto png = [](Qt::GlobalColor colour) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(colour);
            picture.save(&buffer, "PNG");
            return bytes.toStdString();
        };
        // Writes a storyboard with one picture as large as the scene, whose opacity follows the
        // given keys. Key times run on the same 0 to 1000 scale as the clip's duration, so 400
        // means 40 % of the transition. The name hides the fixture's track for the rest of this
        // method.
        const auto track = [](const char* source, const char* keys) {
            return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard "
                               "sceneWidth=\"1280\" sceneHeight=\"720\"><track source=\"") +
                   source +
                   "\" width=\"1280\" height=\"720\" centerX=\"0\" centerY=\"0\" "
                   "clipStart=\"0\" clipDuration=\"1000\"><effect name=\"transform\">"
                   "<animation paramName=\"opacity\">" +
                   keys + "</animation></effect></track></storyboard>\n";
        };
        // One string feeds both the package and its info.json, so the two ids agree.
        const std::string id = "5eed0102-1234-4abc-8def-000000000102";
        // The mask stays at opacity 0 up to 499 and is 1 from 500, a hard switch instead of a
        // fade. The overlay climbs from 0 to 1 by 400, holds until 600 and is back at 0 at 1000,
        // so it is fully opaque when the mask switches.
        return manager->installAssetPackage(
            QString::fromStdString(EkMakePackedAssetPackage(
                folder, id, "videotransition", 1,
                {{"info.json", EkPackageInfoJson(id)},
                 {"black.png", png(Qt::black)},
                 {"white.png", png(Qt::white)},
                 {"wipemask.xml", track("white.png", "<key time=\"0\" value=\"0\"/><key "
                                                     "time=\"499\" value=\"0\"/><key "
                                                     "time=\"500\" value=\"1\"/>")},
                 {"wipeoverlay.xml",
                  track("black.png", "<key time=\"0\" value=\"0\"/><key time=\"400\" "
                                     "value=\"1\"/><key time=\"600\" value=\"1\"/><key "
                                     "time=\"1000\" value=\"0\"/>")}})),
            1);
    }
    // The mean grey level of the timeline's frame at the time, at half size.
    double meanGreyAt(int64_t time) const
    {
        // A grab that comes back null is tried again, three times at most; the first picture ends
        // the loop.
        QImage frame;
        for (int attempt = 0; attempt < 3 && frame.isNull(); ++attempt)
            frame = manager->grabImageFromTimeline(timeline, time, 1, 2, 0);
        // An ASSERT cannot be used in a method that returns a value. The failure is recorded here
        // and the method runs on with a null image.
        EXPECT_FALSE(frame.isNull()) << time;
        // Converting a null image gives another null image of height 0, so the loops below do not
        // run.
        const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
        double sum = 0;
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes;
        // running straight through the pixels would count the padding.
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                sum += grey.constScanLine(y)[x];
        // The answer lies between 0 for black and 255 for white, with -1 for no picture. That -1
        // would pass a "less than" check, but the expectation above has failed the test by then.
        return grey.isNull() ? -1 : sum / (double(grey.width()) * grey.height());
    }
    // The engine's own view of the track, for checking that models and engine agree. The cast is
    // unchecked and relies on the track having come from appendVideoTrack.
    CEkProjVideoTrack* engineTrack() const
    {
        return static_cast<CEkProjVideoTrack*>(track->engineTrack());
    }
    // Starts from an empty vector on every call, since the lookup appends; the result is exactly
    // what covers the position.
    std::vector<CKSTrackSticker*> stickersAt(int64_t position) const
    {
        std::vector<CKSTrackSticker*> stickers;
        track->getStickersByTimelinePosition(position, stickers);
        return stickers;
    }

    QString path;
    // Both pointers are borrowed: the fixture does not delete them.
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
};

} // namespace

// One sticker added twice gives two models, both found where both cover;
// the output vector is appended to.
TEST_F(KSVideoTrackTest, StickersAreFoundByPosition)
{
    const QString id = installSticker();
    ASSERT_FALSE(id.isEmpty());
    // The first two share every argument and cover 1 s to 3 s; the third covers 5 s to 6 s. The
    // lookups at 2, 4 and 5 s below rest on these ranges.
    CKSTrackSticker* first = track->addAnimatedSticker(kSecond, 2 * kSecond, id, false, "", false);
    CKSTrackSticker* second = track->addAnimatedSticker(kSecond, 2 * kSecond, id, false, "", false);
    CKSTrackSticker* later = track->addAnimatedSticker(5 * kSecond, kSecond, id, false, "", false);
    ASSERT_TRUE(first && second && later);
    EXPECT_NE(first, second);
    EXPECT_NE(first->engineSticker(), second->engineSticker());
    EXPECT_EQ(first->packageId().toQString(), id);
    EXPECT_EQ(first->getInPoint(), kSecond);
    EXPECT_EQ(first->getDuration(), 2 * kSecond);
    EXPECT_FALSE(first->engineSticker()->isClipAffinityEnabled());
    EXPECT_EQ(track->stickerCount(), 3);

    // Seeded with the sticker that does not cover 2 s, so finding it still in front proves that
    // the lookup keeps earlier contents.
    std::vector<CKSTrackSticker*> found{later};
    track->getStickersByTimelinePosition(2 * kSecond, found);
    ASSERT_EQ(found.size(), 3u) << "appended, never cleared";
    EXPECT_EQ(found[0], later);
    EXPECT_EQ((std::vector<CKSTrackSticker*>{found[1], found[2]}),
              (std::vector<CKSTrackSticker*>{first, second}));
    // The in point itself counts as covered, while 4 s falls in the gap between the stickers.
    EXPECT_EQ(stickersAt(5 * kSecond), std::vector<CKSTrackSticker*>{later});
    EXPECT_TRUE(stickersAt(4 * kSecond).empty());

    // A sticker that other code took off the engine track is not reported.
    engineTrack()->removeAnimatedSticker(second->engineSticker());
    // The removal went past the track's own method, so the lookup has to consult the engine track
    // and not just its models.
    EXPECT_EQ(stickersAt(2 * kSecond), std::vector<CKSTrackSticker*>{first});
}

// Removing closes the gap: the model after it, or null for the last.
TEST_F(KSVideoTrackTest, RemovingAStickerAnswersTheNextOne)
{
    const QString id = installSticker();
    ASSERT_FALSE(id.isEmpty());
    CKSTrackSticker* stickers[3];
    // The assignment may sit inside the macro because GoogleTest evaluates the argument once. The
    // stickers follow each other at 0, 1 and 2 s.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(stickers[i] = track->addAnimatedSticker(i * kSecond, kSecond, id, false, "",
                                                            false),
                  nullptr);
    // Fetched before the removal, as the model is not to be used after it. From here on the
    // pointer is only compared.
    CEkProjTrackAnimatedSticker* engineFirst = stickers[0]->engineSticker();
    EXPECT_EQ(track->removeAnimatedSticker(stickers[0]), stickers[1]);
    EXPECT_NE(engineTrack()->getFirstAnimatedSticker(), engineFirst);
    // Null means "no next model" here, but it is also the answer when nothing was removed. The
    // count tells the two apart: 1 after this removal, and still 1 after the two refused ones
    // below.
    EXPECT_EQ(track->removeAnimatedSticker(stickers[2]), nullptr);
    EXPECT_EQ(track->stickerCount(), 1);
    EXPECT_EQ(track->removeAnimatedSticker(nullptr), nullptr);
    // A model on the stack that the track did not add. Removal must look it up in the list before
    // acting on it.
    CKSTrackSticker stranger(0, kSecond, id);
    EXPECT_EQ(track->removeAnimatedSticker(&stranger), nullptr);
    EXPECT_EQ(track->stickerCount(), 1);
}

// Every add the engine refuses answers null and leaves the list as it was.
TEST_F(KSVideoTrackTest, RefusedStickersChangeNothing)
{
    const QString id = installSticker();
    ASSERT_FALSE(id.isEmpty());
    const int64_t end = timeline->engineTimeline()->getDuration();
    ASSERT_GT(end, 0);
    // The background clip can make the timeline endless: no later time then.
    const int64_t pastEnd =
        end <= std::numeric_limits<int64_t>::max() - kSecond ? end + kSecond : end;
    // Each row spoils one thing and keeps the rest valid, so a sticker that gets through names its
    // cause in the output. With an endless timeline pastEnd equals end, and the third row repeats
    // the second.
    const struct {
        const char* why;
        int64_t inPoint;
        int64_t duration;
        QString package;
    } refused[] = {
        {"in point below 0", -1, kSecond, id},
        {"in point at the end", end, kSecond, id},
        {"in point past the end", pastEnd, kSecond, id},
        {"duration 0", 0, 0, id},
        {"negative duration", 0, -kSecond, id},
        {"package not installed", 0, kSecond, "5eed0999-1234-4abc-8def-000000000999"},
        {"no package", 0, kSecond, ""},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(track->addAnimatedSticker(r.inPoint, r.duration, r.package, false, "", false),
                  nullptr)
            << r.why;
        // Checked inside the loop, so a leftover model is blamed on the row that made it.
        EXPECT_EQ(track->stickerCount(), 0) << r.why;
    }
    EXPECT_TRUE(stickersAt(0).empty());
}

// A track without an engine track refuses everything and reports nothing.
TEST_F(KSVideoTrackTest, DetachedTrackHasNoStickers)
{
    const QString id = installSticker();
    CKSVideoTrack detached;
    EXPECT_EQ(detached.addAnimatedSticker(0, kSecond, id, false, "", false), nullptr);
    CKSTrackSticker sticker(0, kSecond, id);
    EXPECT_EQ(detached.removeAnimatedSticker(&sticker), nullptr);
    // Starts with one entry, so a size of 1 afterwards shows that nothing was added and nothing
    // cleared.
    std::vector<CKSTrackSticker*> found{&sticker};
    detached.getStickersByTimelinePosition(0, found);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(detached.setPackagedTransition(0, "x"), nullptr);
}

// A cut holds at most one transition model through built-in, packaged and
// built-in again, and none after the removal.
TEST_F(KSVideoTrackTest, TransitionsReplaceEachOtherAtACut)
{
    const QString id = installTransition();
    ASSERT_FALSE(id.isEmpty());
    // Asks all three clip indexes, including the last clip, which has no clip after it, so a model
    // filed under a wrong index is counted too.
    const auto entries = [this] {
        int count = 0;
        for (int i = 0; i < 3; ++i)
            count += track->getTransitionBySourceClipIndex(i) != nullptr;
        return count;
    };
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(entries(), 1);

    CKSVideoTransition* packaged = track->setPackagedTransition(0, id);
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->kind(), CKSVideoTransition::PackagedKind);
    EXPECT_EQ(track->getTransitionBySourceClipIndex(0), packaged);
    EXPECT_EQ(packaged->getNameOrPackageId(), id);
    EXPECT_EQ(entries(), 1);
    // Marks this model, so that the empty name checked after the next replacement proves the new
    // model took nothing over from it.
    packaged->displayName = "Wipe";

    CKSVideoTransition* again = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->kind(), CKSVideoTransition::BuiltinKind);
    EXPECT_TRUE(again->displayName.isEmpty());
    EXPECT_EQ(track->getTransitionBySourceClipIndex(0), again);
    EXPECT_EQ(entries(), 1);

    EXPECT_EQ(track->setBuiltinTransition(0, ""), nullptr);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(track->setBuiltinTransition(0, ""), nullptr) << "a cut without one";
    EXPECT_EQ(entries(), 0);
    // Tried at the other cut, which has had no transition so far: a package that is not installed
    // must leave no model behind.
    EXPECT_EQ(track->setPackagedTransition(1, "5eed0999-1234-4abc-8def-000000000999"), nullptr);
    EXPECT_EQ(entries(), 0);
}

// A packaged wipe draws its overlay over the cut: the black picture covers
// the middle frame, which the mask alone would show as the clip after it.
TEST_F(KSVideoTrackTest, APackagedWipeDrawsItsOverlay)
{
    const QString id = installBlackingWipe();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_NE(track->setPackagedTransition(0, id), nullptr);
    // The cut is at 10 s, the middle of the transition, where the overlay is opaque and the grey
    // level must drop almost to 0. The samples 2 s to either side show the clips, so a timeline
    // that is black throughout fails.
    EXPECT_GT(meanGreyAt(8 * kSecond), 60.0) << "the clip before the transition";
    EXPECT_LT(meanGreyAt(10 * kSecond), 4.0) << "the overlay at the cut";
    EXPECT_GT(meanGreyAt(12 * kSecond), 60.0) << "the clip after the transition";
}

// The duration is raised by the engine and read back with its mode, for
// every mode; a detached transition ignores it.
TEST_F(KSVideoTrackTest, TransitionDurationIsRaisedByTheEngine)
{
    CKSVideoTransition* fade = track->setBuiltinTransition(1, "Fade");
    ASSERT_NE(fade, nullptr);
    for (int mode : {0, 1, 2}) {
        // 100000 comes back as 250000 in each mode, while the mode is kept as given.
        fade->setDuration(100000, mode);
        EXPECT_EQ(fade->getDuration(), 250000) << mode;
        EXPECT_EQ(fade->getDurationMode(), mode);
    }
    // A duration above the minimum is taken as it is, so the engine only raises.
    fade->setDuration(2 * kSecond, 0);
    EXPECT_EQ(fade->getDuration(), 2 * kSecond);

    // No engine transition is set on this model. Its duration is read first and compared later, so
    // the test does not depend on the default.
    CKSVideoTransition detached(0, "Fade", CKSTransition::VideoMedia,
                                CKSVideoTransition::BuiltinKind);
    const int64_t before = detached.getDuration();
    detached.setDuration(kSecond, 1);
    EXPECT_EQ(detached.getDuration(), before);
    // The model was made with "Fade", yet it answers nothing: the name is read from the engine
    // transition, which it lacks.
    EXPECT_TRUE(detached.getNameOrPackageId().isEmpty());
}

// A packaged transition answers the engine's package id whatever name its
// model was made with.
TEST_F(KSVideoTrackTest, NameOrPackageIdComesFromTheEngine)
{
    const QString id = installTransition();
    ASSERT_FALSE(id.isEmpty());
    CKSVideoTransition* packaged = track->setPackagedTransition(0, id);
    ASSERT_NE(packaged, nullptr);
    // Kind and name are both wrong for a packaged transition, so the right id can only come from
    // the engine transition that it shares with the track's model from the next line on.
    CKSVideoTransition other(0, "something else", CKSTransition::VideoMedia,
                             CKSVideoTransition::BuiltinKind);
    other.setEngineTransition(packaged->engineTransition());
    EXPECT_EQ(other.getNameOrPackageId(), id);
}

// Clips that do not touch make no cut.
TEST_F(KSVideoTrackTest, ATransitionNeedsTouchingClips)
{
    // Moves the last clip from 20 s to 40 s. Clip 1 still ends at 20 s, which leaves a gap at the
    // cut with index 1.
    ASSERT_TRUE(track->changeClipInPoint(2, 40 * kSecond, false, true));
    // Must exist before the refused call, or the message would be missed.
    EkLogCapture log;
    EXPECT_EQ(track->setBuiltinTransition(1, "Fade"), nullptr);
    EXPECT_TRUE(log.contains("This is not a valid cut point!"));
    EXPECT_EQ(track->getTransitionBySourceClipIndex(1), nullptr);
}

// One caption added twice gives two models, both found where both cover,
// appended after what the vector held; removal answers the next model.
TEST_F(KSVideoTrackTest, CaptionsAreFoundAndRemoved)
{
    CKSTrackCaption* first = track->addCaption("Twice", kSecond, 2 * kSecond);
    CKSTrackCaption* second = track->addCaption("Twice", kSecond, 2 * kSecond);
    // Modular captions share the list with plain ones: they raise the same count and come back
    // from the same lookup.
    CKSTrackCaption* modular = track->addModularCaption("Later", 5 * kSecond, kSecond);
    ASSERT_TRUE(first && second && modular);
    EXPECT_NE(first->engineCaption(), second->engineCaption());
    EXPECT_FALSE(first->isClipAffinityEnabled());
    EXPECT_EQ(track->captionCount(), 3);

    std::vector<CKSTrackCaption*> found{modular};
    track->getCaptionsByTimelinePosition(2 * kSecond, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ((std::vector<CKSTrackCaption*>{found[1], found[2]}),
              (std::vector<CKSTrackCaption*>{first, second}));

    // The list was first, second, modular, so the model after the removed one is the second. The
    // modular caption is last, and removing it answers null.
    EXPECT_EQ(track->removeCaption(first), second);
    EXPECT_EQ(track->captionCount(), 2);
    EXPECT_EQ(track->removeCaption(modular), nullptr);
    EXPECT_EQ(track->removeCaption(nullptr), nullptr);
    CKSTrackCaption stranger(QString(), 0, 0);
    EXPECT_EQ(track->removeCaption(&stranger), nullptr);
    // Of the four calls since the last count, only the one with the modular caption took something
    // away.
    EXPECT_EQ(track->captionCount(), 1);
    found.clear();
    track->getCaptionsByTimelinePosition(2 * kSecond, found);
    EXPECT_EQ(found, std::vector<CKSTrackCaption*>{second});
    // The engine track must have lost the same two captions: the second is now its first and has
    // none after it.
    EXPECT_EQ(engineTrack()->getFirstCaption(), second->engineCaption());
    EXPECT_EQ(engineTrack()->getNextCaption(second->engineCaption()), nullptr);
}

// Compound captions: in-point order through first and next, removal of the
// first of three answers the second and of the last answers null.
TEST_F(KSVideoTrackTest, CompoundCaptionsWalkInInPointOrder)
{
    const QString id = installCompoundCaption();
    EXPECT_EQ(track->getFirstCompoundCaption(), nullptr);
    EXPECT_EQ(track->getNextCompoundCaption(nullptr), nullptr);
    // Added at 6, 0 and 3 s, so that the order of adding differs from the order of in points and
    // the walk below cannot pass by following the list.
    CKSTrackCompoundCaption* late = track->addCompoundCaption(6 * kSecond, kSecond, id);
    CKSTrackCompoundCaption* early = track->addCompoundCaption(0, kSecond, id);
    CKSTrackCompoundCaption* middle = track->addCompoundCaption(3 * kSecond, kSecond, id);
    ASSERT_TRUE(late && early && middle);
    EXPECT_EQ(track->getFirstCompoundCaption(), early);
    EXPECT_EQ(track->getNextCompoundCaption(early), middle);
    EXPECT_EQ(track->getNextCompoundCaption(middle), late);
    EXPECT_EQ(track->getNextCompoundCaption(late), nullptr);
    EXPECT_EQ(track->getNextCompoundCaption(nullptr), nullptr);

    std::vector<CKSTrackCompoundCaption*> found;
    track->getCompoundCaptionsByTimelinePosition(3 * kSecond, found);
    EXPECT_EQ(found, std::vector<CKSTrackCompoundCaption*>{middle});

    // The list keeps the order of adding: late, early, middle.
    EXPECT_EQ(track->removeCompoundCaption(late), early);
    // The middle one was added last, so null is right. The line above is what separates the two
    // orders: by in point the late one has no successor and would have answered null.
    EXPECT_EQ(track->removeCompoundCaption(middle), nullptr);
    EXPECT_EQ(track->compoundCaptionCount(), 1);
    EXPECT_EQ(track->getFirstCompoundCaption(), early);
    EXPECT_EQ(track->getNextCompoundCaption(early), nullptr);
}

// Refused adds leave every list as it was; a detached track adds, finds
// and removes nothing.
TEST_F(KSVideoTrackTest, RefusedCaptionsChangeNothing)
{
    const QString id = installCompoundCaption();
    const int64_t end = timeline->engineTimeline()->getDuration();
    // The first three rows have bad times; the last has good times and a package that is not
    // installed.
    const struct {
        int64_t inPoint;
        int64_t duration;
        QString package;
    } refused[] = {{-1, kSecond, id},
                   {end, kSecond, id},
                   {0, 0, id},
                   {0, kSecond, "5eed0701-1234-4abc-8def-00000000ffff"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.inPoint);
        EXPECT_EQ(track->addCompoundCaption(r.inPoint, r.duration, r.package), nullptr);
        // Plain and modular captions take no package. The last row's times are valid for them, so
        // they would be added and the counts below would fail.
        if (r.package != id)
            continue;
        EXPECT_EQ(track->addCaption("No", r.inPoint, r.duration), nullptr);
        // The engine lets modular captions start past the timeline's end.
        if (r.inPoint != end) {
            EXPECT_EQ(track->addModularCaption("No", r.inPoint, r.duration), nullptr);
        }
    }
    EXPECT_EQ(track->captionCount(), 0);
    EXPECT_EQ(track->compoundCaptionCount(), 0);
    // The engine lists are checked as well, since a refused add could leave an engine caption
    // behind without a model.
    EXPECT_EQ(engineTrack()->getFirstCaption(), nullptr);
    EXPECT_EQ(engineTrack()->getFirstCompoundCaption(), nullptr);

    CKSVideoTrack detached;
    EXPECT_EQ(detached.addCaption("x", 0, kSecond), nullptr);
    EXPECT_EQ(detached.addModularCaption("x", 0, kSecond), nullptr);
    EXPECT_EQ(detached.addCompoundCaption(0, kSecond, id), nullptr);
    EXPECT_EQ(detached.getFirstCompoundCaption(), nullptr);
    // These stack models belong to no track, and the detached track must answer null for them
    // without looking for an engine track.
    CKSTrackCaption caption(QString(), 0, 0);
    CKSTrackCompoundCaption compound(0, 0, QString());
    EXPECT_EQ(detached.removeCaption(&caption), nullptr);
    EXPECT_EQ(detached.removeCompoundCaption(&compound), nullptr);
    EXPECT_EQ(detached.getNextCompoundCaption(&compound), nullptr);
    std::vector<CKSTrackCaption*> found{&caption};
    detached.getCaptionsByTimelinePosition(0, found);
    EXPECT_EQ(found.size(), 1u);
}
