// Applying and removing the timeline's theme.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <mutex>

namespace {

// The role travels with the caption from addTimelineCaption, and the later lookups go by it alone,
// so a caption keeps counting as the title or trailer whatever its text or style becomes.
enum EkThemeCaptionRole : int32_t { EkTitleCaption = 1, EkTrailerCaption = 2 };

// The ending the theme closes a timeline without trailer with.
const char* const kThemeEndingFx = "Storyboard";

} // namespace

std::unique_ptr<CEkProjTheme> CEkProjTimeline::findThemePackage(const CEkString& packageId) const
{
    // An empty id means no theme, so callers may pass m_themePackageId unchecked and get null when
    // none is applied.
    if (packageId.isEmpty() || !isAttached())
        return nullptr;
    return CEkProjTheme::load(context(), packageId, m_aspectRatioFlag);
}

std::vector<CEkProjTimelineCaption*> CEkProjTimeline::timelineCaptions() const
{
    std::vector<CEkProjTimelineCaption*> captions;
    // The lock covers only the copying. Callers walk the returned snapshot, so they can take the
    // same non-recursive mutex again or remove list entries without upsetting their loop. The
    // pointers are borrowed: no reference is added for them.
    std::lock_guard<std::mutex> lock(m_filterListLock);
    const CEkProjTimelineFilterList& list = *m_filterLists[CaptionList];
    for (CEkProjTimelineFilter* filter = list.first(); filter; filter = list.next(filter))
        captions.push_back(static_cast<CEkProjTimelineCaption*>(filter));
    return captions;
}

// An empty package id only takes the current theme off and still answers true. With an id, the old
// theme is fully removed before anything of the new one is added, because both use the same
// members.
bool CEkProjTimeline::applyThemeInternal(const CEkString& packageId, bool refreshCaptions)
{
    if (!isAttached())
        return false;
    if (m_videoTracks.empty()) {
        ekCritical("To apply theme the timeline must have exactly one video track!");
        return false;
    }
    // The package is loaded before anything changes, so an id that cannot be loaded answers false
    // and leaves the present theme in place.
    std::unique_ptr<CEkProjTheme> theme;
    if (!packageId.isEmpty() && !(theme = findThemePackage(packageId)))
        return false;
    // removeThemeInternal notifies only when a theme is set, so this call covers the first theme
    // on a plain timeline.
    notifyTimelineChanged(this);
    removeThemeInternal();
    if (!theme)
        return true;
    // This has to follow the removal, which empties the id. From here on a non-empty id marks the
    // timeline as themed.
    m_themePackageId = packageId;
    // Captions still in the engine's default look take the theme's; a user's
    // changes to them stay.
    for (CEkProjTimelineCaption* caption : timelineCaptions())
        if (!caption->isModular() && caption->getStyleKind() == CEkProjCaption::DefaultStyle)
            caption->applyCaptionStyleInternal(CEkString("theme"), true);
    applyThemeToTracks(*theme, refreshCaptions);
    createThemeEffects(*theme);
    return true;
}

// The title goes to the content track whose first ordinary clip starts
// earliest, the trailer to the one whose last ordinary clip ends latest.
void CEkProjTimeline::applyThemeToTracks(const CEkProjTheme& theme, bool refreshCaptions)
{
    // With spans [20, 100) on track 0 and [0, 60) on track 1, the title goes to track 1 and the
    // trailer to track 0. Equal times keep the track met first, since both comparisons are strict.
    // If no content track has an ordinary clip, both stay 0 and track 0 takes title and trailer,
    // provided it is a content track.
    int first = 0;
    int last = 0;
    int64_t earliest = INT64_MAX;
    int64_t latest = INT64_MIN;
    for (const CEkProjVideoTrack* track : m_videoTracks) {
        int64_t start = 0;
        int64_t end = 0;
        if (!track->isContentTrack() || !track->getOrdinaryClipSpan(&start, &end))
            continue;
        if (start < earliest) {
            earliest = start;
            first = track->getIndex();
        }
        if (end > latest) {
            latest = end;
            last = track->getIndex();
        }
    }
    for (CEkProjVideoTrack* track : m_videoTracks)
        if (track->isContentTrack())
            track->applyThemeToTrack(theme, track->getIndex() == first, track->getIndex() == last,
                                     refreshCaptions);
}

// The text is chosen in three steps, a later one winning: the package's default, the text given to
// setThemeCaptionTexts, and, when refreshCaptions is set, the text saved by updateThemeCaptions. A
// theme part without a caption description adds no caption.
void CEkProjTimeline::addThemeCaption(const CEkProjTheme& theme, int32_t role, int64_t inPoint,
                                      int64_t outPoint, bool refreshCaptions)
{
    const bool title = role == EkTitleCaption;
    const SEkThemeClipPart& part = title ? theme.title() : theme.trailer();
    if (part.captionDescription.isEmpty())
        return;
    const CEkString& ownText = title ? m_themeTitleText : m_themeTrailerText;
    CEkProjTimelineCaption* added = nullptr;
    if (!addTimelineCaption(ownText.isEmpty() ? part.defaultText : ownText, inPoint,
                            outPoint - inPoint, role, nullptr, false, false, &added))
        return;
    CEkProjRef<CEkProjTimelineCaption> caption(added);
    caption->applyStyleDescription(CEkProjCaption::ThemeStyle, CEkString(), part.captionDescription,
                                   theme.directory(), false);
    const SEkSavedCaptionStyle& saved = title ? m_savedTitleStyle : m_savedTrailerStyle;
    // The saved look goes on after the theme's style description, which would otherwise overwrite
    // it. Without a saved style the theme's own look stays.
    if (refreshCaptions && saved.saved) {
        caption->setFontFamily(saved.fontFamily);
        caption->setText(saved.text);
        caption->setTextColor(saved.textColor);
        caption->setFontSize(saved.fontSize);
    }
    // The engine marks the title caption by its id.
    if (title)
        m_themeTitleCaptionId = caption->getInstance()->getFilterId();
}

// Builds the instances and gives them their ids outside the filter lock, then publishes them all
// at once under it.
void CEkProjTimeline::createThemeEffects(const CEkProjTheme& theme)
{
    std::vector<CEkAppFxInstance*> filters = theme.createTimelineFilters();
    for (CEkAppFxInstance* instance : filters)
        instance->setFilterId(takeFilterId());
    CEkAppFxInstance* ending = nullptr;
    // If the ending effect cannot be created, the pointer stays null and the theme is applied
    // without an ending.
    if (!theme.hasTrailer() && (ending = createVideoFxInstance(CEkString(kThemeEndingFx)))) {
        ending->setFilterId(takeFilterId());
        ending->setStringVal("Description String", context()->themeEndingDescription());
        const CEkString image = context()->themeEndingImage();
        if (!image.isEmpty())
            ending->setStringVal("Ext Image1", image);
    }
    // The assignments below release nothing they replace, so releaseThemeEffects must have emptied
    // both members beforehand, as it does on the way through removeThemeInternal.
    std::lock_guard<std::mutex> lock(m_filterListLock);
    m_themeFx = std::move(filters);
    m_themeEnding = ending;
}

// Does nothing without a theme, so it can be called before every application. The id is cleared
// last because it is what tells that there is something to remove.
void CEkProjTimeline::removeThemeInternal()
{
    if (!isAttached() || m_themePackageId.isEmpty())
        return;
    notifyTimelineChanged(this);
    for (CEkProjVideoTrack* track : m_videoTracks)
        track->removeThemeFromTrack();
    removeThemeCaptions();
    releaseThemeEffects(context());
    deleteThemeMusic();
    m_themePackageId = CEkString();
    // -1 stands for no title caption.
    m_themeTitleCaptionId = -1;
}

void CEkProjTimeline::removeThemeCaptions()
{
    for (CEkProjTimelineCaption* caption : timelineCaptions()) {
        // The role is tested before the style because addThemeCaption gives the title and trailer
        // captions the theme style too. They are removed, while other captions that took the
        // theme's look stay and are only reset by the empty style id.
        if (caption->getRole() == EkTitleCaption || caption->getRole() == EkTrailerCaption) {
            // Taken for each removal, as timelineCaptions has already let go of the lock and the
            // style reset below runs without it.
            std::lock_guard<std::mutex> lock(m_filterListLock);
            m_filterLists[CaptionList]->remove(caption);
        }
        else if (caption->getStyleKind() == CEkProjCaption::ThemeStyle) {
            caption->applyCaptionStyleInternal(CEkString(), true);
        }
    }
}

// Empties the members under the lock and releases the instances after it, so the release calls
// never run with the filter lock held. It also takes the instances of the timeline effect spans,
// not just the theme's effects. A second call finds nothing left to release.
void CEkProjTimeline::releaseThemeEffects(IEkProjectContext* context)
{
    std::vector<CEkAppFxInstance*> instances;
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        instances.swap(m_themeFx);
        if (m_themeEnding)
            instances.push_back(std::exchange(m_themeEnding, nullptr));
        for (const SEkTimelineEffectSpan& span : m_timelineEffectSpans)
            instances.push_back(span.instance);
        m_timelineEffectSpans.clear();
    }
    for (CEkAppFxInstance* instance : instances) {
        // The engine side goes first, since the release may drop the last reference to the
        // instance.
        instance->releaseEngineEffects(context);
        instance->release();
    }
}

// Remembers the look of the theme captions so that addThemeCaption can restore it when a theme is
// applied with refreshCaptions.
void CEkProjTimeline::updateThemeCaptions()
{
    const std::vector<CEkProjTimelineCaption*> captions = timelineCaptions();
    if (captions.empty())
        return;
    const auto save = [](const CEkProjTimelineCaption* caption, SEkSavedCaptionStyle* style) {
        style->saved = true;
        style->fontFamily = caption->getFontFamily();
        style->text = caption->getText();
        style->textColor = caption->getTextColor();
        style->fontSize = caption->getFontSize();
    };
    // The title is looked for only at the front of the list and the trailer only at the back. When
    // another caption stands there, the style saved earlier is kept. With a single caption both
    // tests see the same one, and its role decides.
    if (captions.front()->getRole() == EkTitleCaption)
        save(captions.front(), &m_savedTitleStyle);
    if (captions.back()->getRole() == EkTrailerCaption)
        save(captions.back(), &m_savedTrailerStyle);
}

// Searches from the back and moves just the first trailer caption it meets. The offset is signed:
// shiftTimelineObjects passes a negative one when the track got shorter.
void CEkProjTimeline::shiftThemeTrailerCaption(int64_t offset)
{
    const std::vector<CEkProjTimelineCaption*> captions = timelineCaptions();
    for (auto caption = captions.rbegin(); caption != captions.rend(); ++caption) {
        if ((*caption)->getRole() == EkTrailerCaption) {
            (*caption)->movePosition(offset);
            return;
        }
    }
}

bool CEkProjTimeline::hasThemeTrailerCaption() const
{
    for (const CEkProjTimelineCaption* caption : timelineCaptions())
        if (caption->getRole() == EkTrailerCaption)
            return true;
    return false;
}

// Only stores the texts. Captions already on the timeline keep theirs, and an empty text makes
// addThemeCaption use the package's default.
void CEkProjTimeline::setThemeCaptionTexts(const CEkString& title, const CEkString& trailer)
{
    m_themeTitleText = title;
    m_themeTrailerText = trailer;
}

// Loads the package again on each call. The out parameters are written only when the answer is
// true, so on false they hold what the caller put there.
bool CEkProjTimeline::getThemeCaptionStyle(CEkString* description, CEkString* directory) const
{
    const std::unique_ptr<CEkProjTheme> theme = findThemePackage(m_themePackageId);
    if (!theme || theme->captionStyleDescription().isEmpty())
        return false;
    *description = theme->captionStyleDescription();
    *directory = theme->directory();
    return true;
}

void CEkProjTimeline::getMusicVolumeGain(float* left, float* right) const
{
    // Shared, so readers do not block one another but still get left and right from the same
    // setMusicVolumeGain call.
    std::shared_lock<std::shared_mutex> lock(m_musicLock);
    m_musicGain.get(left, right);
}

void CEkProjTimeline::setMusicVolumeGain(float left, float right)
{
    std::unique_lock<std::shared_mutex> lock(m_musicLock);
    m_musicGain.set(left, right);
}
