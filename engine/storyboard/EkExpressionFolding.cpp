/*
 * Folds a tree from the leaves up: once all children of a node have turned constant, the node is
 * evaluated and swapped for a constant node.
 */
#include "engine/storyboard/EkExpressionCompiler.h"
#include "engine/storyboard/EkStoryboardExpressionNodes.h"

bool EkExprFoldConstants(CEkStoryboardExpression::ExprNode*& node)
{
    using Node = CEkStoryboardExpression::ExprNode;
    switch (node->kind) {
    case Node::Constant:
        return true;
    case Node::Variable:
        return false;
    case Node::Function: {
        const int32_t id = static_cast<CEkStoryboardExpression::ExprFuncNode*>(node)->funcId;
        // These draw new numbers when evaluated, so constant arguments do not make them constant.
        if (id == CEkStoryboardExpression::ExprFuncNode::Wiggle ||
            id == CEkStoryboardExpression::ExprFuncNode::Random)
            return false;
        break;
    }
    default:
        break;
    }
    for (int i = 0; i < node->children.size(); ++i) {
        Node* child = node->children.at(i);
        const bool constant = EkExprFoldConstants(child);
        // Folding may have deleted the old child, so the list must take the new pointer.
        node->children.replace(i, child);
        if (!constant)
            return false;
    }
    // No variable is left below, so an empty context is enough.
    const double value = node->evaluate(SEkExpressionContext()).toDouble();
    Node* folded = new CEkStoryboardExpression::ExprConstNode(node->tree, value);
    delete node;
    node = folded;
    return true;
}
