#pragma once

#include "engine/storyboard/EkStoryboardExpression.h"

#include <cstdint>
#include <vector>

// The compiler's steps, in the order EkCompileExpression runs them.

struct SEkExprToken {
    enum Kind : int32_t { Identifier = 0, Number = 1, Punctuation = 2 };
    int32_t kind = Identifier;
    int start = 0; // positions in the text, end exclusive
    int end = 0;
};

// Text to tokens; false (with a warning) on a lexical error.
bool EkExprTokenize(const CEkByteArray& text, std::vector<SEkExprToken>& tokens);
// Tokens to a tree whose root is stored in tree; false on a syntax error.
bool EkExprParse(const CEkByteArray& text, const std::vector<SEkExprToken>& tokens,
                 CEkStoryboardExpression::ExprTree& tree);
// Replaces every constant sub-tree of *node by its value; whether *node is
// constant.
bool EkExprFoldConstants(CEkStoryboardExpression::ExprNode*& node);

// The deepest tree the parser builds: evaluation, folding and destruction
// recurse over the tree, so hostile nesting must not reach the stack's end.
constexpr int EkExprMaxTreeDepth = 1000;

// Name lookups over the process-wide tables, built once.
bool EkExprLookupConstant(const CEkByteArray& name, double* value);
int32_t EkExprLookupBuiltinVariable(const CEkByteArray& name); // -1 when none
int32_t EkExprLookupFunction(const CEkByteArray& name);        // -1 when none
