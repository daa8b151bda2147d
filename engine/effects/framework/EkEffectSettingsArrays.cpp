/*
 * Stores int and float arrays by parameter id, in two tables apart from the scalar values. Each
 * public method first asks the descriptor for the id's array kind and turns away a mismatch, so no
 * conversion takes place between the two. Elements are copied in and out, and the caller's buffers
 * are never kept.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <cstdint>
#include <cstring>

namespace {

// Replaces an array with a copy of count values; a missing source with a
// count, or a negative count, stores nothing.
template <typename Arrays, typename T>
void storeArray(Arrays* arrays, int32_t id, const T* values, int count)
{
    // A null source with a count of 0 passes and stores an empty array that counts as set.
    if (count < 0 || (!values && count > 0))
        return;
    auto& stored = (*arrays)[id];
    // The assignment reuses the vector's capacity, so refilling after Reset with no more elements
    // than before allocates nothing.
    stored.values.assign(values, values + count);
    stored.set = true;
}

// The set array of an id, else null.
template <typename Arrays>
auto findArray(const Arrays& arrays, int32_t id) -> decltype(&arrays.begin()->second.values)
{
    const auto found = arrays.find(id);
    // The pointer leads into the table's own vector, so it is used at once and not kept across a
    // later store.
    return found != arrays.end() && found->second.set ? &found->second.values : nullptr;
}

template <typename T>
bool holdsIndex(const std::vector<T>* array, int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge size. A null array holds
    // no index.
    return array && index >= 0 && size_t(index) < array->size();
}

void logIndexOutOfBound(int index)
{
    ekCritical("Index %d out of bound!", index);
}

} // namespace

void CEkEffectSettings::SetIntArray(int32_t id, const int32_t* values, int count)
{
    if (m_descriptor && m_descriptor->GetArrayParamKind(id) == EkFxParamIntArray)
        storeArray(&m_intArrays, id, values, count);
}

void CEkEffectSettings::SetFloatArray(int32_t id, const float* values, int count)
{
    if (m_descriptor && m_descriptor->GetArrayParamKind(id) == EkFxParamFloatArray)
        storeArray(&m_floatArrays, id, values, count);
}

int CEkEffectSettings::GetIntArraySize(int32_t id)
{
    if (!m_descriptor || m_descriptor->GetArrayParamKind(id) != EkFxParamIntArray)
        return 0;
    const std::vector<int32_t>* array = findArray(m_intArrays, id);
    // Zero stands for an unset array as well as an empty one.
    return array ? int(array->size()) : 0;
}

int CEkEffectSettings::GetFloatArraySize(int32_t id)
{
    if (!m_descriptor || m_descriptor->GetArrayParamKind(id) != EkFxParamFloatArray)
        return 0;
    const std::vector<float>* array = findArray(m_floatArrays, id);
    return array ? int(array->size()) : 0;
}

int32_t CEkEffectSettings::GetIntArrayElement(int32_t id, int index)
{
    if (!m_descriptor || m_descriptor->GetArrayParamKind(id) != EkFxParamIntArray)
        return 0;
    const std::vector<int32_t>* array = findArray(m_intArrays, id);
    if (!holdsIndex(array, index)) {
        logIndexOutOfBound(index);
        return 0;
    }
    return (*array)[size_t(index)];
}

float CEkEffectSettings::GetFloatArrayElement(int32_t id, int index)
{
    if (!m_descriptor || m_descriptor->GetArrayParamKind(id) != EkFxParamFloatArray)
        return 0.0f;
    const std::vector<float>* array = findArray(m_floatArrays, id);
    // Unlike an int array, a float array not set answers 0 without a word.
    if (!array)
        return 0.0f;
    // An array set with no elements does reach this check, so even index 0 is logged for it.
    if (!holdsIndex(array, index)) {
        logIndexOutOfBound(index);
        return 0.0f;
    }
    return (*array)[size_t(index)];
}

bool CEkEffectSettings::GetFloatArrayRange(int32_t id, int first, int count, float* destination)
{
    // These refusals are silent and leave the destination untouched; a bad range on a set array is
    // the case that gets logged.
    if (!m_descriptor || m_descriptor->GetArrayParamKind(id) != EkFxParamFloatArray || count <= 0 ||
        !destination)
        return false;
    const std::vector<float>* array = findArray(m_floatArrays, id);
    if (!array)
        return false;
    // In 64 bits, so that first + count cannot wrap.
    const int64_t size = int64_t(array->size());
    // The range is copied whole or not at all. With 10 elements, first 8 and count 2 pass because
    // the sum 10 equals the size, while count 3 is refused.
    if (first < 0 || first >= size || int64_t(first) + count > size) {
        ekCritical("Float array range out of bound!");
        return false;
    }
    // The destination must have room for count floats.
    std::memcpy(destination, array->data() + first, size_t(count) * sizeof(float));
    return true;
}
