// An independent reading of the same files: Qt's QXmlStreamReader builds an
// element tree, and the format's rules applied to that tree must give the
// engine reader's canonical text, line for line.
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

namespace {

// Checks the engine's scene parser by reducing two readings of one XML string to plain-text
// outlines and comparing them. qtTree turns the string into a tree of owned elements and qtOutline
// prints that tree; on the other side EkParseARScene yields a description that engineOutline
// prints. The line formats for effects, events and triggers, with two spaces per nesting level,
// are written once on each side and must stay identical. An attribute that an element lacks reads
// as an empty string, so it prints as nothing.
struct SElement {
    QString name;
    std::map<QString, QString> attributes;
    std::vector<std::unique_ptr<SElement>> children;
    QString operator[](const char* key) const
    {
        const auto found = attributes.find(key);
        return found == attributes.end() ? QString() : found->second;
    }
};

// The first "arscene" element at document level; what malformed XML cuts
// off is missing, as for the engine reader.
std::unique_ptr<SElement> qtTree(const char* xml)
{
    QXmlStreamReader reader(QString::fromUtf8(xml));
    // The stack only borrows: each element is owned by `root` or by its parent's `children`.
    // Growing those vectors moves the owning pointers, not the elements, so these addresses stay
    // valid.
    std::vector<SElement*> open;
    std::unique_ptr<SElement> root;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            auto element = std::make_unique<SElement>();
            element->name = reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                element->attributes[a.qualifiedName().toString()] = a.value().toString();
            // Taken before the move below, which leaves `element` null.
            SElement* raw = element.get();
            if (open.empty()) {
                if (element->name != "arscene")
                    return nullptr;
                root = std::move(element);
            } else {
                open.back()->children.push_back(std::move(element));
            }
            open.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            // Qt reports an end tag only when it matches an open element, so the stack cannot be
            // empty here.
            open.pop_back();
        }
    }
    // A parse error also makes atEnd() true, so what was read up to the error is returned; without
    // any element the result is null.
    return root;
}

// Names and sources only: the fields that show which elements, events and
// triggers each reading kept, and in which order and nesting.
void outline(std::ostringstream& out, const SElement& event, const std::string& indent)
{
    out << indent << "event " << event["type"].toStdString() << "\n";
    for (const auto& child : event.children) {
        // A trigger's own children are not visited, and an element of another name is skipped with
        // its whole subtree.
        if (child->name == "trigger")
            out << indent << "  trigger " << (*child)["type"].toStdString() << "\n";
        else if (child->name == "event")
            outline(out, *child, indent + "  ");
    }
}

std::string qtOutline(const SElement& root)
{
    std::ostringstream out;
    // Only direct children of the root count, so an effect3D nested inside an effect2D prints
    // nothing. Lines come out in document order, whereas engineOutline prints the effects before
    // the events; a fixture may therefore not put an effect after a table that holds events.
    for (const auto& child : root.children) {
        if (child->name == "eventTable") {
            for (const auto& event : child->children)
                if (event->name == "event")
                    outline(out, *event, "");
        } else if (child->name == "effect2D" || child->name == "effect3D" || child->name == "distortion") {
            out << "effect " << (*child)["name"].toStdString() << " " << (*child)["source"].toStdString() << "\n";
        }
    }
    return out.str();
}

// Turns the typed description back into the word used in the XML. One enum value covers both
// directions of an action or gesture, so the flag in the derived type picks the word.
const char* eventName(const CEkARSceneEventDesc& e)
{
    switch (e.type) {
    case EkARSceneEventFaceAction:
        return static_cast<const CEkARSceneFaceActionEventDesc&>(e).increasing ? "actInc" : "actDec";
    case EkARSceneEventGesture:
        return static_cast<const CEkARSceneGestureEventDesc&>(e).on ? "gestureOn" : "gestureOff";
    case EkARSceneEventFaceEmerging:
        return "faceEmerging";
    case EkARSceneEventFaceVanishing:
        return "faceVanishing";
    default:
        return "timer";
    }
}

const char* triggerName(const CEkARSceneTriggerDesc& t)
{
    switch (t.type) {
    case EkARSceneTriggerToggleFx:
        return static_cast<const CEkARSceneToggleFxDesc&>(t).on ? "fxOn" : "fxOff";
    case EkARSceneTriggerToggleEmitter:
        return static_cast<const CEkARSceneToggleEmitterDesc&>(t).on ? "emitterOn" : "emitterOff";
    case EkARSceneTriggerChangeAnimation:
        return "changeAnimation";
    case EkARSceneTriggerPlaySound:
        return "playSound";
    default:
        // This default casts to the music toggle, so a new trigger type needs a case of its own
        // above it.
        return static_cast<const CEkARSceneToggleMusicDesc&>(t).on ? "playMusic" : "stopMusic";
    }
}

void engineOutline(std::ostringstream& out, const CEkARSceneEventDesc& e, const std::string& indent)
{
    out << indent << "event " << eventName(e) << "\n";
    // Triggers are printed before nested events, while outline() keeps document order. The two
    // agree only for fixtures that write an event's triggers ahead of its child events.
    for (const CEkARSceneTriggerDesc* t : e.triggers)
        out << indent << "  trigger " << triggerName(*t) << "\n";
    for (const CEkARSceneEventDesc* child : e.children)
        engineOutline(out, *child, indent + "  ");
}

std::string engineOutline(const CEkARSceneDescription& d)
{
    std::ostringstream out;
    // Effects of other kinds print nothing, just as qtOutline ignores their elements.
    for (const CEkARSceneEffect* e : d.effects) {
        if (e->kind == EkSceneEffect2D)
            out << "effect " << EkARSceneText(e->name) << " "
                << EkARSceneText(static_cast<const CEkARSceneEffect2D*>(e)->source) << "\n";
        else if (e->kind == EkSceneEffect3D)
            out << "effect " << EkARSceneText(e->name) << " "
                << EkARSceneText(static_cast<const CEkARSceneEffect3D*>(e)->source) << "\n";
        else if (e->kind == EkSceneEffectDistortion)
            out << "effect " << EkARSceneText(e->name) << " "
                << EkARSceneText(static_cast<const CEkARSceneEffectDistortion*>(e)->source) << "\n";
    }
    for (const CEkARSceneEventDesc* e : d.events)
        engineOutline(out, *e, "");
    return out.str();
}

// Well-formed fixtures whose elements are all kept: both readings must see
// the same elements, triggers and nesting, whatever the whitespace,
// comments, CDATA and entities around them.
TEST(EkARSceneQtReaderTest, QtsTreeAndTheEngineReaderAgree)
{
    const char* const fixtures[] = {
        "<?xml version=\"1.0\"?>\n<!-- scene --><arscene>\n  <effect2D name=\"a&amp;b\" source=\"x.xml\">"
        "<![CDATA[<effect2D name='no'/>]]><inner><effect3D name=\"deep\" source=\"d\"/></inner></effect2D>\n"
        "  <effect3D name=\"h\" source=\"h&#x2F;m.xml\"/><distortion name=\"w\" source=\"w.xml\">text</distortion>"
        "<eventTable><event type=\"timer\"><trigger type=\"fxOn\" target=\"a\"/><!-- c -->"
        "<event type=\"faceEmerging\"><trigger type=\"playSound\" target=\"s\"><x/></trigger>"
        "<event type=\"gestureOff\" gestureType=\"fist\"/></event></event>"
        "<event type=\"actDec\" actType=\"headYaw\"><trigger type=\"stopMusic\" target=\"m\"/></event>"
        "</eventTable></arscene>",
        "<arscene><eventTable/><effect2D name=\"\" source=\"e\"/></arscene>",
    };
    for (const char* xml : fixtures) {
        const std::unique_ptr<SElement> tree = qtTree(xml);
        ASSERT_TRUE(tree) << xml;
        CEkARSceneDescriptionRegistry registry;
        const std::unique_ptr<CEkARSceneDescription> description(EkParseARScene(registry, xml));
        ASSERT_TRUE(description) << xml;
        // For the first fixture both sides give the effects "a&b x.xml", "h h/m.xml" and "w
        // w.xml", then "event timer" with its fxOn trigger and two nested events, then "event
        // actDec" with stopMusic. In the second, the empty name leaves two spaces: "effect  e".
        EXPECT_EQ(engineOutline(*description), qtOutline(*tree)) << xml;
    }
}

} // namespace
