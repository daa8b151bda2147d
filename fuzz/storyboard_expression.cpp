// Compiles arbitrary text as a storyboard expression and evaluates what
// compiles at a few times, with and without variables: compiling and
// evaluating must end without exhausting the stack, whatever the nesting.
#include "engine/storyboard/EkStoryboardExpression.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkByteArray text(reinterpret_cast<const char*>(data), int(size));
    for (int32_t flags : {0, int32_t(CEkStoryboardExpression::KeepRandomValues)}) {
        std::unique_ptr<CEkStoryboardExpression> expression(EkCompileExpression(text, flags));
        if (!expression)
            return 0;
        SEkExprVarTable table;
        SEkExprInstanceVars vars;
        vars[CEkByteArray("a")] = CEkVariant(CEkString("text"));
        vars[CEkByteArray("b")] = CEkVariant(2.5);
        SEkExpressionContext context;
        expression->evaluate(context);
        context.builtinVars = &table;
        context.instanceVars = &vars;
        for (double time : {0.0, 499.0, 500.0, 1e300, -5.0}) {
            EkExprSetVariable(table, EkExprVarTime, time);
            expression->evaluate(context);
        }
    }
    return 0;
}
