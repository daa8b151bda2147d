/*
 * Parses small effect snippets and checks what the effect then answers: parameter values at given
 * times, messages for bad input, variables, equivalence and clearing. A snippet goes through the
 * fixture's parse(), which reads it with the real XML reader and also checks where the reader
 * stops. The values then come from static params, expressions or animation keys, with the
 * registry's defaults behind them. Each test has its own fixture and so its own registry, and the
 * effects are built on its address, so they must not outlive the test.
 */
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Effects parsed from snippets against a 2D registry of their own.
class EkStoryboardEffectInfoTest : public ::testing::Test {
protected:
    // The first element of the snippet read as an effect; the reader is
    // checked to stand after the element's end tag.
    std::unique_ptr<SEkStoryboardEffectInfo> parse(const std::string& xml, double duration = 0.0)
    {
        // The address of the fixture's registry is handed over here, so the effect takes its type
        // and parameter definitions from it.
        auto effect = std::make_unique<SEkStoryboardEffectInfo>(&m_registry);
        // The wrapper gives the snippet a following sibling. A parser that stopped early inside
        // the effect, or ran on past its end tag, would not find <after/> as the next start
        // element.
        const CEkString document(("<r>" + xml + "<after/></r>").c_str());
        CEkXmlStreamReader reader(document);
        nextStart(reader); // <r>
        nextStart(reader);
        // The duration matters for the interval wrap modes, whose held part depends on how long
        // the effect lasts. Tests that don't use them leave it at 0.
        EkParseStoryboardEffectElement(effect.get(), reader, duration, CEkString(), CEkString());
        nextStart(reader);
        EXPECT_EQ(EkUtf8(reader.name().toString()), "after") << xml;
        return effect;
    }

    static void nextStart(CEkXmlStreamReader& reader)
    {
        // Ends at the next start element or at the end of the document, so a broken snippet can't
        // make it loop forever.
        while (!reader.atEnd() && reader.readNext() != CEkXmlStreamReader::StartElement) {
        }
    }

    SEkStoryboardEffectDescRegistry m_registry{false};
};

// An animation of "transX" of "transform" over the given keys.
std::string animated(const std::string& keys, const std::string& animationAttributes = "")
{
    // Both arguments are inserted as they are, so keys must be complete elements and attributes
    // must use single quotes.
    return "<effect name='transform'><animation paramName='transX' " + animationAttributes + ">" +
           keys + "</animation></effect>";
}

// A straight ramp from 0 to 1 over 1000, so the expected value is simply the key time reached,
// divided by 1000.
const std::string kLine = "<key time='0' value='0'/><key time='1000' value='1'/>";

// The three numbers that end a row are the time asked for, the value expected and the duration
// given to the parser, in that order.
struct SFloatCase {
    const char* title;
    std::string xml;
    const char* param;
    double time;
    double expected;
    double duration;
};

} // namespace

TEST_F(EkStoryboardEffectInfoTest, FloatParametersAtTimes)
{
    // Rises from 0 to 1 by time 500, stays at 1 until 501 and falls back to 0 at 1001. The flat
    // piece of length 1 is what the interval mode repeats.
    const std::string interval =
        "<key time='0' value='0'/><key time='500' value='1'/><key time='501' value='1'/>"
        "<key time='1001' value='0'/>";
    // With the end offset of -500, the repeated interval ends at 1001 - 500 = 501 and starts 1
    // before that, at 500. For a duration of 5000 the last 500 are kept for the tail, so the value
    // holds at 1 until 4500. Time 4750 then maps to key time 751, halfway down, giving 0.5, and
    // 5000 maps to 1001, giving 0. With a duration of 1001 there is no room to hold, so 750 is
    // read straight from the keys: 1 - 249 / 500 = 0.502.
    const std::string intervalHold =
        "wrapMode='intervalRepeat' intervalLength='1' intervalEndOffset='-500'";
    // The handles sit at one and two thirds of the segment, on the line between the keys. The
    // curve is then the straight line itself, and time 250 must give 0.25.
    const std::string bezierLine =
        "<key time='0' value='0' curveMode='Bezier' forwardTime='333.333333' "
        "forwardValue='0.333333'/><key time='1000' value='1' curveMode='Bezier' "
        "backwardTime='666.666667' backwardValue='0.666667'/>";
    // On the ramp, 1250 repeats as 250 and gives 0.25, or mirrors to 750 and gives 0.75. With an
    // interval of 200 the repeated piece runs from 800 to 1000; 1100 lies 100 into it, and going
    // forwards from 800 or backwards from 1000 both lead to 900, so both rows expect 0.9. Among
    // the remaining rows, key values are clamped to the parameter's range while static values and
    // expressions are not, and a result that is NaN or infinite gives the default.
    const SFloatCase cases[] = {
        {"linear inside", animated(kLine), "transX", 250, 0.25, 0},
        {"linear before", animated(kLine), "transX", -10, 0, 0},
        {"linear after", animated(kLine), "transX", 5000, 1, 0},
        {"first key at a time wins",
         animated("<key time='0' value='0'/><key time='500' value='0.2'/>"
                  "<key time='500' value='0.9'/><key time='1000' value='1'/>"),
         "transX", 500, 0.2, 0},
        {"key clamped to the range",
         "<effect name='transform'><animation paramName='opacity'><key time='0' value='2'/>"
         "</animation></effect>",
         "opacity", 0, 1, 0},
        {"eased segment",
         animated("<key time='0' value='0' curveMode='outQuad'/><key time='1000' value='1'/>"),
         "transX", 500, double(0.75f), 0},
        {"Bezier keys on a line", animated(bezierLine), "transX", 250, 0.25, 0},
        {"lone Bezier key is linear",
         animated("<key time='0' value='0'/><key time='500' value='0.5' curveMode='Bezier' "
                  "forwardTime='900' forwardValue='9'/><key time='1000' value='1'/>"),
         "transX", 750, 0.75, 0},
        {"repeat", animated(kLine, "wrapMode='repeat'"), "transX", 1250, 0.25, 0},
        {"mirrored repeat", animated(kLine, "wrapMode='mirroredRepeat'"), "transX", 1250, 0.75, 0},
        {"interval held", animated(interval, intervalHold), "transX", 2500.5, 1, 5000},
        {"interval end of hold", animated(interval, intervalHold), "transX", 4500, 1, 5000},
        {"interval tail", animated(interval, intervalHold), "transX", 4750, 0.5, 5000},
        {"interval tail end", animated(interval, intervalHold), "transX", 5000, 0, 5000},
        {"interval not fitting the duration", animated(interval, intervalHold), "transX", 750,
         0.502, 1001},
        {"negative length and positive offset mean none",
         animated(kLine, "wrapMode='intervalRepeat' intervalLength='-3' intervalEndOffset='300'"),
         "transX", 1250, 1, 5000},
        {"positive offset treated as 0",
         animated(kLine, "wrapMode='intervalRepeat' intervalLength='200' intervalEndOffset='300'"),
         "transX", 1100, 0.9, 5000},
        {"interval mirrored",
         animated(kLine, "wrapMode='intervalMirroredRepeat' intervalLength='200'"), "transX", 1100,
         0.9, 5000},
        {"key expression that does not compile is left out",
         animated("<key time='0' value='0'/><key time='500' value='expr:min('/>"
                  "<key time='1000' value='1'/>"),
         "transX", 500, 0.5, 0},
        {"key expression",
         animated("<key time='0' value='expr:TIME / 100'/><key time='1000' value='1'/>"), "transX",
         0, 0, 0},
        {"static value", "<effect name='transform'><param name='transX' value='12.5'/></effect>",
         "transX", 0, 12.5, 0},
        {"first param wins",
         "<effect name='transform'><param name='transX' value='1'/>"
         "<param name='transX' value='2'/></effect>",
         "transX", 0, 1, 0},
        {"static value not clamped",
         "<effect name='transform'><param name='opacity' value='7'/></effect>", "opacity", 0, 7, 0},
        {"default", "<effect name='transform'/>", "scaleY", 0, 1, 0},
        {"expression not clamped",
         "<effect name='transform'><param name='opacity' value='expr:2 + 3'/></effect>", "opacity",
         0, 5, 0},
        {"expression with time",
         "<effect name='transform'><param name='transX' value='expr:TIME * 2'/></effect>", "transX",
         21, 42, 0},
        {"NaN expression gives the default",
         "<effect name='transform'><param name='opacity' value='expr:log(-1)'/></effect>",
         "opacity", 0, 1, 0},
        {"infinite expression gives the default",
         "<effect name='transform'><param name='scaleX' value='expr:exp(1000)'/></effect>",
         "scaleX", 0, 1, 0},
        {"NaN key gives the default",
         "<effect name='transform'><animation paramName='opacity'>"
         "<key time='0' value='expr:sqrt(-1)'/><key time='1000' value='0'/></animation></effect>",
         "opacity", 0, 1, 0},
        {"later animation replaces an earlier one",
         "<effect name='transform'><animation paramName='transX'><key time='0' value='5'/>"
         "</animation><animation paramName='transX'><key time='0' value='6'/></animation></effect>",
         "transX", 0, 6, 0},
        {"animation without keys is dropped",
         "<effect name='transform'><param name='transX' value='3'/>"
         "<animation paramName='transX'></animation></effect>",
         "transX", 0, 3, 0},
    };
    for (const SFloatCase& c : cases) {
        SCOPED_TRACE(c.title);
        auto effect = parse(c.xml, c.duration);
        // The tolerance absorbs the rounding of the decimal Bezier handles and of eased segments,
        // which are computed in single precision.
        EXPECT_NEAR(effect->getFloatParam(CEkString(c.param), c.time, nullptr), c.expected, 1e-6);
    }
}

// Easing results pass through float. The exact comparison pins that, since a change to double
// would alter the last digits of every eased value.
TEST_F(EkStoryboardEffectInfoTest, EasedSegmentsRoundToSinglePrecision)
{
    auto effect = parse(animated("<key time='0' value='0' curveMode='outQuad'/>"
                                 "<key time='3000' value='1'/>"));
    const double value = effect->getFloatParam(CEkString("transX"), 1000, nullptr);
    EXPECT_EQ(value, double(float(value)));
    // outQuad is 1 - (1 - t)². Time 1000 of 3000 gives t = 1/3 and a value of 5/9, about 0.5556.
    EXPECT_NEAR(value, 1.0 - (2.0 / 3.0) * (2.0 / 3.0), 1e-6);
}

// Clamping happens when the keys are read, so the stored keys already hold the limited values: 2
// becomes 1 and -5 becomes 0.
TEST_F(EkStoryboardEffectInfoTest, KeyValuesClampedToTheRange)
{
    auto effect = parse("<effect name='pageCurl'><animation paramName='progress'>"
                        "<key time='0' value='2'/><key time='100' value='-5'/>"
                        "<key time='100' value='0.5'/></animation></effect>");
    const SEkStoryboardParamAnimation& animation = *effect->animations.at(CEkString("progress"));
    // Keys are stored by time and the first one at a time stays, so the 0.5 at 100 is dropped and
    // two keys remain.
    ASSERT_EQ(animation.floatKeys.size(), 2u);
    EXPECT_EQ(animation.floatKeys.at(0).value, 1);
    EXPECT_EQ(animation.floatKeys.at(100).value, 0);
}

TEST_F(EkStoryboardEffectInfoTest, StringParameters)
{
    auto animatedText = parse("<effect name='edge'><animation paramName='type'>"
                              "<key time='0' value='a'/><key time='1000' value='b'/>"
                              "</animation></effect>");
    // Up to and including its own time, the first key supplies the text.
    for (double time : {-5.0, 0.0})
        EXPECT_EQ(EkUtf8(animatedText->getStringParam(CEkString("type"), time, nullptr)), "a");
    // Text is not interpolated. The key at or after the requested time is used, so "b" applies
    // from just after 0 and stays on past the last key.
    for (double time : {1.0, 999.0, 1000.0, 4000.0})
        EXPECT_EQ(EkUtf8(animatedText->getStringParam(CEkString("type"), time, nullptr)), "b");

    struct SCase {
        const char* value;
        const char* expected;
    };
    // A numeric result is turned into short decimal text: 0.1 + 0.2 gives "0.3" and not the digits
    // of the nearest double. Text without the "expr:" prefix is returned as written, and an empty
    // value stays empty instead of giving the default.
    for (const SCase& c : {SCase{"expr:1 + 2", "3"}, SCase{"expr:0.1 + 0.2", "0.3"},
                           SCase{"Laplace", "Laplace"}, SCase{"", ""}}) {
        auto effect = parse(std::string("<effect name='edge'><param name='type' value='") +
                            c.value + "'/></effect>");
        EXPECT_EQ(EkUtf8(effect->getStringParamAtStart(CEkString("type"), nullptr)), c.expected)
            << c.value;
    }
    auto defaults = parse("<effect name='edge'/>");
    // With neither a param nor an animation, the default from the type's definition is returned.
    EXPECT_EQ(EkUtf8(defaults->getStringParam(CEkString("type"), 0, nullptr)), "Sobel");

    // A text result is handed out unchanged.
    auto variable = parse("<effect name='edge'><param name='type' value='expr:label'/></effect>");
    // The context is created with new and given up through release() once the last getter has used
    // it.
    auto* vars = new CEkExpressionVarCtx;
    vars->variables()[CEkString("label")] = CEkVariant(CEkString("Prewitt"));
    EXPECT_EQ(EkUtf8(variable->getStringParam(CEkString("type"), 0, vars)), "Prewitt");
    vars->release();
}

TEST_F(EkStoryboardEffectInfoTest, BooleanAndColourParameters)
{
    auto effect = parse("<effect name='edge'><param name='keepRGB' value='yes'/>"
                        "<param name='color' value='0.5,,0.25'/></effect>");
    // "yes" counts as true, and a boolean that is not mentioned keeps its default.
    EXPECT_TRUE(effect->getBooleanParam(CEkString("keepRGB")));
    EXPECT_FALSE(effect->getBooleanParam(CEkString("smoothEdge")));
    const SEkColor color = effect->getColorParam(CEkString("color"));
    // Empty pieces between commas are skipped, so "0.5,,0.25" fills red and green, not red and
    // blue. Alpha has no piece left and is 0.
    EXPECT_EQ(color.red, 0.5f);
    EXPECT_EQ(color.green, 0.25f);
    EXPECT_EQ(color.alpha, 0.0f);
    auto defaults = parse("<effect name='lineColor'/>");
    // Without a param the colour comes from the definition, where alpha is 1. The 0 above
    // therefore comes from the incomplete value and not from a general default.
    EXPECT_EQ(defaults->getColorParam(CEkString("color")).alpha, 1.0f);
    EXPECT_FALSE(defaults->getBooleanParam(CEkString("transparentBackground")));
}

// A getter of the wrong type, or a float getter with an unknown name, logs a message and returns a
// neutral value: 0, false, a colour with alpha 0 or an empty string. The parameter's own default
// is not used in that case.
TEST_F(EkStoryboardEffectInfoTest, GetterMessagesAndFallbacks)
{
    auto effect = parse("<effect name='edge'/>");
    struct SCase {
        const char* message;
        // The getter runs inside a callable so that it is executed only after the log capture of
        // its own row exists.
        std::function<bool()> fallback;
    };
    const CEkString strength("strength");
    const SCase cases[] = {
        {"Parameter keepRGB type is not float!",
         [&] { return effect->getFloatParam(CEkString("keepRGB"), 0, nullptr) == 0; }},
        {"Invalid parameter name nope",
         [&] { return effect->getFloatParam(CEkString("nope"), 0, nullptr) == 0; }},
        {"Parameter strength type is not boolean!",
         [&] { return !effect->getBooleanParam(strength); }},
        {"Parameter strength type is not SEkColor!",
         [&] { return effect->getColorParam(strength).alpha == 0; }},
        {"Parameter strength type is not string!",
         [&] { return effect->getStringParam(strength, 0, nullptr).isEmpty(); }},
    };
    for (const SCase& c : cases) {
        EkLogCapture log;
        EXPECT_TRUE(c.fallback()) << c.message;
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }

    // An effect whose name is not in the registry is still a usable object. Its getters return the
    // same neutral values but log nothing, since the bad name was already reported while parsing.
    auto unknown = parse("<effect name='nope'/>");
    EXPECT_TRUE(unknown->isUnknownEffect());
    EXPECT_TRUE(unknown->getEffectName().isEmpty());
    // Created after the parse, so the message about the invalid name doesn't count against the
    // check for silence.
    EkLogCapture log;
    EXPECT_EQ(unknown->getFloatParam(strength, 0, nullptr), 0);
    EXPECT_FALSE(unknown->getBooleanParam(strength));
    EXPECT_TRUE(unknown->getStringParam(strength, 0, nullptr).isEmpty());
    EXPECT_EQ(unknown->getColorParam(strength).red, 0);
    EXPECT_TRUE(log.messages().empty()) << log.text();
}

// One bad element costs only itself. Each row must log its message and leave no static value or
// expression behind, and the parser must still finish after the effect's end tag, which parse()
// checks.
TEST_F(EkStoryboardEffectInfoTest, BadElementsAreLoggedAndSkipped)
{
    struct SCase {
        std::string xml;
        const char* message;
    };
    const SCase cases[] = {
        {"<effect/>", "name is empty!"},
        {"<effect name='nope'><param name='x' value='1'/></effect>", "Invalid effect name nope"},
        {"<effect name='transform'><param value='1'/></effect>", "name attribute is missing!"},
        {"<effect name='transform'><param name='transX'/></effect>", "value attribute is missing!"},
        {"<effect name='transform'><param name='nope' value='1'/></effect>",
         "Invalid param name nope"},
        {"<effect name='transform'><param name='transX' value='expr:1 +'/></effect>",
         "Invalid expression: 1 +"},
        {"<effect name='transform'><animation><key time='0' value='1'/></animation></effect>",
         "paramName is empty!"},
        {"<effect name='transform'><animation paramName='nope'/></effect>",
         "Invalid paramName nope"},
        {"<effect name='edge'><animation paramName='keepRGB'><key time='0' value='1'/>"
         "</animation></effect>",
         "paramName keepRGB is not of type float or string!"},
        {animated("<key value='1'/>"), "time attribute is missing!"},
        {animated("<key time='' value='1'/>"), "time attribute is missing!"},
        {"<effect name='edge'><animation paramName='type'><key value='a'/></animation></effect>",
         "time attribute is missing!"},
        {animated("<key time='0' value='1' curveMode='wobble'/>"), "Invalid curve mode wobble"},
    };
    for (const SCase& c : cases) {
        // The capture has to exist before the parse, since that is where the messages are written.
        EkLogCapture log;
        auto effect = parse(c.xml);
        EXPECT_TRUE(log.contains(c.message)) << c.xml << "\n" << log.text();
        EXPECT_TRUE(effect->staticValues.empty() && effect->expressions.empty()) << c.xml;
        // An unknown curve mode loses only the mode: the key stays and gives 1. In the other rows
        // nothing usable remains for transX, so the result is 0. The message is compared as
        // std::string because comparing two char pointers would compare addresses.
        EXPECT_EQ(effect->getFloatParam(CEkString("transX"), 0, nullptr),
                  c.message == std::string("Invalid curve mode wobble") ? 1 : 0)
            << c.xml;
    }
    // The elements after a bad one are still read.
    auto effect = parse("<effect name='transform'><param name='nope' value='1'/><unknown><param "
                        "name='transX' value='9'/></unknown><param name='transY' value='4'/>"
                        "</effect>");
    // transY follows both a bad param and an unknown element and still arrives. The 9 inside
    // <unknown> is skipped with its parent instead of being taken as a param of the effect.
    EXPECT_EQ(effect->getFloatParam(CEkString("transY"), 0, nullptr), 4);
    EXPECT_EQ(effect->getFloatParam(CEkString("transX"), 0, nullptr), 0);
}

TEST_F(EkStoryboardEffectInfoTest, CaptionRoles)
{
    struct SCase {
        const char* attribute;
        int32_t role;
    };
    // The role is matched with case, so "In" counts the same as a missing attribute, 0.
    for (const SCase& c : {SCase{"captionRole='in'", 1}, SCase{"captionRole='out'", 2},
                           SCase{"captionRole='In'", 0}, SCase{"", 0}}) {
        auto effect = parse(std::string("<effect name='transform' ") + c.attribute + "/>");
        EXPECT_EQ(effect->captionRole, c.role) << c.attribute;
    }
}

TEST_F(EkStoryboardEffectInfoTest, VariablesOfExpressions)
{
    auto effect = parse("<effect name='transform'>"
                        "<param name='transX' value='expr:speed * 3'/>"
                        "<param name='transY' value='expr:TIMELINE_AR'/></effect>");
    // Set while parsing, before anything is evaluated.
    EXPECT_TRUE(effect->hasExpressions);
    auto* vars = new CEkExpressionVarCtx;
    vars->variables()[CEkString("speed")] = CEkVariant(2.0);
    EXPECT_EQ(effect->getFloatParam(CEkString("transX"), 0, vars), 6);
    // The variable comes from the context passed to this call and is not remembered from the call
    // before, so without a context the result is 0.
    EXPECT_EQ(effect->getFloatParam(CEkString("transX"), 0, nullptr), 0);
    vars->release();

    EkLogCapture log;
    EkExprSetBuiltinVariable(effect.get(), -1, CEkVariant(3.0));
    // A number that names no built-in variable is refused with a message.
    EXPECT_TRUE(log.contains("can't set an unknown type build-in var."));
    // Built-in variables are stored with the effect, so the expression finds this one although the
    // getter is given no context.
    EkExprSetBuiltinVariable(effect.get(), EkExprVarTimelineAspectRatio, CEkVariant(1.75));
    EXPECT_EQ(effect->getFloatParam(CEkString("transY"), 0, nullptr), 1.75);

    // Type -1 marks a variable that was never set, so asking for one is allowed and needs no check
    // beforehand.
    EXPECT_EQ(effect->getInstanceVariable(CEkString("glyph")).type(), -1);
    effect->setInstanceVariable(CEkString("glyph"), CEkVariant(1.0));
    effect->setInstanceVariable(CEkString("glyph"), CEkVariant(2.0));
    // Setting a name again replaces its value: the second call leaves 2, not the first 1.
    EXPECT_EQ(effect->getInstanceVariable(CEkString("glyph")).toDouble(), 2.0);
}

// Two effects are compared, each at its own time. They must have the same type, and a param,
// expression or animation present in only one of them makes them differ, whichever side is asked.
TEST_F(EkStoryboardEffectInfoTest, EquivalenceComparesBothWays)
{
    // The animation ramps opacity from 0 to 1, so it is 0.25 at time 250 and 0.5 at 500. The same
    // effect is thus equivalent to itself at equal times but not at 250 against 500.
    const std::string base = "<param name='transX' value='1'/>"
                             "<animation paramName='opacity'><key time='0' value='0'/>"
                             "<key time='1000' value='1'/></animation>";
    auto wrap = [](const std::string& body) {
        return "<effect name='transform'>" + body + "</effect>";
    };
    auto a = parse(wrap(base));
    struct SCase {
        const char* title;
        std::string other;
        double timeB;
        bool equivalent;
    };
    const SCase cases[] = {
        {"same", wrap(base), 250, true},
        {"animated value differs", wrap(base), 500, false},
        {"extra static value", wrap(base + "<param name='transY' value='2'/>"), 250, false},
        {"static value differs",
         wrap("<param name='transX' value='2'/><animation paramName='opacity'>"
              "<key time='0' value='0'/><key time='1000' value='1'/></animation>"),
         250, false},
        {"extra expression", wrap(base + "<param name='scaleX' value='expr:2'/>"), 250, false},
        {"extra animation",
         wrap(base + "<animation paramName='scaleX'><key time='0' value='1'/></animation>"), 250,
         false},
        {"other type", "<effect name='fastBlur'/>", 250, false},
    };
    for (const SCase& c : cases) {
        auto b = parse(c.other);
        EXPECT_EQ(a->isEquivalentAt(250, b.get(), c.timeB, nullptr), c.equivalent) << c.title;
        // The times are swapped together with the effects. Without this direction, a comparison
        // that only walked its own entries would miss the extra ones on the other side.
        EXPECT_EQ(b->isEquivalentAt(c.timeB, a.get(), 250, nullptr), c.equivalent) << c.title;
    }
    // Null is accepted as the other effect and is never equivalent.
    EXPECT_FALSE(a->isEquivalentAt(0, nullptr, 0, nullptr));

    auto twice = parse(wrap("<param name='scaleX' value='expr:TIME'/>"));
    auto thrice = parse(wrap("<param name='scaleX' value='expr:TIME * 3'/>"));
    // Both expressions give 0 at time 0, yet the effects are not equivalent, so equal results are
    // not enough when the expressions differ.
    EXPECT_FALSE(twice->isEquivalentAt(0, thrice.get(), 0, nullptr));
    EXPECT_FALSE(thrice->isEquivalentAt(0, twice.get(), 0, nullptr));
}

// The snippet fills an expression, a static value and an animation, and the call below adds an
// instance variable, so each container has something to lose.
TEST_F(EkStoryboardEffectInfoTest, ClearingEmptiesEverything)
{
    auto effect = parse("<effect name='transform'><param name='transX' value='expr:1'/>"
                        "<param name='transY' value='2'/><animation paramName='scaleX'>" +
                        kLine + "</animation></effect>");
    effect->setInstanceVariable(CEkString("v"), CEkVariant(1.0));
    effect->clear();
    EXPECT_TRUE(effect->staticValues.empty() && effect->expressions.empty() &&
                effect->animations.empty() && effect->instanceVariables.empty());
    // The flag has to be reset along with the containers, or the cleared effect would still claim
    // to have expressions.
    EXPECT_FALSE(effect->hasExpressions);
}
