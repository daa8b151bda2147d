/*
 * Builds a group of captions on a video track from style files and refits it when the timeline's
 * aspect ratio changes. The constructor and the aspect-ratio handler both pass their sources
 * through loadItemStyleFile, which creates an item's instance on the first load and restyles it on
 * later ones. Both then rebuild the group's description and its scale factor, in that order, once
 * all items are done. Detaching empties the group.
 */
#include "engine/project/captions/EkProjTrackCompoundCaption.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkCaptionPosterTransform.h"
#include "engine/storyboard/EkCountedRef.h"

#include <cstring>

namespace {

// The UTF-8 text of the file up to its first zero byte; false when it
// cannot be opened.
bool readStyleFile(const CEkString& path, CEkString* text)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical("Failed to open caption style file: %s", path.toUtf8().constData());
        return false;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    // The bytes need not end in a zero, so the scan is bounded by their count.
    const char* data = bytes.constData();
    *text = CEkString::fromUtf8(data, int(strnlen(data, size_t(bytes.size()))));
    return true;
}

} // namespace

CEkProjTrackCompoundCaption::CEkProjTrackCompoundCaption(
    CEkProjTrack* track, CEkAppFxInstance* instance, const CEkString& packageId,
    const CEkString& packageDirectory, const CEkString& frameBounding,
    const std::vector<SEkCompoundCaptionItemSource>& sources, IEkProjectContext* context)
    : CEkProjTrackFilter(track, instance, context, EkProjTrackCompoundCaptionType),
      CEkProjCompoundCaption(instance, packageId, packageDirectory, frameBounding)
{
    for (const SEkCompoundCaptionItemSource& source : sources) {
        SEkCompoundCaptionItem item;
        loadItemStyleFile(source, &item);
        // The instance is null when the file could not be read or no instance could be created.
        // Stopping, not skipping, keeps every item at its source's position, which matters because
        // a reload asks the package for styles by item index.
        if (!item.instance)
            break;
        items().push_back(std::move(item));
    }
    rebuildDescription();
    updateScaleFactor();
}

void CEkProjTrackCompoundCaption::loadItemStyleFile(const SEkCompoundCaptionItemSource& source,
                                                    SEkCompoundCaptionItem* item)
{
    // Set before the file is read, so an item whose new file cannot be opened still takes the new
    // order while keeping its old style.
    item->renderOrder = source.renderOrder;
    CEkString text;
    if (!readStyleFile(source.styleFilePath, &text))
        return;
    CEkString description;
    // An existing instance marks a reload. The item's current text goes into the new style, but
    // font and colour carry over only when their modification bits are set; otherwise the new
    // file's own apply.
    if (item->instance) {
        description = EkCaptionDescSetSource(text, item->text);
        if (item->modificationBits & SEkCompoundCaptionItem::FontFamilyBit)
            description = EkCaptionDescSetFontFamily(description, item->layout.fontFamily);
        // The colour comes from the item's previous description, so this must run before
        // storeDescription replaces it.
        if (item->modificationBits & SEkCompoundCaptionItem::TextColorBit)
            description =
                EkCaptionDescSetColor(description, EkCaptionDescGetTextColor(item->description()));
    }
    else {
        description = EkCaptionDescSetSource(text, source.placeholderText);
        item->text = source.placeholderText;
        item->instance = CEkCountedRef<CEkAppFxInstance>(createVideoFxInstance("Storyboard"));
        if (!item->instance)
            return;
        item->instance->setFilterId(source.filterId);
        item->instance->setBooleanVal(EkCaptionParam::IsCaption, true);
        item->instance->setStringVal(EkCaptionParam::ResourceDir, packageDirectory());
        if (compoundInstance())
            compoundInstance()->addLinkedInstance(item->instance.get());
    }
    item->storeDescription(description);
    EkReadCaptionLayoutInfo(description, item->layout);
    bool drawOutline = false;
    SEkColor outlineColor;
    float outlineWidth = 0.0f;
    EkCaptionDescGetOutline(description, &drawOutline, &outlineColor, &outlineWidth);
    if (drawOutline)
        item->outlineMargin = outlineWidth;
    // A compound item has no caption window of its own: a window of zero
    // lengths would apply every "out" effect at the poster time.
    CEkFxArbitraryData* variables = nullptr;
    if (compoundInstance())
        compoundInstance()->getExprVarCtx(&variables);
    // Keeps the variables referenced while the raw pointer is used below. Without a compound
    // instance the pointer is null and the transform is computed without variables.
    const CEkCountedRef<CEkFxArbitraryData> held(variables);
    item->layout.textTransform = EkComputeCaptionPosterTransform(
        description, nullptr, static_cast<const CEkExpressionVarCtx*>(variables));
    layoutItem(item);
}

void CEkProjTrackCompoundCaption::updateScaleFactor()
{
    // While the track or its timeline is missing, the scale factor stays as it was.
    const CEkProjTimeline* timeline = getTrack() ? getTrack()->getTimeline() : nullptr;
    if (timeline)
        CEkProjCompoundCaption::updateScaleFactor(timeline->getVideoResolution());
}

void CEkProjTrackCompoundCaption::onTimelineAspectRatioChanged(uint32_t aspectFlag)
{
    if (!isAttached())
        return;
    const IEkCompoundCaptionAssetPackage* package =
        context()->getCompoundCaptionPackage(getPackageId());
    // Without a usable package the group keeps its present styles.
    if (!package || !package->isUsable())
        return;
    for (int i = 0; i < getCaptionCount(); ++i) {
        SEkCompoundCaptionItem& item = items()[size_t(i)];
        // The placeholder and filter id fill out the source but have no effect here:
        // loadItemStyleFile applies them to new items only, so a loaded item takes just the path
        // and the render order.
        const SEkCompoundCaptionItemSource source{
            package->captionStyleFilePath(i, aspectFlag), package->placeholderText(i),
            package->renderOrder(i), item.instance->getFilterId()};
        loadItemStyleFile(source, &item);
    }
    rebuildDescription();
    updateScaleFactor();
    retime();
}

void CEkProjTrackCompoundCaption::detach(IEkProjectContext* context)
{
    // Must come before clear(), which drops the items' references to the instances whose effects
    // are released here.
    for (SEkCompoundCaptionItem& item : items())
        item.instance->releaseEngineEffects(context);
    items().clear();
    CEkProjTrackFilter::detach(context);
}
