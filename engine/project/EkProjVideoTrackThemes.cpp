// What a theme puts on one video track, and how it follows clip edits.
#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrackEditScope.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <algorithm>

namespace {

enum EkThemeCaptionRole : int32_t { EkTitleCaption = 1, EkTrailerCaption = 2 };

CEkProjVideoClip* videoClip(CEkProjClip* clip)
{
    return static_cast<CEkProjVideoClip*>(clip);
}

// The variant tells who a transition belongs to: setThemeTransition leaves UserRole alone, and
// resetThemeTransitions takes back only ThemeRole. The cast relies on the track holding video
// transitions.
int32_t roleOf(const CEkProjTransition* transition)
{
    return static_cast<const CEkProjVideoTransition*>(transition)->getVariant();
}

} // namespace

bool CEkProjVideoTrack::hasThemeTitle() const
{
    CEkProjClip* first = getClipByIndex(0);
    return first && videoClip(first)->getThemeRole() == CEkProjVideoClip::ThemeTitle;
}

bool CEkProjVideoTrack::hasThemeTrailer() const
{
    // On an empty track this asks for index -1; the null test below covers a lookup that finds no
    // clip.
    CEkProjClip* last = getClipByIndex(getClipCount() - 1);
    return last && videoClip(last)->getThemeRole() == CEkProjVideoClip::ThemeTrailer;
}

bool CEkProjVideoTrack::getOrdinaryClipSpan(int64_t* start, int64_t* end) const
{
    // With five clips including title and trailer, first is 1 and last is 3. With nothing but
    // title and trailer, first is 1 and last is 0, so the result is false and the outputs stay
    // unwritten; an empty track gives 0 and -1, also false.
    const int first = hasThemeTitle() ? 1 : 0;
    const int last = getClipCount() - (hasThemeTrailer() ? 2 : 1);
    if (first > last)
        return false;
    *start = getClipByIndex(first)->getInPoint();
    *end = getClipByIndex(last)->getOutPoint();
    return true;
}

// Places title and trailer first, then effects and transitions, because those depend on the final
// clip count and on each clip's position.
void CEkProjVideoTrack::applyThemeToTrack(const CEkProjTheme& theme, bool firstTrack,
                                          bool lastTrack, bool refreshCaptions)
{
    if (!isAttached())
        return;
    m_themeTitleGap = 0;
    CEkProjTimeline* timeline = getTimeline();
    CEkProjClip* added = nullptr;
    if (theme.hasTitle() && insertClipFromFile(theme.title().clipFile, 0, &added) >= 0) {
        CEkProjRef<CEkProjClip> title(added);
        const int64_t length = title->getOutPoint() - title->getInPoint();
        if (!firstTrack) {
            // The clips start after a gap that stands for the title.
            m_themeTitleGap = length;
            removeThemeClip(0, true);
        }
        else {
            // The title starts the timeline; the clips keep the space it
            // took at their start.
            CEkProjClip* moved = nullptr;
            CEkProjClip* clip = title.get();
            // A title that did not land at 0 is taken out with its space kept and added again at
            // 0. If that second attempt fails, clip is null and the track gets neither the title
            // role nor the caption.
            if (title->getInPoint() != 0) {
                removeThemeClip(0, true);
                clip = addClipWithSpeed(theme.title().clipFile, 0, 1.0, false, &moved) >= 0
                           ? moved
                           : nullptr;
            }
            // This stays empty when the title was already at 0; the reference in title is then the
            // one that counts.
            CEkProjRef<CEkProjClip> placed(moved);
            if (clip) {
                videoClip(clip)->setThemeRole(CEkProjVideoClip::ThemeTitle);
                timeline->addThemeCaption(theme, EkTitleCaption, clip->getInPoint(),
                                          clip->getOutPoint(), refreshCaptions);
            }
        }
    }
    if (lastTrack && theme.hasTrailer() &&
        insertClipFromFile(theme.trailer().clipFile, getClipCount(), &added) >= 0) {
        CEkProjRef<CEkProjClip> trailer(added);
        videoClip(trailer.get())->setThemeRole(CEkProjVideoClip::ThemeTrailer);
        timeline->addThemeCaption(theme, EkTrailerCaption, trailer->getInPoint(),
                                  trailer->getOutPoint(), refreshCaptions);
    }
    applyThemeFxToClips(theme, 0, getClipCount() - 1);
    applyThemeTransitions(theme, 0, -1);
}

// With keepGap the clip's space stays empty and later clips keep their times; without it they
// close up. The edit scope spans the whole removal.
void CEkProjVideoTrack::removeThemeClip(int index, bool keepGap)
{
    EditScope edit(this);
    removeClipInternal(index, keepGap);
}

void CEkProjVideoTrack::applyThemeFxToClips(const CEkProjTheme& theme, int first, int last)
{
    // The gap in place of the title counts as a clip before the others.
    const int offset = isContentTrack() && theme.hasTitle() && !hasThemeTitle() ? 1 : 0;
    // With a title gap and four clips, the theme is told of five clips and these get positions 1
    // to 4, as if the title were there. The loop clamps its range, so callers may pass -1 or an
    // index past the end.
    const int count = getClipCount();
    for (int i = std::max(first, 0); i <= last && i < count; ++i)
        videoClip(getClipByIndex(i))->applyThemeFx(theme, count + offset, i + offset);
}

void CEkProjVideoTrack::removeThemeFromTrack()
{
    if (!isAttached())
        return;
    if (hasThemeTrailer())
        removeThemeClip(getClipCount() - 1, false);
    // The title is either a clip or a remembered gap. The clip is removed, or the range from 0 to
    // the gap's length is cleared, so the other clips move back either way.
    if (hasThemeTitle())
        removeThemeClip(0, false);
    else if (m_themeTitleGap > 0)
        clearTimeRange(0, m_themeTitleGap, false);
    m_themeTitleGap = 0;
    for (int i = 0; i < getClipCount(); ++i)
        videoClip(getClipByIndex(i))->removeThemeFx();
    // Runs after title and trailer are gone, so the cuts are numbered by the clips that remain.
    resetThemeTransitions(0, -1);
}

void CEkProjVideoTrack::setThemeTransition(int cut, int cuts, const CEkProjTheme& theme)
{
    const CEkProjTransition* current = getTransitionBySourceClipIndex(cut);
    if (current && roleOf(current) == CEkProjVideoTransition::UserRole)
        return;
    CEkAppFxInstance* instance = nullptr;
    CEkString name;
    // A false result leaves the cut as it is. On success an instance replaces the transition, no
    // instance with the name "None" removes it, and no instance with another name changes nothing.
    if (!theme.createTransition(cut, cuts, &instance, &name))
        return;
    if (instance)
        replaceTransition(cut, instance, EkBuiltinFxSource, CEkProjVideoTransition::ThemeRole,
                          nullptr);
    else if (name.compare(CEkLatin1String("None"), CaseInsensitive) == 0)
        removeTransitionAfter(cut);
}

void CEkProjVideoTrack::applyThemeTransitions(const CEkProjTheme& theme, int fromCut, int toCut)
{
    // Cut n lies between clips n and n + 1, so four clips have cuts 0 to 2. A negative toCut means
    // up to the last cut. Cuts where the clips do not touch are skipped.
    const int cuts = getClipCount() - 1;
    const int last = toCut < 0 ? cuts - 1 : std::min(toCut, cuts - 1);
    for (int cut = std::max(fromCut, 0); cut <= last; ++cut)
        if (getClipByIndex(cut)->getOutPoint() == getClipByIndex(cut + 1)->getInPoint())
            setThemeTransition(cut, cuts, theme);
}

void CEkProjVideoTrack::resetThemeTransitions(int fromCut, int toCut)
{
    const int last = toCut < 0 ? getClipCount() - 2 : std::min(toCut, getClipCount() - 2);
    for (int cut = std::max(fromCut, 0); cut <= last; ++cut) {
        const CEkProjTransition* current = getTransitionBySourceClipIndex(cut);
        // Transitions that did not come from the theme are kept, and a cut without one does not
        // gain a default.
        if (!current || roleOf(current) != CEkProjVideoTransition::ThemeRole)
            continue;
        removeTransitionAfter(cut);
        addDefaultTransition(cut);
    }
}

void CEkProjVideoTrack::onClipsChanged(int firstChangedClip)
{
    // A change at clip 3 affects the cut before it, so work starts at cut 2 and clip 2 and runs to
    // the end. For clip 0 this passes -1, which the loops clamp to 0.
    reapplyTheme(firstChangedClip - 1, -1, firstChangedClip - 1, getClipCount() - 1);
}

void CEkProjVideoTrack::onClipMoved(int from, int to)
{
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    // Moving clip 1 to 4 covers cuts 0 to 4 and clips 0 to 5: the moved range and a neighbour on
    // each side.
    reapplyTheme(low - 1, high, low - 1, high + 1);
}

void CEkProjVideoTrack::reapplyTheme(int firstCut, int lastCut, int firstClip, int lastClip)
{
    CEkProjTimeline* timeline = getTimeline();
    if (!isAttached() || !timeline || timeline->getThemePackageId().isEmpty())
        return;
    const std::unique_ptr<CEkProjTheme> theme =
        timeline->findThemePackage(timeline->getThemePackageId());
    if (!theme)
        return;
    // Old theme transitions go back to the default first, so a cut that no longer gets one from
    // the theme does not keep the one chosen for its former position.
    resetThemeTransitions(firstCut, lastCut);
    applyThemeTransitions(*theme, firstCut, lastCut);
    // Theme effects are likewise removed before new ones are applied, since they were chosen for
    // the old count and positions.
    for (int i = std::max(firstClip, 0); i <= lastClip && i < getClipCount(); ++i)
        videoClip(getClipByIndex(i))->removeThemeFx();
    applyThemeFxToClips(*theme, firstClip, lastClip);
}
