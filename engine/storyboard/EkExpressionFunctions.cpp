/*
 * Evaluates the function calls of an expression tree. The evaluate method checks the argument
 * count, evaluates the children and hands over to the stateless applyFunction or, for wiggle and
 * random, to methods that keep a generator and its last values in the node's context. That context
 * is made in the constructor and freed in the destructor, so successive evaluations of one such
 * node continue one random sequence and change the node.
 */
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkStoryboardExpressionNodes.h"

#include <cmath>
#include <cstdint>

namespace {

using FuncNode = CEkStoryboardExpression::ExprFuncNode;

// A generator state from the node's address, never 0.
uint32_t seedFrom(const void* node)
{
    // Gives 1 to 16. Zero must not get through: multiplying it would leave the generator at zero
    // for good.
    const uint32_t seed = uint32_t((reinterpret_cast<uintptr_t>(node) / 4096) % 17);
    return seed ? seed : 1;
}

double applyFunction(int32_t id, double a, double b)
{
    // The numbers are the positions in the name table of EkExpressionNames.cpp; both lists must
    // change together.
    switch (id) {
    case 0:
        return std::sin(a);
    case 1:
        return std::cos(a);
    case 2:
        return std::tan(a);
    case 3:
        return a * 0.017453292519943295;
    case 4:
        return a * 57.29577951308232;
    case 5:
        return std::exp(a);
    case 6:
        return std::log(a);
    case 7:
        return b == 2.0 ? a * a : b == 3.0 ? a * a * a : std::pow(a, b);
    case 8:
        return std::sqrt(a);
    case 9:
        return std::floor(a);
    case 10:
        return std::ceil(a);
    case 11:
        return std::round(a);
    case 12:
        return std::trunc(a);
    case 13:
        return std::fmod(a, b);
    case 14:
        return a <= b ? a : b;
    default: // 15
        return b <= a ? a : b;
    }
}

} // namespace

bool EkExprFunctionAcceptsArity(int32_t funcId, int arity)
{
    static const int8_t arities[FuncNode::FunctionCount] = {1, 1, 1, 1, 1, 1, 1, 2, 1,
                                                            1, 1, 1, 1, 2, 2, 2, 2, 1};
    if (funcId == FuncNode::Random)
        return arity == 1 || arity == 2;
    return funcId >= 0 && funcId < FuncNode::FunctionCount && arities[funcId] == arity;
}

float EkExprNextRandom(uint32_t& state)
{
    // Multiplies modulo 2^31 - 1 without a division: 2^31 leaves remainder 1, so the high bits are
    // simply added to the low ones. A state from 1 to 2147483646 stays in that range; state 1
    // becomes 16807 and returns 16806 / 2147483645, about 0.0000078.
    const uint64_t product = uint64_t(state) * 16807u;
    uint64_t next = (product & 0x7fffffffu) + (product >> 31);
    if (next > 2147483647u)
        next -= 2147483647u;
    state = uint32_t(next);
    return float(double(state - 1) / 2147483645.0);
}

FuncNode::ExprFuncNode(CEkStoryboardExpression::ExprTree* owner, int32_t function)
    : ExprNode(owner, Function), funcId(function)
{
    if (funcId == Wiggle) {
        auto* wiggleState = new WiggleContext;
        wiggleState->state = seedFrom(this);
        context = wiggleState;
    }
    else if (funcId == Random) {
        auto* randomState = new RandomContext;
        randomState->state = seedFrom(this);
        context = randomState;
    }
}

FuncNode::~ExprFuncNode()
{
    delete context;
}

CEkVariant FuncNode::evaluate(const SEkExpressionContext& evaluation)
{
    const int count = children.size();
    // Every accepted arity is at least 1, so child 0 exists below; wiggle also needs the time
    // variable.
    if (!EkExprFunctionAcceptsArity(funcId, count) ||
        (funcId == Wiggle && !evaluation.builtinVars)) {
        ekWarning("Expression: Invalid function or parameter count!");
        return CEkVariant(0.0);
    }
    const double a = children.at(0)->evaluate(evaluation).toDouble();
    const double b = count > 1 ? children.at(1)->evaluate(evaluation).toDouble() : 0.0;
    if (funcId == Wiggle)
        return wiggle(evaluation, a, b);
    if (funcId == Random)
        return count == 1 ? random(0.0, a) : random(a, b);
    return CEkVariant(applyFunction(funcId, a, b));
}

CEkVariant FuncNode::random(double low, double high)
{
    auto* state = static_cast<RandomContext*>(context);
    // A negative value means that nothing has been drawn yet; with KeepRandomValues the first draw
    // is then reused.
    if (!(tree->flags & CEkStoryboardExpression::KeepRandomValues) || state->value < 0.0f)
        state->value = EkExprNextRandom(state->state);
    return CEkVariant(float(low + (high - low) * state->value));
}

// Moves linearly from one random target to the next once per period.
CEkVariant FuncNode::wiggle(const SEkExpressionContext& evaluation, double frequency,
                            double amplitude)
{
    auto* state = static_cast<WiggleContext*>(context);
    // Keeps the division below from zero; the longest period is 1000000 time units.
    frequency = frequency < 0.001 ? 0.001 : frequency;
    amplitude = amplitude < 0.0 ? 0.0 : amplitude;
    double t = EkExprGetVariable(*evaluation.builtinVars, EkExprVarTime);
    t = t >= 0.0 ? t : 0.0; // NaN too
    const double period = 1000.0 / frequency;
    // Far times share one last segment rather than overflow the index.
    const double segments = t / period;
    const int64_t index = segments < 4.0e18 ? int64_t(segments) : int64_t(4.0e18);
    if (!(tree->flags & CEkStoryboardExpression::KeepRandomValues) || state->r1 < 0.0f ||
        state->r2 < 0.0f) {
        // Without KeepRandomValues these are drawn at every call, yet they reach the motion only
        // when the segment or the settings change.
        state->r1 = EkExprNextRandom(state->state);
        state->r2 = EkExprNextRandom(state->state);
    }
    const bool sameMotion =
        EkFuzzyCompare(frequency, state->frequency) && EkFuzzyCompare(amplitude, state->amplitude);
    // Time moved on by one segment: starting from the old target keeps the curve continuous. A
    // draw of 0.75 with amplitude 10 gives the target 5.
    if (sameMotion && index == state->segment + 1) {
        state->startValue = state->endValue;
        state->segment = index;
        state->endValue = (2.0 * state->r1 - 1.0) * amplitude;
    }
    else if (!sameMotion || index != state->segment) {
        // After a jump in time or with new settings, both ends are chosen anew.
        state->frequency = frequency;
        state->amplitude = amplitude;
        state->startValue = (2.0 * state->r1 - 1.0) * amplitude;
        state->endValue = (2.0 * state->r2 - 1.0) * amplitude;
        state->segment = index;
    }
    // At frequency 2 the period is 500, so t = 750 lies in segment 1 with progress 0.5.
    const double progress = (t - double(index) * period) / period;
    return CEkVariant(float(state->startValue + (state->endValue - state->startValue) * progress));
}
