// The "mute" a video block's name carries says what plays: a freeze frame
// is silent whatever the main track's sound switch says, in the session and
// in the draft opened again.

#include "tests/app/panels/KSEditSessionFixture.h"

#include "app/timeline/KSVideoClipWidget.h"

namespace {

using KSEditSessionMuteMarkTest = KSEditSessionFixture;

} // namespace

TEST_F(KSEditSessionMuteMarkTest, AFreezeFrameStaysMarkedSilent)
{
    // Per main block: "freeze" for a freeze frame, "clip" for another,
    // with " mute" where its name says so.
    const auto marks = [this] {
        std::vector<std::string> shown;
        for (CKSClipWidget* each : mainRow()->clipWidgets()) {
            const auto* clip = dynamic_cast<const CKSVideoClip*>(each->getModelClip());
            const auto* video = qobject_cast<const CKSVideoClipWidget*>(each);
            shown.push_back(
                std::string(clip && clip->isClipFreezeFrameEnabled() ? "freeze" : "clip") +
                (video && video->muteMark ? " mute" : ""));
        }
        return shown;
    };
    // The first main clip, frozen a third of the way in.
    int freeze = 0;
    while (kinds().at(size_t(freeze)).name != std::string("freeze"))
        ++freeze;
    ASSERT_TRUE(run({freeze, 0, 20}));
    const std::vector<std::string> expected{"clip", "freeze mute", "clip", "clip", "clip"};
    ASSERT_EQ(marks(), expected);

    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"undone and redone",
         [this] {
             panel()->on_btn_undo_clicked();
             panel()->on_btn_redo_clicked();
         }},
        {"main sound off and on",
         [this] {
             list()->onMuteClicked(true);
             list()->onMuteClicked(false);
         }},
        {"reopened", [this] { saveCloseAndReopen(); }},
    };
    for (const auto& each : steps) {
        SCOPED_TRACE(each.name);
        each.step();
        EXPECT_EQ(marks(), expected);
    }
    list()->onMuteClicked(true);
    const std::vector<std::string> silenced{"clip mute", "freeze mute", "clip mute", "clip mute",
                                            "clip mute"};
    EXPECT_EQ(marks(), silenced);
}
