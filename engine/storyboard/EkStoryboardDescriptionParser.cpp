// The scene level of storyboard descriptions: the root, tracks, track
// groups and wipe tracks. The parse never fails as a whole: a bad element
// is logged once and skipped with its content, bad values fall back.
#include "engine/storyboard/EkStoryboardDescriptionParser.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

using Attributes = CEkStoryboardAttributes;

bool isElement(const CEkString& name, const char* expected)
{
    return name == CEkLatin1String(expected);
}

// Times are 32-bit; a sum beyond that range stays at its edge.
int32_t saturatedSum(int64_t a, int64_t b)
{
    // The 64-bit parameters make the addition itself wide, so two int32 values cannot overflow
    // before the clamp: 2147483647 plus 1 yields 2147483647 instead of wrapping to a negative
    // time.
    return int32_t(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Builds one effect from the element the reader stands on, with the duration of the enclosing
// track or group passed through to the effect parser. An unknown effect comes back as null, so
// callers must test the pointer before filing it.
std::unique_ptr<SEkStoryboardEffectInfo> parseEffect(CEkStoryboardParseContext* context,
                                                     CEkXmlStreamReader& reader, double duration)
{
    auto effect = std::make_unique<SEkStoryboardEffectInfo>(context->effectTypes.get());
    EkParseStoryboardEffectElement(effect.get(), reader, duration, CEkString(), CEkString());
    if (effect->isUnknownEffect())
        effect.reset();
    return effect;
}

// Consumes the current element with all its content and returns false, so that a refusing caller
// can write "return skip(...)". A null message skips silently. The element is gone afterwards;
// skipping again on the way out would swallow markup that belongs to the parent.
bool skip(CEkXmlStreamReader& reader, const char* message)
{
    if (message)
        ekCritical(message);
    reader.skipCurrentElement();
    return false;
}

// Step 2 of a track: the kind of its source. False (element skipped) when
// the source is refused.
bool readSourceKind(SEkStoryboardTrack* track, CEkXmlStreamReader& reader,
                    const Attributes& attributes, bool wipe)
{
    SEkStoryboardDescription* description = track->description;
    const CEkString& source = track->source;
    // The kind of the track decides before the source string does: a text track never reaches the
    // ":1", ":!1", ":$" or CAF tests, whatever its source says.
    if (track->kind == SEkStoryboardTrack::TextTrack) {
        if (wipe)
            return skip(reader, "Text track is not allowed in wipe storyboard!");
        track->sourceType = SEkStoryboardTrack::Text;
        // The layout exists only for text tracks. The font size in readGeometry and the
        // complexRender branch in parseTrackChildren both rely on it, the former without a null
        // test.
        track->textLayout = std::make_unique<SEkStoryboardTextLayout>();
        EkParseTextTrackLayout(*track->textLayout, reader.attributes());
    }
    else if (source == CEkLatin1String(":1")) {
        if (wipe)
            return skip(reader, "You can't use input video as source in wipe storyboard!");
        track->sourceType = SEkStoryboardTrack::InputVideo;
        track->sourceGroupName = attributes.text("sourceGroupName");
        description->usesInputVideo = true;
    }
    else if (source.startsWith(CEkLatin1String(":!1"))) {
        if (wipe)
            return skip(reader, "You can't use external input video as source in wipe storyboard!");
        track->sourceType = SEkStoryboardTrack::ExternalInputVideo;
    }
    else if (source.startsWith(CEkLatin1String(":$"))) {
        bool ok = false;
        // The number is whatever follows the two characters ":$", so ":$3" gives 3 and ":$x" is
        // refused.
        const int32_t n = source.mid(2).toInt(&ok);
        if (!ok)
            return skip(reader, "Invalid external source!");
        if (wipe)
            return skip(reader, "You can't external image as source in wipe storyboard!");
        track->sourceType = SEkStoryboardTrack::ExternalImage;
        // The track keeps a zero-based index while the description's set keeps the number as
        // written: ":$3" stores externalIndex 2 and inserts 3. Both ":$0" and ":$1" end at index
        // 0.
        track->externalIndex = std::max(0, saturatedSum(n, -1));
        description->externalImageIndices.insert(n);
    }
    else if (EkIsCafSource(source)) {
        track->sourceType = SEkStoryboardTrack::CafSequence;
        track->cafLoopMode = attributes.keyword(
            "cafLoopMode",
            {{"repeatLastFrame", 3}, {"repeat", 1}, {"mirror", 2}, {"none", 0}, {"default", -1}},
            0);
    }
    else {
        track->sourceType = SEkStoryboardTrack::ImageFile;
        // Plain image files go into a set, so an image shared by several tracks is listed once.
        description->imageSources.insert(source);
    }
    return true;
}

// Hands the size back through width and height because readROI needs it later, also for text
// tracks, whose rect is never filled. Negative sizes count as 0. For a text track it must run
// after readSourceKind has created the layout.
void readGeometry(SEkStoryboardTrack* track, const Attributes& attributes, float* width,
                  float* height)
{
    *width = std::max(0.0f, attributes.real("width"));
    *height = std::max(0.0f, attributes.real("height"));
    if (track->kind == SEkStoryboardTrack::TextTrack) {
        // Text has no rectangle of its own here; its height is the font size, rounded to the
        // nearest integer, so 23.6 becomes 24.
        track->textLayout->fontSize = int32_t(*height + 0.5f);
        return;
    }
    const float centerX = attributes.real("centerX");
    const float centerY = attributes.real("centerY");
    // The rectangle is given by its center, and y grows upwards, so top is the larger value:
    // center (10, 20) with size 4 by 6 gives left 8, right 12, bottom 17 and top 23.
    track->rect.left = centerX - *width / 2;
    track->rect.right = track->rect.left + *width;
    track->rect.bottom = centerY - *height / 2;
    track->rect.top = track->rect.bottom + *height;
}

// Sets the clip interval that readROI, readPosterTime and the effect durations are derived from,
// so it has to come before them.
void readTiming(SEkStoryboardTrack* track, const Attributes& attributes, int flags)
{
    track->clipStart = attributes.nonNegative("clipStart");
    // A missing, zero or negative duration becomes 1, which keeps the clip from being empty unless
    // its start already sits at the 32-bit limit.
    const int32_t clipDuration = std::max(1, attributes.integer("clipDuration"));
    track->clipEnd = saturatedSum(track->clipStart, clipDuration);
    SEkStoryboardDescription* description = track->description;
    // The description lasts until the latest clip end met so far: clips ending at 3000 and 2000
    // leave it at 3000.
    description->duration = std::max(description->duration, double(track->clipEnd));
    track->repeat = attributes.boolean("repeat");
    // Repeating and stretching exclude each other. A repeating track ignores its own stretch
    // attribute and also the stretch flag inherited from an enclosing group; otherwise either of
    // the two is enough.
    if (track->repeat)
        track->repeatInterval = attributes.nonNegative("repeatInterval");
    else
        track->stretch = attributes.boolean("stretch") || (flags & EkStoryboardStretchFlag);
}

// Without an area there is nothing to map a region onto, so a zero width or height leaves hasROI
// false even when ROI attributes are present.
void readROI(SEkStoryboardTrack* track, const Attributes& attributes, float width, float height)
{
    if (width == 0.0f || height == 0.0f)
        return;
    SEkStoryboardROI& roi = track->roi;
    if (attributes.has("startROI")) {
        roi.hasROI = true;
        roi.startROI = EkParseStoryboardROI(attributes.text("startROI"));
    }
    if (attributes.has("endROI")) {
        roi.hasROI = true;
        roi.endROI = EkParseStoryboardROI(attributes.text("endROI"));
    }
    else if (attributes.has("startROI")) {
        // A start region alone means a region that stays still, so the end copies it. An end
        // region alone starts from the default, which spans -1 to 1 on both axes.
        roi.endROI = roi.startROI;
    }
    if (roi.hasROI) {
        roi.roiWidth = width;
        roi.roiHeight = height;
        // Taken from the saturated clip end, not from the clipDuration attribute, so it matches
        // the interval the track really has.
        roi.roiDuration = float(int64_t(track->clipEnd) - track->clipStart);
    }
}

// Lets a text track choose the description's poster time. The value 0 doubles as "not chosen yet":
// a text track that yields 0 leaves the choice open for the next one, and the first nonzero result
// stays.
void readPosterTime(SEkStoryboardTrack* track, const Attributes& attributes)
{
    SEkStoryboardDescription* description = track->description;
    if (track->kind != SEkStoryboardTrack::TextTrack || description->posterTime != 0)
        return;
    if (!attributes.has("posterTimeHint")) {
        description->posterTime = track->clipStart;
        return;
    }
    // The hint is relative to the clip start, and a negative one falls back to the start itself.
    const int32_t hinted = std::max(
        track->clipStart, saturatedSum(track->clipStart, attributes.integer("posterTimeHint")));
    // The clip end is exclusive here, so the poster time stops one short of it: start 1000, end
    // 1400 and hint 500 give 1500, which is cut to 1399.
    description->posterTime = std::min(track->clipEnd - 1, hinted);
}

// Applies to image tracks that ask for it; for other tracks the remaining glyph attributes are not
// read and the defaults of the struct stand.
void readGlyphMotion(SEkStoryboardTrack* track, const Attributes& attributes)
{
    if (track->kind != SEkStoryboardTrack::ImageTrack || !attributes.boolean("hasGlyphMotion"))
        return;
    SEkStoryboardGlyphMotion& glyph = track->glyph;
    glyph.hasGlyphMotion = true;
    // Raised on the description too, so that glyph motion can be detected without walking the
    // nested groups.
    track->description->hasGlyphMotion = true;
    attributes.readIf("horAlignToGlyph", glyph.horAlignToGlyph,
                      {{"left", 0}, {"right", 2}, {"center", 1}});
    attributes.readIf("vertAlignToGlyph", glyph.vertAlignToGlyph,
                      {{"bottom", 4}, {"top", 3}, {"center", 5}});
    // The offset, like the height below, is held within 0 to 1000: -5 becomes 0 and 1500 becomes
    // 1000. An absent attribute keeps the default.
    if (attributes.has("offsetToGlyph"))
        glyph.offsetToGlyph = std::clamp(attributes.real("offsetToGlyph"), 0.0f, 1000.0f);
    if (attributes.has("heightMapToGlyph"))
        glyph.heightMapToGlyph = std::clamp(attributes.real("heightMapToGlyph"), 0.0f, 1000.0f);
    attributes.readIf("glyphMotionMode", glyph.glyphMotionMode,
                      {{"none", 0}, {"liner", 1}, {"linerUp", 2}, {"parabolaDown", 3}});
    attributes.readIf("captionRole", glyph.captionRole, {{"in", 1}, {"out", 2}});
    if (attributes.has("frameIntervalPerGlyphInCaf"))
        glyph.frameIntervalPerGlyphInCaf = attributes.integer("frameIntervalPerGlyphInCaf");
}

// The alpha pattern's image files are preloaded with the track's own.
void collectAlphaPatternImages(SEkStoryboardTrack* track)
{
    const auto& patterns = track->effects[SEkStoryboardTrack::AlphaPatterns];
    if (patterns.empty())
        return;
    // Reads just the first alpha pattern of the track. CAF sequences and the input video ":1" are
    // left out because neither is an image file to preload.
    for (const char* name : {"source", "alphaChannelSource"}) {
        const CEkString image = patterns.front()->getStringParamAtStart(CEkString(name), nullptr);
        if (!image.isEmpty() && !EkIsCafSource(image) && image != CEkLatin1String(":1"))
            track->description->imageSources.insert(image);
    }
}

// Walks the child elements after the attributes are complete. The branches must each consume their
// element, since the walk expects the reader to have moved past it; unrecognized children are
// skipped for that reason.
void parseTrackChildren(SEkStoryboardTrack* track, CEkXmlStreamReader& reader,
                        CEkLatin1String endName)
{
    CEkStoryboardParseContext* context = track->description->context;
    // The clip start is never negative and the end is never before it, so the difference fits 32
    // bits. With saturation it can be shorter than declared: start 2147483000 and duration 1000
    // end at 2147483647, leaving 647.
    const int32_t clipDuration = int32_t(int64_t(track->clipEnd) - track->clipStart);
    SEkStoryboardTextLayout* layout = track->textLayout.get();
    EkForEachXmlChild(reader, endName, [&](const CEkString& child) {
        if (isElement(child, "effect")) {
            std::unique_ptr<SEkStoryboardEffectInfo> effect =
                parseEffect(context, reader, clipDuration);
            // addEffect takes the pointer by reference and may refuse the effect; what it leaves
            // behind is freed when this branch ends.
            if (effect)
                track->addEffect(effect);
        }
        else if (isElement(child, "complexRender") && layout && !layout->complexRender) {
            EkInstallStoryboardTextConversions();
            layout->complexRender =
                CEkCountedRef<CEkStoryboardCaptionComplexRender>(EkParseComplexRender(reader));
        }
        else if (isElement(child, "charAnimationDesc")) {
            EkParseCharAnimationDesc(track, reader, clipDuration);
        }
        else {
            reader.skipCurrentElement();
        }
    });
    // Must follow the walk, because the alpha patterns are filed by the effect children.
    collectAlphaPatternImages(track);
}

// A track or text track of the root or a group; kept tracks are appended
// to entries (and text tracks to the description's list).
void parseTrackInto(SEkStoryboardDescription* description, CEkXmlStreamReader& reader, int flags,
                    bool text, std::vector<SEkStoryboardEntry>& entries)
{
    // The track is built on its own and joins the description after a successful parse, so a
    // refused one is freed here without being listed anywhere.
    auto track = std::make_unique<SEkStoryboardTrack>(
        description, text ? SEkStoryboardTrack::TextTrack : SEkStoryboardTrack::ImageTrack);
    if (!EkParseStoryboardTrack(track.get(), reader, flags))
        return;
    // The list holds plain pointers; the entries own the tracks. Moving the unique_ptr below does
    // not move the track itself, so the pointer stays valid for as long as the entry keeps it.
    if (text)
        description->textTracks.push_back(track.get());
    SEkStoryboardEntry entry;
    entry.track = std::move(track);
    entries.push_back(std::move(entry));
}

// Recurses with EkParseStoryboardTrackGroup. The root passes depth 1 and each nested group one
// more, so levels 1 to 64 are parsed and a group at level 65 is skipped with everything inside it.
// This bounds the recursion of the parser as well as that of later walks.
void parseGroupInto(SEkStoryboardDescription* description, CEkXmlStreamReader& reader, int flags,
                    int depth, std::vector<SEkStoryboardEntry>& entries)
{
    if (depth > kEkStoryboardMaxGroupDepth) {
        ekCritical() << "Track groups nest deeper than " << kEkStoryboardMaxGroupDepth
                     << " levels!";
        reader.skipCurrentElement();
        return;
    }
    auto group = std::make_unique<SEkStoryboardTrackGroup>(description);
    if (!EkParseStoryboardTrackGroup(group.get(), reader, flags, depth))
        return;
    SEkStoryboardEntry entry;
    entry.group = std::move(group);
    entries.push_back(std::move(entry));
}

// Shared by both wipe tracks; the caller supplies the flag, the list and the element name that
// tell them apart. The flag is raised before the children are read, so a wipe track without usable
// effects still counts as present and a second one is refused.
void parseWipeTrack(SEkStoryboardDescription* description, CEkXmlStreamReader& reader,
                    bool* present,
                    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>>& transforms,
                    const char* duplicateMessage, CEkLatin1String endName)
{
    if (*present) {
        skip(reader, duplicateMessage);
        return;
    }
    *present = true;
    EkForEachXmlChild(reader, endName, [&](const CEkString& child) {
        if (!isElement(child, "effect")) {
            reader.skipCurrentElement();
            return;
        }
        // A wipe track has no clip interval of its own, so its effects are parsed with a duration
        // of 0.
        std::unique_ptr<SEkStoryboardEffectInfo> effect =
            parseEffect(description->context, reader, 0.0);
        if (!effect)
            return;
        // Effects of other types are logged and freed on return; the list holds nothing but
        // transforms.
        if (EkIsStoryboardTransformEffect(*effect))
            transforms.push_back(std::move(effect));
        else
            ekCritical("You can only add transform effect!");
    });
}

} // namespace

// Returns a new description that the caller owns, never null; a scene without usable content shows
// through isEmpty(). The context is stored as a plain pointer and is not owned. The reader must
// stand on the root element, whose attributes are read first.
SEkStoryboardDescription* EkParseStoryboardDescription(CEkStoryboardParseContext* context,
                                                       CEkXmlStreamReader& reader, int flags)
{
    auto* description = new SEkStoryboardDescription;
    description->context = context;
    EkParseStoryboardRoot(description, reader, flags);
    return description;
}

void EkParseStoryboardRoot(SEkStoryboardDescription* description, CEkXmlStreamReader& reader,
                           int flags)
{
    const Attributes attributes(reader.attributes());
    description->sceneWidth = std::max(0.0, attributes.realDouble("sceneWidth"));
    description->sceneHeight = std::max(0.0, attributes.realDouble("sceneHeight"));
    const float halfWidth = float(description->sceneWidth / 2);
    const float halfHeight = float(description->sceneHeight / 2);
    // The scene is centered on the origin with y upwards: 1920 by 1080 gives left -960, top 540,
    // right 960 and bottom -540.
    description->sceneRect = SEkRect{-halfWidth, halfHeight, halfWidth, -halfHeight};
    // Negative sizes were raised to 0 above, so this also catches them. The content is consumed
    // unparsed and the description stays empty.
    if (description->sceneWidth == 0.0 || description->sceneHeight == 0.0) {
        reader.skipCurrentElement();
        return;
    }
    // stickerCenterX decides for all three values: without it, the other two are not read and stay
    // 0.
    if (attributes.has("stickerCenterX")) {
        description->stickerCenterX = attributes.realDouble("stickerCenterX");
        description->stickerCenterY = attributes.realDouble("stickerCenterY");
        description->stickerPosterTimeHint = attributes.nonNegative("stickerPosterTimeHint");
    }
    // Outside wipe mode the two wipe elements fall through to the final branch and are skipped
    // without a message.
    const bool wipe = flags & EkStoryboardWipeFlag;
    EkForEachXmlChild(reader, CEkLatin1String("storyboard"), [&](const CEkString& child) {
        if (isElement(child, "track") || isElement(child, "textTrack"))
            parseTrackInto(description, reader, flags, isElement(child, "textTrack"),
                           description->entries);
        else if (isElement(child, "trackGroup"))
            parseGroupInto(description, reader, flags, 1, description->entries);
        else if (wipe && isElement(child, "wipeSrcTrack"))
            EkParseWipeSrcTrack(description, reader);
        else if (wipe && isElement(child, "wipeDstTrack"))
            EkParseWipeDstTrack(description, reader);
        else
            reader.skipCurrentElement();
    });
}

// Returns false when the track is to be dropped, and by then its element has been consumed on
// every path. The order of steps matters: the source kind creates the text layout, geometry
// supplies the size for the ROI, and timing supplies the clip for the ROI and poster time.
// Attributes are taken before the children, since reading those moves the reader on.
bool EkParseStoryboardTrack(SEkStoryboardTrack* track, CEkXmlStreamReader& reader, int flags)
{
    const Attributes attributes(reader.attributes());
    const bool text = track->kind == SEkStoryboardTrack::TextTrack;
    const bool wipe = flags & EkStoryboardWipeFlag;
    track->source = attributes.text("source");
    // A text track with an empty source is dropped quietly, while an image track is logged.
    if (track->source.isEmpty())
        return skip(reader, text ? nullptr : "Source is empty!");
    // The element has already been skipped inside readSourceKind when it refuses, hence the plain
    // return.
    if (!readSourceKind(track, reader, attributes, wipe))
        return false;
    float width = 0.0f;
    float height = 0.0f;
    readGeometry(track, attributes, &width, &height);
    readTiming(track, attributes, flags);
    readROI(track, attributes, width, height);
    readPosterTime(track, attributes);
    readGlyphMotion(track, attributes);
    // Mode 4 is "add" in the table of EkParseBlendingMode and 0 is "normal"; an explicit attribute
    // overrides either.
    track->blendingMode = wipe ? 4 : 0;
    if (attributes.has("blendingMode"))
        track->blendingMode =
            EkParseBlendingMode(track->description->context, attributes.text("blendingMode"));
    if (attributes.has("disableAntiAliasing"))
        track->disableAntiAliasing = attributes.boolean("disableAntiAliasing");
    // Presence alone turns this on; the attribute's value is not read.
    if (attributes.has("captionConstraint"))
        track->captionConstraint = true;
    // Checked before the children, so that a rejected track can be skipped as one element without
    // parsing its effects.
    if (!track->isValid())
        return skip(reader, nullptr);
    parseTrackChildren(track, reader, CEkLatin1String(text ? "textTrack" : "track"));
    return true;
}

// Fills the group and returns false when no child was kept, which makes the caller free it; a
// group with effects alone is therefore dropped. Such a group holds no tracks, so dropping it
// cannot leave a stale pointer in the description's textTracks.
bool EkParseStoryboardTrackGroup(SEkStoryboardTrackGroup* group, CEkXmlStreamReader& reader,
                                 int flags, int depth)
{
    const Attributes attributes(reader.attributes());
    SEkStoryboardDescription* description = group->description;
    group->duration = attributes.integer("duration");
    if (attributes.has("disableAntiAliasing"))
        group->disableAntiAliasing = attributes.boolean("disableAntiAliasing");
    const bool stretch = attributes.boolean("stretch");
    // Stretching is inherited downwards by adding the flag for the children. A nested group can
    // switch it on but not off: stretch="false" below a stretching group still stretches.
    const int childFlags = stretch ? flags | EkStoryboardStretchFlag : flags;
    group->stretch = stretch || (flags & EkStoryboardStretchFlag);
    EkForEachXmlChild(reader, CEkLatin1String("trackGroup"), [&](const CEkString& child) {
        if (isElement(child, "track") || isElement(child, "textTrack")) {
            parseTrackInto(description, reader, childFlags, isElement(child, "textTrack"),
                           group->children);
        }
        else if (isElement(child, "trackGroup")) {
            parseGroupInto(description, reader, childFlags, depth + 1, group->children);
        }
        else if (isElement(child, "effect")) {
            // Group effects take the group's own duration attribute, not the extent of its
            // children.
            std::unique_ptr<SEkStoryboardEffectInfo> effect =
                parseEffect(description->context, reader, group->duration);
            if (effect)
                group->addEffect(effect);
        }
        else {
            reader.skipCurrentElement();
        }
    });
    return !group->children.empty();
}

void EkParseWipeSrcTrack(SEkStoryboardDescription* description, CEkXmlStreamReader& reader)
{
    parseWipeTrack(description, reader, &description->hasWipeSource,
                   description->wipeSourceTransforms, "Only one wipe source track is allowed!",
                   CEkLatin1String("wipeSrcTrack"));
}

void EkParseWipeDstTrack(SEkStoryboardDescription* description, CEkXmlStreamReader& reader)
{
    parseWipeTrack(description, reader, &description->hasWipeDestination,
                   description->wipeDestinationTransforms,
                   "Only one wipe destination track is allowed!", CEkLatin1String("wipeDstTrack"));
}

// Looks a mode up by its exact name. The table is built into the context on first use and reused
// for later lookups there, so the context must not be null. An unknown name is logged and falls
// back to 0, "normal".
int32_t EkParseBlendingMode(CEkStoryboardParseContext* context, const CEkString& name)
{
    if (!context->blendingModesBuilt) {
        // The position in this array is the mode number: "normal" is 0, "add" 4, "difference" 18.
        // Inserting or reordering names would change the number of every name behind them,
        // including the 4 used as the wipe default.
        static const char* const kNames[] = {"normal",      "multiply",  "subtract",   "screen",
                                             "add",         "exclusion", "darken",     "burn",
                                             "linearBurn",  "lighten",   "dodge",      "overlay",
                                             "softLight",   "hardLight", "vividLight", "pinLight",
                                             "linearLight", "hardMix",   "difference"};
        for (int32_t mode = 0; mode < int32_t(std::size(kNames)); ++mode)
            context->blendingModes.emplace(CEkString(kNames[mode]), mode);
        context->blendingModesBuilt = true;
    }
    const auto found = context->blendingModes.find(name);
    if (found != context->blendingModes.end())
        return found->second;
    ekCritical() << "Invalid blending mode " << name;
    return 0;
}

// Reads up to four comma-separated numbers and never fails: a missing or unparsable one keeps the
// default of its edge, and values after the fourth are ignored.
SEkRect EkParseStoryboardROI(const CEkString& text)
{
    float edges[4] = {-1.0f, 1.0f, -1.0f, 1.0f}; // left, right, bottom, top
    const std::vector<CEkStringRef> parts = text.splitRef(CEkChar(','), SkipEmptyParts);
    for (size_t i = 0; i < parts.size() && i < 4; ++i) {
        bool ok = false;
        const float value = parts[i].toFloat(&ok);
        if (ok)
            edges[i] = value;
    }
    // Keeps the width from going negative: "0.5,0.2" moves the right edge to 0.5.
    edges[1] = std::max(edges[1], edges[0]);
    // The text lists left, right, bottom, top, but the rectangle takes left, top, right, bottom,
    // so "-0.5,0.5,-0.25,0.75" becomes {-0.5, 0.75, 0.5, -0.25}.
    return SEkRect{edges[0], edges[3], edges[1], edges[2]};
}
