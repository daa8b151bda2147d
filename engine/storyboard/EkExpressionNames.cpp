/*
 * Resolves the names an expression can use without declaring them: constants, built-in variables
 * and functions. All lookups read one table object, which is built at the first lookup and not
 * changed afterwards, so they can run from several threads.
 */
#include "engine/storyboard/EkExpressionCompiler.h"

#include <unordered_map>

namespace {

struct NameTables {
    std::unordered_map<CEkByteArray, double, SEkByteArrayHasher> constants;
    std::unordered_map<CEkByteArray, int32_t, SEkByteArrayHasher> builtinVariables;
    std::unordered_map<CEkByteArray, int32_t, SEkByteArrayHasher> functions;

    NameTables()
    {
        constants.emplace("C_PI", 3.141592653589793);
        constants.emplace("C_E", 2.718281828459045);
        builtinVariables.emplace("TIME", EkExprVarTime);
        builtinVariables.emplace("TIMELINE_AR", EkExprVarTimelineAspectRatio);
        // A name's position is its function id, which applyFunction and the arity table use as
        // well: "pow" is 7 in all three. A new name must not shift the others.
        static const char* const names[] = {
            "sin",
            "cos",
            "tan",
            "degreesToRadians",
            "radiansToDegrees",
            "exp",
            "log",
            "pow",
            "sqrt",
            "floor",
            "ceil",
            "round",
            "trunc",
            "mod",
            "min",
            "max",
            "wiggle",
            "random",
        };
        for (int32_t id = 0; id < int32_t(sizeof names / sizeof names[0]); ++id)
            functions.emplace(names[id], id);
    }
};

// Built on first use under the language's thread-safe static initialisation.
const NameTables& tables()
{
    static const NameTables instance;
    return instance;
}

// The parser tests for a result of 0 or more, so -1 marks a missing name.
template <class Map>
int32_t findId(const Map& map, const CEkByteArray& name)
{
    const auto it = map.find(name);
    return it == map.end() ? -1 : it->second;
}

} // namespace

bool EkExprLookupConstant(const CEkByteArray& name, double* value)
{
    // A miss leaves *value untouched.
    const auto it = tables().constants.find(name);
    if (it == tables().constants.end())
        return false;
    *value = it->second;
    return true;
}

int32_t EkExprLookupBuiltinVariable(const CEkByteArray& name)
{
    return findId(tables().builtinVariables, name);
}

int32_t EkExprLookupFunction(const CEkByteArray& name)
{
    return findId(tables().functions, name);
}
