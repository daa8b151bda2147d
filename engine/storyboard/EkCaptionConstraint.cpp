#include "engine/storyboard/EkCaptionConstraint.h"

#include "engine/storyboard/EkConstraintFitter.h"

#include <vector>

namespace {

// The sixteen variables, keys made once per thread and values set in place,
// so that evaluating a constraint allocates nothing. A pass evaluates every
// constraint of a description with the same two boxes: a box equal to the
// last one leaves its eight values as they are.
class ConstraintVariables {
public:
    ConstraintVariables()
    {
        static const char* const names[] = {"cl",   "cr",   "ct",  "cb",  "chc", "cvc",
                                            "cw",   "ch",   "ccl", "ccr", "cct", "ccb",
                                            "cchc", "ccvc", "ccw", "cch"};
        for (int i = 0; i < 16; ++i)
            m_slots[i] = &m_map[CEkByteArray(names[i])];
    }

    const SEkExprInstanceVars& set(const SEkRect& caption, const SEkRect& compound)
    {
        setBox(0, caption);
        setBox(1, compound);
        return m_map;
    }

private:
    void setBox(int which, const SEkRect& box)
    {
        SEkRect& last = m_boxes[which];
        if (m_valid[which] && box.left == last.left && box.top == last.top &&
            box.right == last.right && box.bottom == last.bottom)
            return;
        last = box;
        m_valid[which] = true;
        const float values[] = {box.left,
                                box.right,
                                box.top,
                                box.bottom,
                                (box.left + box.right) / 2.0f,
                                (box.top + box.bottom) / 2.0f,
                                box.right - box.left,
                                box.top - box.bottom};
        for (int i = 0; i < 8; ++i)
            *m_slots[which * 8 + i] = CEkVariant(values[i]);
    }

    SEkExprInstanceVars m_map;
    CEkVariant* m_slots[16];
    SEkRect m_boxes[2];
    bool m_valid[2] = {false, false};
};

} // namespace

bool EkCompileExpressionList(const CEkStringRef& text, int count,
                             CEkStoryboardExpressionPtr* expressions)
{
    std::vector<CEkStringRef> parts;
    if (!EkSplitConstraintList(text, count, parts))
        return false;
    for (int i = 0; i < count; ++i) {
        expressions[i].reset(EkCompileExpression(parts[size_t(i)].toLatin1(), 0));
        if (!expressions[i])
            return false;
    }
    return true;
}

float EkEvaluateCaptionConstraint(const CEkStoryboardExpressionPtr& expression,
                                  const SEkRect& captionBox, const SEkRect& compoundBox)
{
    if (!expression)
        return 0.0f;
    thread_local ConstraintVariables variables;
    SEkExpressionContext context;
    context.instanceVars = &variables.set(captionBox, compoundBox);
    return expression->evaluate(context).toFloat();
}
