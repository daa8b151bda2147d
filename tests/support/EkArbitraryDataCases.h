/*
 * Rows built by the template carry their expected class as a stored predicate, so rows for
 * different classes can share one table; the check then creates each row's descriptor by effect
 * name and questions it.
 */
#pragma once

// Checks the arbitrary data a descriptor creates for its object parameters:
// a new object of the parameter's class for each of them, nothing for any
// other id.

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <gtest/gtest.h>

#include <functional>

struct SEkArbitraryDataCase {
    const char* effect;
    int32_t id;
    const char* className; // for messages
    std::function<bool(CEkFxArbitraryData*)> isOfClass;
};

// Data appears in no argument, so callers must name it explicitly. The cast also accepts classes
// derived from Data.
template <typename Data>
SEkArbitraryDataCase EkArbitraryDataCase(const char* effect, int32_t id, const char* className)
{
    return {effect, id, className,
            [](CEkFxArbitraryData* data) { return dynamic_cast<Data*>(data) != nullptr; }};
}

// Returns void, as the ASSERT macros need; a failed one ends this row only, not the caller's loop.
inline void EkExpectArbitraryDataCase(const SEkArbitraryDataCase& row)
{
    SCOPED_TRACE(std::string(row.effect) + " " + std::to_string(row.id));
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor(row.effect, &descriptor), EkOk);
    CEkFxArbitraryData* first = nullptr;
    CEkFxArbitraryData* second = nullptr;
    descriptor->CreateArbitraryData(row.id, &first);
    descriptor->CreateArbitraryData(row.id, &second);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(row.isOfClass(first)) << row.className;
    EXPECT_NE(first, second) << "a fresh object each time";
    first->release();
    if (second)
        second->release();
    // The neighbouring id stands for "any other": a row with id 500 asks for 501, so a row fits
    // only if the next id is not an object parameter too.
    CEkFxArbitraryData* other = nullptr;
    descriptor->CreateArbitraryData(row.id + 1, &other);
    EXPECT_EQ(other, nullptr);
    descriptor->Release();
}
