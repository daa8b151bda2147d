#pragma once

#include "engine/core/kernel/EkVariant.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkHash.h"
#include "engine/project/params/EkExpressionVarCtx.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

struct SEkByteArrayHasher {
    size_t operator()(const CEkByteArray& bytes) const { return EkHashByteArray(bytes); }
};

// Built-in expression variables by id: 0 "TIME" (milliseconds), 1 "TIMELINE_AR".
using SEkExprVarTable = std::unordered_map<int32_t, CEkVariant>;
// Named variables of an effect instance, or of a caller's own.
using SEkExprInstanceVars = std::unordered_map<CEkByteArray, CEkVariant, SEkByteArrayHasher>;

enum : int32_t { EkExprVarTime = 0, EkExprVarTimelineAspectRatio = 1 };

void EkExprSetVariable(SEkExprVarTable& table, int32_t id, double value);
// The stored value as a double, 0 when the id is absent.
double EkExprGetVariable(const SEkExprVarTable& table, int32_t id);

// What an evaluation reads; any pointer may be null. A named variable is
// looked up in instanceVars, then in the effect instance's variables.
struct SEkExpressionContext {
    const SEkExprVarTable* builtinVars = nullptr;
    const SEkExprInstanceVars* instanceVars = nullptr;
    const CEkExpressionVarCtx::Variables* effectVars = nullptr;
};

// A compiled "expr:" value: a tree of nodes with its constant parts folded.
// Immutable apart from the state of its wiggle and random nodes, which
// evaluation advances.
class CEkStoryboardExpression {
public:
    enum Flags : int32_t { KeepRandomValues = 1 };

    class ExprNode;
    class ExprConstNode;
    class ExprVarNode;
    class ExprOpNode;
    class ExprFuncNode;
    struct ExprTree {
        int32_t flags = 0;
        ExprNode* root = nullptr;

        explicit ExprTree(int32_t treeFlags) : flags(treeFlags) {}
        ~ExprTree();
        ExprTree(const ExprTree&) = delete;
        ExprTree& operator=(const ExprTree&) = delete;
    };

    CEkStoryboardExpression(const CEkByteArray& text, int32_t flags, ExprTree* tree);
    ~CEkStoryboardExpression();
    CEkStoryboardExpression(const CEkStoryboardExpression&) = delete;
    CEkStoryboardExpression& operator=(const CEkStoryboardExpression&) = delete;

    // The root's value; the double 0 without a root.
    CEkVariant evaluate(const SEkExpressionContext& context) const;

    const CEkByteArray& text() const { return m_text; }
    int32_t flags() const { return m_flags; }
    const ExprTree* tree() const { return m_tree.get(); }

private:
    CEkByteArray m_text;
    int32_t m_flags;
    std::unique_ptr<ExprTree> m_tree;
};

using CEkStoryboardExpressionPtr = std::shared_ptr<CEkStoryboardExpression>;

// Null for an empty text and for any lexical or syntax error (logged as a
// warning). Flags bit 0 keeps the values that random and wiggle draw.
CEkStoryboardExpression* EkCompileExpression(const CEkByteArray& text, int32_t flags);

// The Park-Miller minimal standard generator: advances state, returns a
// value in [0, 1].
float EkExprNextRandom(uint32_t& state);
