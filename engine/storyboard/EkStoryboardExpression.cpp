/*
 * Compiles expression text into a tree of nodes and evaluates that tree against a context of
 * variables. Compilation tokenizes, parses and then folds constants, and a failure in tokenizing
 * or parsing yields null. Evaluation starts at the root and recurses into the children with the
 * same context, passing doubles or strings back up. The expression owns its tree, the tree its
 * root and each node its children, so destroying the expression frees them all.
 */
#include "engine/storyboard/EkStoryboardExpression.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkExpressionCompiler.h"
#include "engine/storyboard/EkStoryboardExpressionNodes.h"

#include <cmath>
#include <cstring>
#include <vector>

CEkExprChildArray::~CEkExprChildArray()
{
    for (int i = 0; i < m_size; ++i)
        delete data()[i];
    delete[] m_heap;
}

void CEkExprChildArray::append(CEkStoryboardExpression::ExprNode* node)
{
    // The third child moves the array to the heap with capacity 4, the fifth doubles that to 8.
    // The copy must come before delete[], because data() still reads the old block; on the first
    // growth m_heap is null, which delete[] accepts.
    if (m_size == m_capacity) {
        auto** grown = new CEkStoryboardExpression::ExprNode*[size_t(m_capacity) * 2];
        std::memcpy(grown, data(), sizeof(grown[0]) * size_t(m_size));
        delete[] m_heap;
        m_heap = grown;
        m_capacity *= 2;
    }
    data()[m_size++] = node;
}

CEkStoryboardExpression::ExprNode::~ExprNode() = default;

CEkStoryboardExpression::ExprTree::~ExprTree()
{
    delete root;
}

CEkVariant CEkStoryboardExpression::ExprVarNode::evaluate(const SEkExpressionContext& context)
{
    if (isBuiltin)
        return CEkVariant(context.builtinVars ? EkExprGetVariable(*context.builtinVars, id) : 0.0);
    const CEkVariant* value = nullptr;
    if (context.instanceVars) {
        const auto it = context.instanceVars->find(name);
        if (it != context.instanceVars->end())
            value = &it->second;
    }
    if (!value && context.effectVars) {
        const auto it = context.effectVars->find(textName);
        if (it != context.effectVars->end())
            value = &it->second;
    }
    if (!value)
        return CEkVariant(0.0);
    // Strings keep their type so that Add can join them; other values are reduced to a double.
    if (value->type() == EkVariantString)
        return *value;
    return CEkVariant(value->toDouble());
}

CEkVariant CEkStoryboardExpression::ExprOpNode::evaluate(const SEkExpressionContext& context)
{
    if (children.size() != (op == Negate ? 1 : 2)) {
        ekWarning("Expression: Invalid subnode count for operator!");
        return CEkVariant(0.0);
    }
    const CEkVariant a = children.at(0)->evaluate(context);
    if (op == Negate)
        return CEkVariant(-a.toDouble());
    const CEkVariant b = children.at(1)->evaluate(context);
    // Only two strings are joined. With one string and one number both are converted, and the sum
    // is numeric.
    if (op == Add && a.type() == EkVariantString && b.type() == EkVariantString)
        return CEkVariant(a.toString() + b.toString());
    const double x = a.toDouble();
    const double y = b.toDouble();
    switch (op) {
    case Add:
        return CEkVariant(x + y);
    case Subtract:
        return CEkVariant(x - y);
    case Multiply:
        return CEkVariant(x * y);
    default:
        // A divisor within 1e-12 of zero gives 0 instead of an infinity or NaN, so 5 / 0 is 0.
        return CEkVariant(std::fabs(y) <= 1e-12 ? 0.0 : x / y);
    }
}

CEkStoryboardExpression::CEkStoryboardExpression(const CEkByteArray& text, int32_t flags,
                                                 ExprTree* tree)
    : m_text(text), m_flags(flags), m_tree(tree)
{
}

CEkStoryboardExpression::~CEkStoryboardExpression() = default;

CEkVariant CEkStoryboardExpression::evaluate(const SEkExpressionContext& context) const
{
    if (!m_tree || !m_tree->root)
        return CEkVariant(0.0);
    return m_tree->root->evaluate(context);
}

void EkExprSetVariable(SEkExprVarTable& table, int32_t id, double value)
{
    table[id] = CEkVariant(value);
}

double EkExprGetVariable(const SEkExprVarTable& table, int32_t id)
{
    const auto it = table.find(id);
    return it == table.end() ? 0.0 : it->second.toDouble();
}

CEkStoryboardExpression* EkCompileExpression(const CEkByteArray& text, int32_t flags)
{
    if (text.isEmpty())
        return nullptr;
    std::vector<SEkExprToken> tokens;
    if (!EkExprTokenize(text, tokens))
        return nullptr;
    // Holding the tree here frees it on the early return below; release() hands it to the
    // expression once parsing and folding are done.
    std::unique_ptr<CEkStoryboardExpression::ExprTree> tree(
        new CEkStoryboardExpression::ExprTree(flags));
    if (!EkExprParse(text, tokens, *tree) || !tree->root)
        return nullptr;
    EkExprFoldConstants(tree->root);
    return new CEkStoryboardExpression(text, flags, tree.release());
}
