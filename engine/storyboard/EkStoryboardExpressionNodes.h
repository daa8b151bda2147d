#pragma once

#include "engine/storyboard/EkStoryboardExpression.h"

#include <cstdint>

// The node classes of compiled expressions, shared by the parser, the folding
// pass and evaluation.

// Children in place up to two, doubling on the heap beyond.
class CEkExprChildArray {
public:
    CEkExprChildArray() = default;
    ~CEkExprChildArray();
    CEkExprChildArray(const CEkExprChildArray&) = delete;
    CEkExprChildArray& operator=(const CEkExprChildArray&) = delete;

    int size() const { return m_size; }
    CEkStoryboardExpression::ExprNode* at(int i) const { return data()[i]; }
    void append(CEkStoryboardExpression::ExprNode* node);
    void replace(int i, CEkStoryboardExpression::ExprNode* node) { data()[i] = node; }

private:
    CEkStoryboardExpression::ExprNode* const* data() const { return m_heap ? m_heap : m_inline; }
    CEkStoryboardExpression::ExprNode** data() { return m_heap ? m_heap : m_inline; }

    CEkStoryboardExpression::ExprNode* m_inline[2] = {nullptr, nullptr};
    CEkStoryboardExpression::ExprNode** m_heap = nullptr;
    int m_size = 0;
    int m_capacity = 2;
};

class CEkStoryboardExpression::ExprNode {
public:
    enum Kind : int32_t { Constant = 0, Variable = 1, Operator = 2, Function = 3 };

    ExprNode(ExprTree* owner, int32_t nodeKind) : tree(owner), kind(nodeKind) {}
    virtual ~ExprNode();
    virtual CEkVariant evaluate(const SEkExpressionContext& context) = 0;

    ExprTree* tree;
    int32_t kind;
    CEkExprChildArray children;
};

class CEkStoryboardExpression::ExprConstNode : public CEkStoryboardExpression::ExprNode {
public:
    ExprConstNode(CEkStoryboardExpression::ExprTree* owner, double constant)
        : ExprNode(owner, Constant), value(constant)
    {
    }
    CEkVariant evaluate(const SEkExpressionContext&) override { return CEkVariant(value); }

    double value;
};

class CEkStoryboardExpression::ExprVarNode : public CEkStoryboardExpression::ExprNode {
public:
    ExprVarNode(CEkStoryboardExpression::ExprTree* owner, int32_t builtinId,
                const CEkByteArray& variableName)
        : ExprNode(owner, Variable), isBuiltin(builtinId >= 0), name(variableName),
          textName(CEkString::fromLatin1(variableName)), id(builtinId)
    {
    }
    CEkVariant evaluate(const SEkExpressionContext& context) override;

    bool isBuiltin;
    CEkByteArray name;  // empty for a built-in variable
    CEkString textName; // the name as the effect instance's variables key it
    int32_t id;         // -1 for a named variable
};

class CEkStoryboardExpression::ExprOpNode : public CEkStoryboardExpression::ExprNode {
public:
    enum Op : int32_t { Negate = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4 };

    ExprOpNode(CEkStoryboardExpression::ExprTree* owner, int32_t opCode)
        : ExprNode(owner, Operator), op(opCode)
    {
    }
    CEkVariant evaluate(const SEkExpressionContext& context) override;

    int32_t op;
};

class CEkStoryboardExpression::ExprFuncNode : public CEkStoryboardExpression::ExprNode {
public:
    enum FuncId : int32_t { Wiggle = 16, Random = 17, FunctionCount = 18 };

    // Per-node state of the randomised functions.
    struct ExprFuncNodeContext {
        virtual ~ExprFuncNodeContext() = default;
    };
    struct WiggleContext : ExprFuncNodeContext {
        uint32_t state = 1;
        double frequency = 0.0;
        double amplitude = 0.0;
        int64_t segment = 0;
        double startValue = 0.0;
        double endValue = 0.0;
        float r1 = -1.0f; // negative: not drawn yet
        float r2 = -1.0f;
    };
    struct RandomContext : ExprFuncNodeContext {
        uint32_t state = 1;
        float value = -1.0f; // negative: not drawn yet
    };

    // Wiggle and random get their state, seeded from the node's address.
    ExprFuncNode(CEkStoryboardExpression::ExprTree* owner, int32_t function);
    ~ExprFuncNode() override;
    CEkVariant evaluate(const SEkExpressionContext& context) override;

    int32_t funcId;
    ExprFuncNodeContext* context = nullptr;

private:
    CEkVariant wiggle(const SEkExpressionContext& context, double frequency, double amplitude);
    CEkVariant random(double low, double high);
};

// Whether a function takes this many arguments (random takes 1 or 2).
bool EkExprFunctionAcceptsArity(int32_t funcId, int arity);
