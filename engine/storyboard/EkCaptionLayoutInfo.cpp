/*
 * Turns the text of a caption description into a layout record. The record is reset first, then
 * the storyboard and textTrack start tags are cut out of the text, their wanted attributes are
 * parsed into a map, and the present ones are copied over the defaults. The order of the reads
 * matters, because the frame flag picks the geometry to read, the letter spacing type picks the
 * default spacing, and the outer alignment seeds the inner one. The set of wanted names is built
 * once and shared by later reads in the process.
 */
#include "engine/storyboard/EkCaptionLayoutInfo.h"

#include "engine/io/image/EkFont.h"
#include "engine/io/xml/EkXmlFragment.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <cmath>
#include <mutex>

namespace {

// Names handed to the attribute parser for the textTrack tag. A new read of a track attribute
// further down needs its name here as well, otherwise the parser is never asked for it and the
// field keeps its default.
const char* const kTextTrackAttributes[] = {
    "charAnimation",
    "fontFamily",
    "hasConstraint",
    "useTypographicConstraint",
    "frameBounding",
    "frameCaption",
    "height",
    "posX",
    "posY",
    "alignX",
    "alignY",
    "frameLeft",
    "frameRight",
    "frameBottom",
    "frameTop",
    "textFrameLeft",
    "textFrameRight",
    "textFrameBottom",
    "textFrameTop",
    "bold",
    "weight",
    "italic",
    "underline",
    "letterSpacingType",
    "letterSpacing",
    "lineSpacing",
    "verticalLayout",
    "textAlign",
    "textVertAlign",
    "innerTextAlign",
    "lockTextAlign",
    "posSensitive",
    "paddingFontSizeRatio",
};

// Guards the creation of g_names, which is null until EkCaptionLayoutAttributeNames has run. The
// set is not deleted, so it stays valid for callers that run late in the process.
std::once_flag g_namesOnce;
CEkStringHashSet* g_names = nullptr;

// The attributes of one start tag, with typed reads of present ones.
class TagAttributes {
public:
    explicit TagAttributes(CEkStringHashMap map) : m_map(std::move(map)) {}

    // The returned pointer refers into m_map, so it is good only as long as this object lives.
    // Null means the tag lacks the attribute, which callers use to tell absent from empty.
    const CEkString* find(const char* name) const
    {
        const auto it = m_map.find(CEkString(name));
        return it == m_map.end() ? nullptr : &it->second;
    }
    // Shared rule of the read overloads: an absent attribute leaves the field alone, so the
    // initial values of SEkCaptionLayoutInfo serve as the fallbacks. A present one overwrites the
    // field with whatever the conversion yields.
    void read(const char* name, CEkString& field) const
    {
        if (const CEkString* value = find(name))
            field = *value;
    }
    void read(const char* name, bool& field) const
    {
        if (const CEkString* value = find(name))
            field = EkStringToBool(*value);
    }
    void read(const char* name, float& field) const
    {
        if (const CEkString* value = find(name))
            field = value->toFloat();
    }
    void read(const char* name, int32_t& field) const
    {
        if (const CEkString* value = find(name))
            field = value->toInt();
    }
    // A keyword of the table sets its code; any other text leaves the field.
    void readKeyword(const char* name, const char* const* keywords, const int32_t* codes, int count,
                     int32_t& field) const
    {
        // keywords and codes run in parallel and must both hold count entries. With the
        // textVertAlign tables below, "bottom" matches index 1 and stores code 4.
        const CEkString* value = find(name);
        for (int i = 0; value && i < count; ++i) {
            if (*value == CEkString(keywords[i]))
                field = codes[i];
        }
    }
    void readTextAlign(const char* name, int32_t& field) const
    {
        static const char* const keywords[] = {"left", "center", "right"};
        static const int32_t codes[] = {0, 1, 2};
        readKeyword(name, keywords, codes, 3, field);
    }

private:
    CEkStringHashMap m_map;
};

} // namespace

void EkCaptionLayoutAttributeNames()
{
    // Callers that arrive during the first build wait for it, so nobody sees a half-filled set
    // once this returns.
    std::call_once(g_namesOnce, [] {
        g_names = new CEkStringHashSet;
        for (const char* name : kTextTrackAttributes)
            g_names->insert(CEkString(name));
    });
}

void EkReadCaptionLayoutInfo(const CEkString& description, SEkCaptionLayoutInfo& info)
{
    // Reset everything the description sets; what the project model fills stays.
    CEkStoryboardExpressionPtr expressions[4];
    // Moved aside before the reset and moved back after it, since assigning a fresh record would
    // otherwise drop the expressions the project model supplied.
    for (int i = 0; i < 4; ++i)
        expressions[i] = std::move(info.frameBoundingExpressions[i]);
    const CEkTransform transform = info.textTransform;
    // A record that is used again must not carry values from the previous description, because the
    // reads below skip absent attributes.
    info = SEkCaptionLayoutInfo();
    for (int i = 0; i < 4; ++i)
        info.frameBoundingExpressions[i] = std::move(expressions[i]);
    info.textTransform = transform;

    const CEkString storyboardTag = EkExtractXmlTag(description, CEkString("storyboard"));
    const CEkString textTrackTag = EkExtractXmlTag(description, CEkString("textTrack"));
    // The project model's fields are already back in place here, so leaving early yields plain
    // defaults plus those fields.
    if (storyboardTag.isEmpty() || textTrackTag.isEmpty())
        return;

    const TagAttributes scene(EkParseXmlAttributes(
        storyboardTag, CEkStringHashSet{CEkString("sceneWidth"), CEkString("sceneHeight")}));
    scene.read("sceneWidth", info.sceneWidth);
    scene.read("sceneHeight", info.sceneHeight);

    // Has to come before g_names is dereferenced on the next line.
    EkCaptionLayoutAttributeNames();
    const TagAttributes track(EkParseXmlAttributes(textTrackTag, *g_names));
    track.read("charAnimation", info.charAnimation);
    track.read("fontFamily", info.fontFamily);
    track.read("hasConstraint", info.hasConstraint);
    track.read("useTypographicConstraint", info.useTypographicConstraint);
    track.read("frameBounding", info.frameBounding);
    track.read("frameCaption", info.frameCaption);
    // frameCaption must already be read at this point. A frame caption takes its two boxes and
    // vertical alignment, a free one its anchor point and anchor codes; the group that does not
    // apply stays at its defaults.
    if (info.frameCaption) {
        track.read("frameLeft", info.frame.left);
        track.read("frameRight", info.frame.right);
        track.read("frameBottom", info.frame.bottom);
        track.read("frameTop", info.frame.top);
        track.read("textFrameLeft", info.textFrame.left);
        track.read("textFrameRight", info.textFrame.right);
        track.read("textFrameBottom", info.textFrame.bottom);
        track.read("textFrameTop", info.textFrame.top);
        static const char* const keywords[] = {"top", "bottom", "vcenter"};
        static const int32_t codes[] = {3, 4, 5};
        track.readKeyword("textVertAlign", keywords, codes, 3, info.textVertAlign);
    }
    else {
        track.read("posX", info.posX);
        track.read("posY", info.posY);
        static const char* const xKeywords[] = {"left", "right"};
        static const char* const yKeywords[] = {"bottom", "top"};
        static const int32_t codes[] = {1, 2};
        track.readKeyword("alignX", xKeywords, codes, 2, info.alignX);
        track.readKeyword("alignY", yKeywords, codes, 2, info.alignY);
    }
    // Rounds a positive height to the nearest whole size, halves upwards: 71.5 becomes 72 and 71.4
    // becomes 71. Without a height the default of 72 stays.
    if (const CEkString* height = track.find("height"))
        info.fontSize = std::trunc(height->toFloat() + 0.5f);
    // A numeric weight wins over the bold flag, which is looked at only when no weight is given.
    // Both end up on the toolkit scale, where bold counts as 75 and normal as 50.
    if (const CEkString* weight = track.find("weight"))
        info.weight = EkCssWeightToQtWeight(weight->toInt());
    else if (const CEkString* bold = track.find("bold"))
        info.weight = EkStringToBool(*bold) ? 75 : 50;
    track.read("italic", info.italic);
    track.read("underline", info.underline);
    if (const CEkString* type = track.find("letterSpacingType"))
        info.letterSpacingType = *type == CEkString("absolute") ? 1 : 0;
    // The neutral spacing depends on the type, 100 for a percentage and 0 for an absolute length.
    // It is therefore set after the type is known and before an explicit letterSpacing can replace
    // it.
    info.letterSpacing = info.letterSpacingType == 0 ? 100.0f : 0.0f;
    track.read("letterSpacing", info.letterSpacing);
    track.read("lineSpacing", info.lineSpacing);
    track.read("verticalLayout", info.verticalLayout);
    track.readTextAlign("textAlign", info.textAlign);
    // Lines inside the text block follow the outer alignment unless the track names its own, so
    // this copy has to sit between the two reads.
    info.innerTextAlign = info.textAlign;
    track.readTextAlign("innerTextAlign", info.innerTextAlign);
    track.read("lockTextAlign", info.lockTextAlign);
    track.read("posSensitive", info.posSensitive);
    track.read("paddingFontSizeRatio", info.paddingFontSizeRatio);

    // Taken from the whole description, not from the start tag parsed above. An empty result
    // leaves complexRender unset, and the measuring code then pads by the outline instead.
    const CEkString complexRender = EkCaptionDescExtractComplexRender(description);
    if (!complexRender.isEmpty()) {
        // Done ahead of the parse so that the text conversions are in place when it runs.
        EkInstallStoryboardTextConversions();
        info.complexRender = CEkCountedRef<CEkStoryboardCaptionComplexRender>(
            EkParseComplexRenderFromString(complexRender));
    }
}
