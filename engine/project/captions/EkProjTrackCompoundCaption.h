#pragma once

#include "engine/project/captions/EkProjCompoundCaption.h"
#include "engine/project/effects/EkProjTrackFilter.h"

// A compound caption on a video track. Every item is drawn by its own
// "Storyboard" instance, linked to the group's own instance so that they
// share its expression variables. Items are loaded at construction and only
// reloaded afterwards, when the timeline's aspect ratio changes; a change of
// the time range re-times them all. Once detached it has no items, and the
// operations answer as for an empty group.
class CEkProjTrackCompoundCaption : public CEkProjTrackFilter, public CEkProjCompoundCaption {
public:
    // Adopts the caller's reference on the compound instance. Loading stops
    // at the first item whose style file cannot be read, so the owner can
    // compare the item count with the package's.
    CEkProjTrackCompoundCaption(CEkProjTrack* track, CEkAppFxInstance* instance,
                                const CEkString& packageId, const CEkString& packageDirectory,
                                const CEkString& frameBounding,
                                const std::vector<SEkCompoundCaptionItemSource>& sources,
                                IEkProjectContext* context);

    // Releases the items' engine effects and the items, then detaches.
    void detach(IEkProjectContext* context) override;
    // Reloads the items from the package's style files for the new aspect
    // ratio, keeping their texts and the fonts and colours the user chose.
    void onTimelineAspectRatioChanged(uint32_t aspectFlag) override;

    // Reads the item's style file: a new item gets its instance, a loaded
    // one its new style.
    void loadItemStyleFile(const SEkCompoundCaptionItemSource& source,
                           SEkCompoundCaptionItem* item);
    void updateScaleFactor();

protected:
    ~CEkProjTrackCompoundCaption() override = default;
    void onInPointChanged(int64_t) override { retime(); }
    void onOutPointChanged(int64_t) override { retime(); }

private:
    void retime() { setDuration(getOutPoint() - getInPoint()); }
};
