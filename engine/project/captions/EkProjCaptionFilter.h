#pragma once

#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/captions/EkCaptionPackages.h"
#include "engine/project/captions/EkProjCaption.h"

#include <algorithm>

// A caption laid over a time range as a filter of its owner (a track or the
// timeline): the filter gives the time range and the effect instance, the
// caption part its text and look. The caption part reaches the streaming
// context and the packages through the owning timeline.
template <class Filter>
class TEkProjCaptionFilter : public Filter, public CEkProjCaption {
public:
    template <class Owner>
    TEkProjCaptionFilter(Owner* owner, CEkAppFxInstance* instance, IEkProjectContext* context,
                         int32_t objectType, const CEkString& text, bool modular, bool panoramic,
                         int32_t category)
        : Filter(owner, instance, context, objectType),
          CEkProjCaption(instance, text, modular, panoramic, category)
    {
    }

    void detach(IEkProjectContext* context) override
    {
        forgetInstance();
        Filter::detach(context);
    }
    // The timeline's video size or aspect ratio changed: the caption's own
    // packages are applied again for it.
    void onTimelineAspectRatioChanged(uint32_t) override
    {
        CEkProjTimeline* timeline = owningTimeline();
        if (!timeline)
            return;
        update(timeline->getVideoResolution());
        onTimelineSizeChanged();
    }

    void notifyTimelineChanged() override
    {
        if (CEkProjTimeline* timeline = owningTimeline())
            Filter::notifyTimelineChanged(timeline);
    }
    CEkString registerFontFile(const CEkString& path) override
    {
        return Filter::isAttached() ? Filter::context()->registerFontFile(path) : CEkString();
    }
    CEkString getPackageRootDir() override
    {
        return Filter::isAttached() ? Filter::context()->packageRootDir() : CEkString();
    }
    CEkString getDefaultDescription() override
    {
        if (!Filter::isAttached())
            return {};
        IEkProjectContext* context = Filter::context();
        return isModular() ? context->defaultCaptionContextDescription()
                           : context->defaultCaptionDescription();
    }
    bool loadStyleDescription(const CEkString& styleId, CEkString* description,
                              CEkString* directory, int32_t* styleKind) override
    {
        CEkProjTimeline* timeline = attachedTimeline();
        if (!timeline)
            return false;
        SEkCaptionPackageDescription themeStyle;
        if (EkIsThemeCaptionStyle(styleId))
            timeline->getThemeCaptionStyle(&themeStyle.description, &themeStyle.directory);
        return EkLoadCaptionStyleDescription(Filter::context(), timeline->getAspectRatioFlag(),
                                             styleId, themeStyle, getDefaultDescription(),
                                             description, directory, styleKind);
    }
    bool loadPackageDescription(const CEkString& packageId, int32_t assetType,
                                SEkCaptionPackageDescription* package) override
    {
        CEkProjTimeline* timeline = attachedTimeline();
        return timeline &&
               EkLoadCaptionPackageDescription(Filter::context(), timeline->getAspectRatioFlag(),
                                               packageId, assetType, package);
    }
    int32_t getDurationMs() override
    {
        const int64_t duration = (Filter::getOutPoint() - Filter::getInPoint()) / 1000;
        return int32_t(std::max<int64_t>(duration, 1));
    }

protected:
    ~TEkProjCaptionFilter() override = default;

    // The timeline the caption belongs to; null once it belongs to none.
    virtual CEkProjTimeline* owningTimeline() const = 0;
    // For the owner's constructor: the timeline's resolution, when there is one.
    void copyTimelineResolution()
    {
        if (CEkProjTimeline* timeline = owningTimeline())
            update(timeline->getVideoResolution());
    }

    void onInPointChanged(int64_t) override { adjustAnimationToDuration(); }
    void onOutPointChanged(int64_t) override { adjustAnimationToDuration(); }

private:
    CEkProjTimeline* attachedTimeline() const
    {
        return Filter::isAttached() ? owningTimeline() : nullptr;
    }
};
