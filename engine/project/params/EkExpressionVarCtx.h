#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <unordered_map>

// The expression variables of a storyboard effect, by name.
class CEkExpressionVarCtx : public CEkFxArbitraryData {
public:
    struct NameHash {
        size_t operator()(const CEkString& name) const { return EkHashString(name); }
    };
    using Variables = std::unordered_map<CEkString, CEkVariant, NameHash>;

    // The target's variables become a copy of these; false for a null target.
    bool CopyTo(CEkFxArbitraryData* target) override;

    Variables& variables() { return m_variables; }
    const Variables& variables() const { return m_variables; }

private:
    Variables m_variables;
};
