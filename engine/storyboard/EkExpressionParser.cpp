/*
 * Builds the expression tree with two stacks, in the manner of a shunting-yard parser. Operands go
 * onto one stack as finished sub-trees; operators, functions and open parentheses go onto the
 * other. To reduce is to take one operator off and hang its operands under a new node. A comma or
 * closing parenthesis reduces back to the open one, and parse reduces what is left at the end.
 * Until parse hands the root to the tree, the operand stack owns the nodes, so a failing step can
 * simply return false.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkExpressionCompiler.h"
#include "engine/storyboard/EkStoryboardExpressionNodes.h"

#include <algorithm>

namespace {

using Node = CEkStoryboardExpression::ExprNode;

// Operator symbols; negation is made by the parser, functions by the tables.
enum SymbolKind : int32_t {
    // Plus to Negate must stay 0 to 4 in this order: isArithmetic tests the range and reduce
    // indexes its table by it.
    Plus = 0,
    Minus = 1,
    Times = 2,
    Divide = 3,
    Negate = 4,
    OpenParen = 5,
    CloseParen = 6,
    Function = 7,
    Comma = 8,
};

struct Operand {
    Node* node;
    // Parenthesis nesting when the operand was pushed; closeArgument compares it with the current
    // level.
    int level;
    // Height of the sub-tree, 1 for a leaf.
    int depth;
};

struct OperatorRecord {
    int32_t kind;
    int32_t funcId;
    // Counted up by closeArgument; a function takes this many operands when it is reduced.
    int argumentCount;
};

int precedence(int32_t kind)
{
    switch (kind) {
    case Plus:
    case Minus:
        return 100;
    case Times:
    case Divide:
        return 200;
    case Negate:
        return 300;
    default:
        return 0;
    }
}

bool isArithmetic(int32_t kind)
{
    return kind >= Plus && kind <= Negate;
}

class Parser {
public:
    Parser(const CEkByteArray& text, CEkStoryboardExpression::ExprTree& tree)
        : m_text(text), m_tree(tree)
    {
    }
    ~Parser()
    {
        // Only a failed parse leaves something to delete, since a successful one empties the
        // stack.
        for (const Operand& operand : m_operands)
            delete operand.node;
    }

    bool parse(const std::vector<SEkExprToken>& tokens);

private:
    bool handleToken(const SEkExprToken& token, bool unaryPosition, bool* isOperator,
                     int32_t* operatorKind);
    bool closeArgument();
    bool reduce();
    bool push(Node* node, int firstChild);

    const CEkByteArray& m_text;
    CEkStoryboardExpression::ExprTree& m_tree;
    std::vector<Operand> m_operands;
    std::vector<OperatorRecord> m_operators;
    int m_level = 0;
};

bool Parser::parse(const std::vector<SEkExprToken>& tokens)
{
    bool previousIsOperator = false;
    int32_t previousKind = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // A sign is unary at the start and after an operator, a function name, a comma or an open
        // parenthesis; after a closing one it is binary, as in (a) - b.
        const bool unaryPosition = i == 0 || (previousIsOperator && previousKind != CloseParen);
        if (!handleToken(tokens[i], unaryPosition, &previousIsOperator, &previousKind))
            return false;
    }
    while (!m_operators.empty()) {
        if (!reduce())
            return false;
    }
    // The text "1 2" leaves two operands and an empty text leaves none; both fail.
    if (m_operands.size() != 1 || m_operands.front().level != 0)
        return false;
    m_tree.root = m_operands.front().node;
    // The tree has the root now; left on the stack, it would be deleted by the destructor.
    m_operands.clear();
    return true;
}

bool Parser::handleToken(const SEkExprToken& token, bool unaryPosition, bool* isOperator,
                         int32_t* operatorKind)
{
    const CEkByteArray word = m_text.mid(token.start, token.end - token.start);
    *isOperator = false;
    if (token.kind == SEkExprToken::Number) {
        m_operands.push_back(
            {new CEkStoryboardExpression::ExprConstNode(&m_tree, word.toDouble()), m_level, 1});
        return true;
    }
    if (token.kind == SEkExprToken::Identifier) {
        // Constants win over built-in variables, and those over functions. Any other word becomes
        // a variable that carries its name and the id -1.
        double constant = 0.0;
        if (EkExprLookupConstant(word, &constant)) {
            m_operands.push_back(
                {new CEkStoryboardExpression::ExprConstNode(&m_tree, constant), m_level, 1});
            return true;
        }
        const int32_t builtin = EkExprLookupBuiltinVariable(word);
        if (builtin >= 0) {
            m_operands.push_back(
                {new CEkStoryboardExpression::ExprVarNode(&m_tree, builtin, CEkByteArray()),
                 m_level, 1});
            return true;
        }
        const int32_t function = EkExprLookupFunction(word);
        if (function >= 0) {
            *isOperator = true;
            *operatorKind = Function;
            m_operators.push_back({Function, function, 0});
            return true;
        }
        m_operands.push_back(
            {new CEkStoryboardExpression::ExprVarNode(&m_tree, -1, word), m_level, 1});
        return true;
    }

    const char c = word.at(0);
    const int32_t kind = c == '+'   ? Plus
                         : c == '-' ? Minus
                         : c == '*' ? Times
                         : c == '/' ? Divide
                         : c == '(' ? OpenParen
                         : c == ')' ? CloseParen
                                    : Comma;
    *isOperator = true;
    *operatorKind = kind;
    switch (kind) {
    case Plus:
    case Minus:
    case Times:
    case Divide:
        // In 2 * -3 the sign reduces nothing, so Negate lies above Times and is applied first. A
        // unary plus leaves no record.
        if (unaryPosition && (kind == Plus || kind == Minus)) {
            if (kind == Minus)
                m_operators.push_back({Negate, -1, 0});
            return true;
        }
        // Only the one record on top is reduced, never one beneath it: stored
        // descriptions rely on the grouping this gives.
        if (!m_operators.empty() && isArithmetic(m_operators.back().kind) &&
            precedence(m_operators.back().kind) >= precedence(kind) && !reduce())
            return false;
        // In 1 - 2 * 3 - 4 the last minus reduces just the product, which gives 1 - (2 * 3 - 4).
        m_operators.push_back({kind, -1, 0});
        return true;
    case OpenParen:
        m_operators.push_back({OpenParen, -1, 0});
        ++m_level;
        return true;
    case Comma:
        return closeArgument();
    default: // CloseParen
        if (!closeArgument())
            return false;
        m_operators.pop_back();
        if (--m_level < 0) {
            ekWarning("Expression: nest level goes below zero!");
            return false;
        }
        // The level is already lowered, so the call's node counts as an operand outside: in
        // max(sin(x), 1) it becomes the first argument of max.
        if (!m_operators.empty() && m_operators.back().kind == Function)
            return reduce();
        return true;
    }
}

// Reduces down to the open parenthesis and counts the argument it closes.
bool Parser::closeArgument()
{
    if (m_operators.empty())
        return false;
    while (m_operators.back().kind != OpenParen) {
        if (!reduce() || m_operators.empty())
            return false;
    }
    const size_t count = m_operators.size();
    // The operand must come from this level: in 1 + random() the 1 is on top of the stack but is
    // no argument, so the count stays 0.
    if (count >= 2 && m_operators[count - 2].kind == Function && !m_operands.empty() &&
        m_operands.back().level == m_level)
        ++m_operators[count - 2].argumentCount;
    return true;
}

bool Parser::reduce()
{
    const OperatorRecord record = m_operators.back();
    m_operators.pop_back();
    int arity = 0;
    Node* node = nullptr;
    if (isArithmetic(record.kind)) {
        static const int32_t ops[] = {
            CEkStoryboardExpression::ExprOpNode::Add,
            CEkStoryboardExpression::ExprOpNode::Subtract,
            CEkStoryboardExpression::ExprOpNode::Multiply,
            CEkStoryboardExpression::ExprOpNode::Divide,
            CEkStoryboardExpression::ExprOpNode::Negate,
        };
        arity = record.kind == Negate ? 1 : 2;
        // Checked before the node is made, so a failure leaves nothing extra to free.
        if (int(m_operands.size()) < arity)
            return false;
        node = new CEkStoryboardExpression::ExprOpNode(&m_tree, ops[record.kind]);
    }
    else if (record.kind == Function) {
        arity = record.argumentCount;
        if (int(m_operands.size()) < arity)
            return false;
        node = new CEkStoryboardExpression::ExprFuncNode(&m_tree, record.funcId);
    }
    else {
        // An open parenthesis that was never closed ends here, as in (1 + 2.
        return false;
    }
    return push(node, int(m_operands.size()) - arity);
}

// Moves the operands from firstChild on under node and pushes node.
bool Parser::push(Node* node, int firstChild)
{
    int depth = 0;
    for (size_t i = size_t(firstChild); i < m_operands.size(); ++i) {
        node->children.append(m_operands[i].node);
        depth = std::max(depth, m_operands[i].depth);
    }
    m_operands.resize(size_t(firstChild));
    m_operands.push_back({node, m_level, depth + 1});
    // The node is already on the stack, so after a failure the destructor frees it with its
    // children. The tree of 1 + 2 * 3 has depth 3.
    if (depth + 1 > EkExprMaxTreeDepth) {
        ekWarning("Expression: nesting deeper than %d levels!", EkExprMaxTreeDepth);
        return false;
    }
    return true;
}

} // namespace

bool EkExprParse(const CEkByteArray& text, const std::vector<SEkExprToken>& tokens,
                 CEkStoryboardExpression::ExprTree& tree)
{
    Parser parser(text, tree);
    return parser.parse(tokens);
}
