#pragma once

#include "engine/inference/runtime/XnModelBuffer.h"

#include <flatbuffers/minireflect.h>

#include <cstdint>

// Reads every field of every table of a verified model buffer in place, the
// way the generated accessors read it: a union's table only under a nonzero
// member id (a stray table beside member 0 is never read). Driven by the
// schema's generated type tables; returns a sum of all it read, so that
// nothing is skipped.
inline uint64_t XnReadTable(const flatbuffers::Table* table, const flatbuffers::TypeTable* type);

inline uint64_t XnReadValue(const uint8_t* value, flatbuffers::ElementaryType code,
                            const flatbuffers::TypeTable* type)
{
    switch (code) {
    case flatbuffers::ET_STRING: {
        const auto* text = reinterpret_cast<const flatbuffers::String*>(
            value + flatbuffers::ReadScalar<uint32_t>(value));
        uint64_t sum = text->size();
        for (const char c : *text)
            sum += uint8_t(c);
        return sum;
    }
    case flatbuffers::ET_SEQUENCE:
        return XnReadTable(reinterpret_cast<const flatbuffers::Table*>(
                               value + flatbuffers::ReadScalar<uint32_t>(value)),
                           type);
    default: {
        uint64_t sum = 0;
        for (size_t i = 0, n = flatbuffers::InlineSize(code, type); i < n; ++i)
            sum += value[i];
        return sum;
    }
    }
}

inline uint64_t XnReadTable(const flatbuffers::Table* table, const flatbuffers::TypeTable* type)
{
    uint64_t sum = 1;
    for (size_t i = 0; i < type->num_elems; ++i) {
        const flatbuffers::TypeCode field = type->type_codes[i];
        const auto slot = flatbuffers::FieldIndexToOffset(flatbuffers::voffset_t(i));
        const uint8_t* value = table->GetAddressOf(slot);
        if (!value)
            continue;
        const auto code = static_cast<flatbuffers::ElementaryType>(field.base_type);
        const flatbuffers::TypeTable* ref =
            field.sequence_ref >= 0 ? type->type_refs[field.sequence_ref]() : nullptr;
        if (ref && ref->st == flatbuffers::ST_UNION) {
            // The member id is the field before the value.
            const uint8_t member = table->GetField<uint8_t>(
                flatbuffers::FieldIndexToOffset(flatbuffers::voffset_t(i - 1)), 0);
            if (member == 0 || member >= ref->num_elems)
                continue;
            sum += XnReadValue(value, code, ref->type_refs[ref->type_codes[member].sequence_ref]());
            continue;
        }
        if (!field.is_repeating) {
            sum += XnReadValue(value, code, ref);
            continue;
        }
        const uint8_t* list = value + flatbuffers::ReadScalar<uint32_t>(value);
        const uint32_t count = flatbuffers::ReadScalar<uint32_t>(list);
        const size_t step = flatbuffers::InlineSize(code, ref);
        for (uint32_t k = 0; k < count; ++k)
            sum += XnReadValue(list + 4 + k * step, code, ref);
    }
    return sum;
}

inline uint64_t XnReadModel(const void* buffer)
{
    return XnReadTable(reinterpret_cast<const flatbuffers::Table*>(XnGetModel(buffer)),
                       xn::XnModelTypeTable());
}
