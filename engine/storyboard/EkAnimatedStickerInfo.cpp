/*
 * Reads a sticker's size, position, duration and sound from its XML description, and rewrites
 * descriptions so that box-relative constraints become plain numbers. Constraint text is split
 * into parts, each parsed into an anchor, an operator and an operand, then evaluated against a
 * box. StickerFitter joins these steps to the shared constraint fitter through two overrides, one
 * for lists of four edges and one for single values. It normalises the box once on construction,
 * whereas a direct call to the evaluator uses the box exactly as given.
 */
#include "engine/storyboard/EkAnimatedStickerInfo.h"

#include "engine/io/xml/EkXmlFragment.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkConstraintFitter.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <cmath>
#include <cstring>

namespace {

// Ties a textual prefix to the Anchor value it selects.
struct AnchorName {
    const char* name;
    int32_t anchor;
};

// Tried in this order as prefixes, so "shc" wins over "sh".
const AnchorName kAnchors[] = {
    {"sl", SEkStickerConstraintTerm::Left},
    {"sr", SEkStickerConstraintTerm::Right},
    {"st", SEkStickerConstraintTerm::Top},
    {"sb", SEkStickerConstraintTerm::Bottom},
    {"shc", SEkStickerConstraintTerm::HorizontalCentre},
    {"svc", SEkStickerConstraintTerm::VerticalCentre},
    {"sh", SEkStickerConstraintTerm::Height},
    {"sw", SEkStickerConstraintTerm::Width},
};

// Accepts an anchor alone or an anchor, one operator character and a number. "sw*0.5" gives Width,
// Multiply and 0.5. The anchor is already stored when an unknown operator makes the parse fail, so
// a term is meaningful only after true.
bool parseTerm(const CEkStringRef& part, SEkStickerConstraintTerm& term)
{
    // A bare anchor keeps these values, so "sl" evaluates as left + 0.
    term.op = SEkStickerConstraintTerm::Add;
    term.operand = 0.0f;
    // If "sh" were tried first, the "c" of "shc" would be taken for an operator and the term
    // refused.
    for (const AnchorName& anchor : kAnchors) {
        const int length = int(std::strlen(anchor.name));
        if (!part.startsWith(CEkLatin1String(anchor.name, length)))
            continue;
        term.anchor = anchor.anchor;
        if (part.size() == length)
            return true;
        static const char kOperators[] = "+-*/";
        const char16_t c = part.at(length).unicode();
        // Both guards matter. strchr also finds the terminating zero, so a null character would
        // count as a fifth operator, and narrowing a wide character could fake one: U+012B would
        // become "+".
        const char* op = c < 0x80 && c ? std::strchr(kOperators, char(c)) : nullptr;
        if (!op)
            return false;
        term.op = int32_t(op - kOperators);
        term.operand = float(part.mid(length + 1).toDouble());
        return true;
    }
    return false;
}

class StickerFitter : public CEkConstraintFitter {
public:
    explicit StickerFitter(const SEkRect& box)
        : CEkConstraintFitter("stickerConstraint"), m_box(EkNormalizeConstraintBox(box))
    {
    }

protected:
    bool trackEdges(const CEkStringRef& constraint, float edges[4]) override
    {
        // Parsing goes into local terms first, so a refused constraint leaves edges untouched. The
        // edges follow the order of the terms in the text.
        SEkStickerConstraintTerm terms[4];
        if (!EkParseStickerConstraint(constraint, 4, terms))
            return false;
        for (int i = 0; i < 4; ++i)
            edges[i] = EkEvalStickerConstraintTerm(terms[i], m_box);
        return true;
    }

    // The constraint replaces any "value" the element carried, so that no
    // attribute is written twice.
    void writeConstrainedValue(const CEkXmlStreamAttributes& attributes,
                               const CEkStringRef& constraint, CEkXmlStreamWriter& writer) override
    {
        // A single term is tried first. With a box 200 wide, "sw*0.5" writes a value of 100 in
        // place of both the constraint and any earlier value.
        SEkStickerConstraintTerm term;
        if (EkParseStickerConstraint(constraint, 1, &term)) {
            writeAttributesExcept(attributes, {m_constraintAttribute, "value"}, writer);
            writeNumber(writer, "value", EkEvalStickerConstraintTerm(term, m_box));
            return;
        }
        // Null means there is no constraint, and the attributes are copied unchanged. An empty but
        // non-null constraint goes on to the loop and becomes an empty value.
        if (constraint.isNull()) {
            writeAttributesExcept(attributes, {}, writer);
            return;
        }
        // A term that does not parse stands as the literal value.
        for (const CEkXmlStreamAttribute& attribute : attributes) {
            // The literal takes the constraint's place in the attribute order, and an existing
            // "value" is dropped whether it comes before or after.
            const CEkStringRef name = attribute.qualifiedName();
            if (CEkLatin1String(m_constraintAttribute) == name)
                writer.writeAttribute(CEkString("value"), attribute.value().toString());
            else if (!(CEkLatin1String("value") == name))
                writeAttribute(attribute, writer);
        }
    }

private:
    SEkRect m_box;
};

} // namespace

bool EkReadAnimatedStickerInfo(const CEkString& description, const CEkString& packageFolder,
                               SEkAnimatedStickerInfo& info)
{
    const CEkString storyboardTag = EkExtractXmlTag(description, CEkString("storyboard"));
    // This return comes before info is written, so a failed read leaves the record as the caller
    // set it.
    if (storyboardTag.isEmpty())
        return false;
    const CEkStringHashMap scene = EkParseXmlAttributes(
        storyboardTag, CEkStringHashSet{CEkString("sceneWidth"), CEkString("sceneHeight"),
                                        CEkString("stickerCenterX"), CEkString("stickerCenterY"),
                                        CEkString("stickerWidth"), CEkString("stickerHeight"),
                                        CEkString("stickerDuration")});
    // Pairing names with field addresses lets one loop fill the float fields. The duration is read
    // separately because it is an integer.
    const struct {
        const char* name;
        float* field;
    } floats[] = {
        {"sceneWidth", &info.sceneWidth},         {"sceneHeight", &info.sceneHeight},
        {"stickerCenterX", &info.stickerCenterX}, {"stickerCenterY", &info.stickerCenterY},
        {"stickerWidth", &info.stickerWidth},     {"stickerHeight", &info.stickerHeight},
    };
    for (const auto& f : floats) {
        const auto it = scene.find(CEkString(f.name));
        if (it != scene.end())
            *f.field = it->second.toFloat();
    }
    const auto duration = scene.find(CEkString("stickerDuration"));
    if (duration != scene.end())
        info.stickerDuration = duration->second.toInt();

    const CEkString audioTag = EkExtractXmlTag(description, CEkString("audioTrack"));
    // Sound is optional: without the tag the read still succeeds and the audio fields keep the
    // caller's values.
    if (audioTag.isEmpty())
        return true;
    const CEkStringHashMap audio =
        EkParseXmlAttributes(audioTag, CEkStringHashSet{CEkString("source"), CEkString("repeat")});
    const auto source = audio.find(CEkString("source"));
    if (source != audio.end())
        info.audioSource = source->second;
    // With no source to play, repeat is forced off and its attribute is not looked at.
    if (info.audioSource.isEmpty()) {
        info.audioRepeat = false;
        return true;
    }
    // Folder "pack" and source "a.mp3" give "pack/a.mp3".
    info.audioSource = packageFolder + CEkString("/") + info.audioSource;
    const auto repeat = audio.find(CEkString("repeat"));
    if (repeat != audio.end())
        info.audioRepeat = EkStringToBool(repeat->second);
    return true;
}

// Terms are written straight into the caller's array, which must have room for count of them.
bool EkParseStickerConstraint(const CEkStringRef& text, int count, SEkStickerConstraintTerm* terms)
{
    std::vector<CEkStringRef> parts;
    // The split has to yield exactly count parts, which is what makes the indexing below valid.
    if (!EkSplitConstraintList(text, count, parts))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!parseTerm(parts[size_t(i)], terms[i]))
            return false;
    }
    return true;
}

// The anchor gives a base value and the operator applies the operand to it. For a box from left
// 100 to right 300, "shc+10" gives 200 + 10 = 210 and "sw/4" gives 200 / 4 = 50.
float EkEvalStickerConstraintTerm(const SEkStickerConstraintTerm& term, const SEkRect& box)
{
    float value = 0.0f;
    switch (term.anchor) {
    case SEkStickerConstraintTerm::Left:
        value = box.left;
        break;
    case SEkStickerConstraintTerm::Right:
        value = box.right;
        break;
    case SEkStickerConstraintTerm::Bottom:
        value = box.bottom;
        break;
    case SEkStickerConstraintTerm::Top:
        value = box.top;
        break;
    case SEkStickerConstraintTerm::HorizontalCentre:
        value = (box.left + box.right) / 2.0f;
        break;
    case SEkStickerConstraintTerm::VerticalCentre:
        value = (box.top + box.bottom) / 2.0f;
        break;
    case SEkStickerConstraintTerm::Width:
        // The absolute difference keeps the size positive whichever edge has the larger
        // coordinate, so it also works on a box that was not normalised.
        value = std::fabs(box.right - box.left);
        break;
    case SEkStickerConstraintTerm::Height:
        value = std::fabs(box.top - box.bottom);
        break;
    // An unknown anchor counts as 0 and the operator still applies, while an unknown operator
    // makes the whole result 0.
    default:
        break;
    }
    switch (term.op) {
    case SEkStickerConstraintTerm::Add:
        return value + term.operand;
    case SEkStickerConstraintTerm::Subtract:
        return value - term.operand;
    case SEkStickerConstraintTerm::Multiply:
        return value * term.operand;
    case SEkStickerConstraintTerm::Divide:
        return value / term.operand;
    default:
        return 0.0f;
    }
}

CEkString EkBuildConstrainedStickerDescription(const CEkString& description, const SEkRect& box)
{
    // The fitter carries its own normalised box and lives for this one copy, so nothing is shared
    // between calls.
    StickerFitter fitter(box);
    return fitter.copy(description, false);
}
