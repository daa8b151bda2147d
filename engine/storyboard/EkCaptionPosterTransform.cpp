/*
 * Finds where a caption's text stands at the poster time by evaluating its description in
 * isolation. The reader is moved onto the storyboard element, the description is parsed from there
 * and instantiated at its own poster time, and the resulting instance tree is searched for the
 * first text track.
 */
#include "engine/storyboard/EkCaptionPosterTransform.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/EkStoryboardParseContext.h"

#include <memory>

namespace {

// Moves the reader onto the first "storyboard" start tag; false without one.
bool findStoryboardElement(CEkXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("storyboard") == reader.name())
            return true;
        // Skips the whole subtree, so a storyboard nested inside another element is not found.
        reader.skipCurrentElement();
    }
    return false;
}

} // namespace

bool EkFindTextTrackTransform(const SEkStoryboardInstanceList& children, CEkTransform& transform)
{
    for (const SEkStoryboardInstanceEntry& child : children) {
        // A group is searched to its end before its next sibling is looked at, and the first text
        // track stops the search at every level.
        if (child.isGroup()) {
            if (EkFindTextTrackTransform(child.group->children, transform))
                return true;
        }
        else if (child.track->textLayout) {
            transform = child.track->transform;
            return true;
        }
    }
    return false;
}

CEkTransform EkComputeCaptionPosterTransform(const CEkString& description,
                                             const SEkStoryboardCaptionWindow* captionWindow,
                                             const CEkExpressionVarCtx* vars)
{
    CEkXmlStreamReader reader(description);
    if (!findStoryboardElement(reader))
        return CEkTransform();
    CEkStoryboardParseContext context;
    // Parsing starts from the storyboard start tag the reader already stands on.
    const std::unique_ptr<SEkStoryboardDescription> parsed(
        EkParseStoryboardDescription(&context, reader, 0));
    SEkStoryboardInstanceList instances;
    parsed->instantiate(double(parsed->posterTime), captionWindow, 1.0f, 1.0, vars, instances);
    // The search result can be ignored, because a failed search leaves this default transform
    // untouched.
    CEkTransform transform;
    EkFindTextTrackTransform(instances, transform);
    return transform;
}
