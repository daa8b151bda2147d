/*
 * Rewrites a description during a copy so that constraint attributes become concrete geometry.
 * Tracks with usable edges get a computed centre and size, and keys and params inside a
 * constrained transform effect have their values replaced. The start and end callbacks share flags
 * that tell whether the copy is currently inside such an effect, so elements must arrive in
 * document order.
 */
#include "engine/storyboard/EkConstraintFitter.h"

#include "engine/core/geometry/EkRect.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

void CEkConstraintFitter::startElement(const CEkStringRef& name,
                                       const CEkXmlStreamAttributes& attributes,
                                       CEkXmlStreamWriter& writer)
{
    if (CEkLatin1String("key") == name || CEkLatin1String("param") == name) {
        if (m_insideTransform && m_constrained) {
            writeConstrainedValue(attributes,
                                  attributes.value(CEkLatin1String(m_constraintAttribute)), writer);
            return;
        }
    }
    else if (CEkLatin1String("track") == name) {
        float edges[4];
        // The edges come as left, right, bottom, top. For -200, 100, -50 and 50 the track gets
        // centre (-50, 0), width 300 and height 100. The old four attributes are left out first so
        // that none is written twice. When no edges result, the track is copied unchanged.
        if (trackEdges(attributes.value(CEkLatin1String(m_constraintAttribute)), edges)) {
            writeAttributesExcept(attributes, {"centerX", "centerY", "width", "height"}, writer);
            writeNumber(writer, "centerX", (double(edges[0]) + edges[1]) / 2.0);
            writeNumber(writer, "centerY", (double(edges[2]) + edges[3]) / 2.0);
            writeNumber(writer, "width", double(edges[1]) - edges[0]);
            writeNumber(writer, "height", double(edges[3]) - edges[2]);
            return;
        }
    }
    else if (CEkLatin1String("effect") == name &&
             CEkLatin1String("transform") == attributes.value(CEkLatin1String("name"))) {
        // Set before the children arrive, since their key and param elements are judged by these
        // flags.
        m_insideTransform = true;
        if (EkStringRefToBool(attributes.value(CEkLatin1String("hasConstraint"))))
            m_constrained = true;
    }
    writeAttributesExcept(attributes, {}, writer);
}

void CEkConstraintFitter::endElement(const CEkStringRef& name)
{
    if (CEkLatin1String("effect") == name)
        m_insideTransform = false;
}

// Guarantees at least one unit in each direction while left and bottom stay put. An inverted box
// with left 10 and right 4 ends up with right 11.
SEkRect EkNormalizeConstraintBox(const SEkRect& box)
{
    SEkRect normalized = box;
    if (normalized.right < normalized.left + 1.0f)
        normalized.right = normalized.left + 1.0f;
    if (normalized.top < normalized.bottom + 1.0f)
        normalized.top = normalized.bottom + 1.0f;
    return normalized;
}

bool EkSplitConstraintList(const CEkStringRef& text, int count, std::vector<CEkStringRef>& parts)
{
    // Rejected before the split, because splitting empty text would yield one empty part and pass
    // for a count of 1.
    if (text.isEmpty())
        return false;
    // The parts refer into the text they were split from, so its string must outlive them. They
    // are filled in even when the count does not match, so callers should rely on them only after
    // a true result.
    parts = text.split(CEkChar(u':'));
    return int(parts.size()) == count;
}
