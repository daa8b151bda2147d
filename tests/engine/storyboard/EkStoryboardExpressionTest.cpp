/*
 * Compiles short expression texts and checks what they evaluate to, which texts are refused and
 * which warnings are logged. Most tests go through compile(), which yields an owned expression or
 * null, and then call evaluate() with a context that points at a table of built-in variables and a
 * map of instance variables. Those values stay outside the expression, so one compiled text can be
 * evaluated again after they change; the wiggle tests depend on this to move time forward. The
 * number generator behind the random values is checked separately, against sequences computed in
 * Python.
 */
#include "engine/storyboard/EkStoryboardExpression.h"
#include "engine/storyboard/EkStoryboardExpressionNodes.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

using ExpressionPtr = std::unique_ptr<CEkStoryboardExpression>;

// The raw pointer is owned from the moment it is returned, so the expression is freed even when a
// failed assertion leaves a test early. A refused text gives null.
ExpressionPtr compile(const char* text, int flags = 0)
{
    return ExpressionPtr(EkCompileExpression(CEkByteArray(text), flags));
}

bool isFoldedConstant(const CEkStoryboardExpression& expression)
{
    // Folding collapses the whole tree into one constant, so the kind of the root alone answers
    // the question.
    return expression.tree()->root->kind == CEkStoryboardExpression::ExprNode::Constant;
}

TEST(EkStoryboardExpressionTest, ArithmeticGroupingFoldingAndFunctions)
{
    const struct {
        const char* text;
        // The result with no variables bound. The divisions bracket the smallest divisor accepted:
        // 0 and 1e-13 both give 0, while 1e-11 still divides and gives 1e11.
        double value;
        // True when the result is known while compiling. One variable is enough to prevent it,
        // even inside sin().
        bool folds;
    } cases[] = {
        // A subtraction under a multiplication is not reduced when the next
        // subtraction arrives: 1 - ((2 * 3) - 4).
        {"1 - 2 * 3 - 4", -1.0, true},
        {"2 * 3 + 4 * 5 - 1", 25.0, true},
        {"1 - -2 + 3", 0.0, true},
        {"-2 * 3", -6.0, true},
        {"2 * -3", -6.0, true},
        {"+5", 5.0, true},
        {"(1) + 0", 1.0, true},
        {"pow(2, 3)", 8.0, true},
        {"pow(2.5, 2) + pow(2, 0.5)", 6.25 + std::sqrt(2.0), true},
        {"1 / 0", 0.0, true},
        {"1 / 0.0000000000001", 0.0, true},
        {"1 / 0.00000000001", 100000000000.0, true},
        {"C_PI", 3.141592653589793, true},
        {"C_E", 2.718281828459045, true},
        {"mod(-7, 3)", -1.0, true},
        {"round(-2.5) + round(2.5)", 0.0, true},
        {"trunc(-2.7) * 10 + floor(2.7) + ceil(0.2)", -17.0, true},
        {"min(3, 2) * 10 + max(3, 2)", 23.0, true},
        {"degreesToRadians(radiansToDegrees(1.5))", 1.5, true},
        {"exp(log(4)) + sqrt(16) + sin(0) + cos(0) + tan(0)", 9.0, true},
        {"1e5", 1.0, false}, // the number 1 times nothing: 1 followed by the variable e5
        {"TIME", 0.0, false},
        {"sin(TIME)", 0.0, false},
        {"unknownName * 3", 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ExpressionPtr expression = compile(c.text);
        // The value and folds columns of this row are never compared, because the loop moves on
        // before reaching them.
        if (std::string(c.text) == "1e5") {
            EXPECT_EQ(expression, nullptr); // two operands side by side
            continue;
        }
        ASSERT_NE(expression, nullptr);
        EXPECT_EQ(isFoldedConstant(*expression), c.folds);
        // The default context has neither table, so TIME and unknownName both read as 0. Near 1e11
        // adjacent doubles lie about 1.5e-5 apart, so this tolerance demands an exact result
        // there.
        EXPECT_NEAR(expression->evaluate(SEkExpressionContext()).toDouble(), c.value, 1e-9);
    }
}

TEST(EkStoryboardExpressionTest, RefusedTextsAndTheirWarnings)
{
    // A lone operand in parentheses is refused, also as an argument, although "(1) + 0" compiles
    // in the test above.
    const struct {
        const char* text;
        const char* warning; // empty: refused without a message
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"1..2", "Expression: Found more than one decimal point in a number!"},
        {"__", "Expression: Identifier with only underscore is illegal!"},
        {"2^3", "Expression: Invalid character ^"},
        {"(1)", ""},
        {"(TIME)", ""},
        {"min((1), 2)", ""},
        {"Sin(1)", ""}, // names are case-sensitive: a variable and a group
        {"1 +", ""},
        {"1)", ""},
        {"(1 + 2", ""},
        {"1, 2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each row, so that a message from an earlier text cannot satisfy or
        // spoil this one.
        EkLogCapture log;
        EXPECT_EQ(compile(c.text), nullptr);
        if (*c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << log.text();
        else
            EXPECT_EQ(log.text(), "");
    }
}

TEST(EkStoryboardExpressionTest, ArityMismatchesWarnAndGiveZero)
{
    // A wrong number of arguments is not a compile error: the text still yields an expression,
    // which then evaluates to 0. "sin" without parentheses counts as a call with no arguments.
    for (const char* text : {"min(1, 2, 3)", "sin", "pow(2)", "random(1, 2, 3)"}) {
        SCOPED_TRACE(text);
        EkLogCapture log;
        const ExpressionPtr expression = compile(text);
        ASSERT_NE(expression, nullptr);
        EXPECT_EQ(expression->evaluate(SEkExpressionContext()).toDouble(), 0.0);
        const std::string all = log.text();
        const std::string warning = "Expression: Invalid function or parameter count!";
        // This has to stop the test, because the search below starts one past the first hit. With
        // no hit, npos + 1 would wrap to 0 and the check for a single warning would pass on an
        // empty log.
        ASSERT_NE(all.find(warning), std::string::npos);
        // Folded functions warn once, while compiling; random warns per evaluation.
        if (std::string(text) != "random(1, 2, 3)") {
            EXPECT_EQ(all.find(warning, all.find(warning) + 1), std::string::npos);
        }
    }
    // Wiggle without a variable table.
    EkLogCapture log;
    // The two arguments are the right count here; what the call lacks is the time from the
    // built-in table, and it fails with the same warning and a 0.
    const ExpressionPtr wiggle = compile("wiggle(2, 10)");
    ASSERT_NE(wiggle, nullptr);
    EXPECT_EQ(wiggle->evaluate(SEkExpressionContext()).toDouble(), 0.0);
    EXPECT_TRUE(log.contains("Expression: Invalid function or parameter count!"));
}

TEST(EkStoryboardExpressionTest, VariablesAndStringAddition)
{
    SEkExprVarTable table;
    EkExprSetVariable(table, EkExprVarTime, 250.0);
    EkExprSetVariable(table, EkExprVarTimelineAspectRatio, 1.5);
    // An entry that was not set reads as 0.
    EXPECT_EQ(EkExprGetVariable(table, 7), 0.0);
    SEkExprInstanceVars vars;
    vars[CEkByteArray("a")] = CEkVariant(CEkString("ab"));
    vars[CEkByteArray("b")] = CEkVariant(CEkString("cd"));
    vars[CEkByteArray("n")] = CEkVariant(CEkString("4.5"));
    vars[CEkByteArray("TIME")] = CEkVariant(99.0); // hidden by the built-in
    SEkExpressionContext context;
    context.builtinVars = &table;
    // The context holds pointers, so the later change to b is seen without binding again, and both
    // tables must outlive every evaluation.
    context.instanceVars = &vars;

    // Only two strings are concatenated. The temporary expression is gone after this statement,
    // while the result lives on.
    const CEkVariant joined = compile("a + b")->evaluate(context);
    EXPECT_EQ(joined.type(), EkVariantString);
    EXPECT_EQ(joined.toString(), CEkString("abcd"));
    // 250 * 1.5 + 4.5 = 379.5, with the text "4.5" read as a number. Had the instance variable
    // TIME won, the result would be 153.
    EXPECT_EQ(compile("TIME * TIMELINE_AR + n")->evaluate(context).toDouble(), 379.5);
    vars[CEkByteArray("b")] = CEkVariant(2);
    const CEkVariant mixed = compile("a + b")->evaluate(context);
    // One numeric operand turns the addition numeric, and "ab" counts as 0, so 0 + 2 = 2.
    EXPECT_EQ(mixed.type(), EkVariantDouble);
    EXPECT_EQ(mixed.toDouble(), 2.0);
    EXPECT_EQ(compile("a * 2")->evaluate(context).toDouble(), 0.0);
}

TEST(EkStoryboardExpressionTest, DeepNestingIsRefusedWithAWarning)
{
    // The lambdas below can read this without capturing it only because it is a const int
    // initialised with a constant.
    const int depth = 100000;
    const struct {
        std::string text;
    } cases[] = {
        {[] {
            std::string s;
            for (int i = 0; i < depth; ++i)
                s += "(1 + ";
            // The closing parentheses balance the opening ones, so depth is the only ground for
            // refusing the text.
            return s + "1" + std::string(size_t(depth), ')');
        }()},
        {[] {
            std::string s;
            for (int i = 0; i < depth; ++i)
                s += "sin(";
            return s + "1" + std::string(size_t(depth), ')');
        }()},
        {std::string(size_t(depth), '-') + "1"},
        {[] {
            // Nesting also grows without parentheses, through a chain of operators. TIME keeps the
            // chain from folding into one constant.
            std::string s = "TIME";
            for (int i = 0; i < depth; ++i)
                s += " - TIME";
            return s;
        }()},
    };
    for (const auto& c : cases) {
        // The texts run to hundreds of thousands of characters, so only their start labels a
        // failure.
        SCOPED_TRACE(c.text.substr(0, 20));
        EkLogCapture log;
        EXPECT_EQ(EkCompileExpression(CEkByteArray(c.text.c_str()), 0), nullptr);
        EXPECT_TRUE(log.contains("Expression: nesting deeper than")) << log.text();
    }
    // Parentheses alone make no nodes, and moderate nesting still compiles.
    const std::string moderate = std::string(size_t(depth), '(') + "2" +
                                 std::string(size_t(depth), ')') + " * pow(sin(sin(0)) + 3, 1)";
    // Works out as 2 * pow(sin(sin(0)) + 3, 1) = 2 * 3 = 6, behind as many parentheses as the
    // refused texts have levels.
    const ExpressionPtr expression(EkCompileExpression(CEkByteArray(moderate.c_str()), 0));
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->evaluate(SEkExpressionContext()).toDouble(), 6.0);
}

TEST(EkStoryboardExpressionTest, RandomDrawsOrKeepsItsValue)
{
    const ExpressionPtr drawing = compile("random(10)", 0);
    const ExpressionPtr keeping =
        compile("random(5, 7)", CEkStoryboardExpression::KeepRandomValues);
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(keeping, nullptr);
    const SEkExpressionContext context;
    const CEkVariant first = keeping->evaluate(context);
    EXPECT_EQ(first.type(), EkVariantFloat);
    int changes = 0;
    // Lies outside 0..10, so the first draw already counts as a change and 50 evaluations must
    // give 50 changes.
    double previous = -1.0;
    for (int i = 0; i < 50; ++i) {
        const double value = drawing->evaluate(context).toDouble();
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 10.0);
        changes += value != previous;
        previous = value;
        // Compared exactly: a kept value is the same float each time, not a close one.
        EXPECT_EQ(keeping->evaluate(context).toFloat(), first.toFloat());
    }
    EXPECT_EQ(changes, 50);
    EXPECT_GE(first.toDouble(), 5.0);
    EXPECT_LE(first.toDouble(), 7.0);
}

TEST(EkStoryboardExpressionTest, WiggleMovesContinuouslyWithinItsAmplitude)
{
    const struct {
        const char* text;
        // Milliseconds between two targets: a frequency of 2 gives 1000 / 2 = 500. A frequency of
        // 0 is held to a very long period instead of a division by zero.
        double period;
        double amplitude;
    } cases[] = {{"wiggle(2, 10)", 500.0, 10.0}, {"wiggle(0, 10)", 1000000.0, 10.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ExpressionPtr wiggle = compile(c.text);
        ASSERT_NE(wiggle, nullptr);
        SEkExprVarTable table;
        SEkExpressionContext context;
        context.builtinVars = &table;
        // Does not divide 500 evenly, so the samples fall at shifting places within the periods.
        const double step = 37.0;
        double previous = 0.0;
        for (double t = 0.0; t < 20000.0; t += step) {
            EkExprSetVariable(table, EkExprVarTime, t);
            const CEkVariant value = wiggle->evaluate(context);
            ASSERT_EQ(value.type(), EkVariantFloat);
            const double v = value.toDouble();
            EXPECT_GE(v, -c.amplitude);
            EXPECT_LE(v, c.amplitude);
            // No jumps: within a step the value moves by at most the
            // steepest slope between two targets.
            if (t > 0.0) {
                // Two targets differ by at most twice the amplitude. For the first row that allows
                // 2 * 10 * 37 / 500 = 1.48 per step; the small addition absorbs float rounding.
                EXPECT_LE(std::fabs(v - previous), 2.0 * c.amplitude * step / c.period + 1e-4) << t;
            }
            previous = v;
        }
    }
}

TEST(EkStoryboardExpressionTest, KeptWiggleAlternatesThenSettles)
{
    const ExpressionPtr wiggle = compile("wiggle(1, 4)", CEkStoryboardExpression::KeepRandomValues);
    SEkExprVarTable table;
    SEkExpressionContext context;
    context.builtinVars = &table;
    auto at = [&](double t) {
        EkExprSetVariable(table, EkExprVarTime, t);
        return wiggle->evaluate(context).toDouble();
    };
    const double a = at(0.0);
    // Just before the first period ends the value has practically reached the second target, so b
    // stands for that target.
    const double b = at(999.999);
    EXPECT_NEAR(at(1000.0), b, 1e-3);
    EXPECT_NEAR(at(1999.999), a, 1e-2);
    EXPECT_NEAR(at(2000.0), a, 1e-3);
    // Halfway through what would be another period. If the alternation went on, the value would
    // lie midway between a and b here.
    EXPECT_NEAR(at(2500.0), a, 1e-3);
    EXPECT_NEAR(at(3500.0), a, 1e-3);
}

TEST(EkStoryboardExpressionTest, GeneratorMatchesTheMinimalStandardReference)
{
    // Python integers do not overflow, so the product is exact before the modulo. Packing as 'f'
    // rounds each value to single precision, as the engine's result is. Seed 1 gives state 16807
    // first, hence 16806 / 2147483645, about 0.0000078.
    const char* script = R"(
import struct, sys
for seed in range(1, 17):
    state = seed
    out = []
    for _ in range(2000):
        state = state * 16807 % 2147483647
        value = struct.unpack('f', struct.pack('f', (state - 1) / 2147483645))[0]
        out.append(repr(value))
    print(' '.join(out))
)";
    int status = 0;
    std::istringstream reference(EkReadCommandOutput(EkPythonCommand(script), &status));
    ASSERT_EQ(status, 0);
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        // Advanced by each call through the reference, so it must carry over between steps and
        // restart for each seed.
        uint32_t state = seed;
        for (int i = 0; i < 2000; ++i) {
            double expected = 0.0;
            // Numbers are read in the order the script prints them, 2000 for each seed; output
            // that ends early fails here.
            ASSERT_TRUE(reference >> expected) << seed;
            ASSERT_EQ(EkExprNextRandom(state), float(expected)) << seed << " step " << i;
        }
    }
}

} // namespace
