#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/plugins/XfxpPropertySet.h"
#include "engine/effects/framework/plugins/XfxpSuites.h"

#include <vector>

namespace {

// The strings handed out by the calling thread's last string get; they stay
// valid until its next one.
thread_local std::vector<CEkByteArray> t_stringResults;

CXfxpPropertySet* setOf(void* handle)
{
    return static_cast<CXfxpPropertySet*>(handle);
}

template <typename T>
CEkVariant toVariant(T value)
{
    return CEkVariant(value);
}

template <>
CEkVariant toVariant(const char* value)
{
    return CEkVariant(CEkByteArray(value ? value : ""));
}

template <typename T>
T fromVariant(const CEkVariant& value);
template <>
void* fromVariant(const CEkVariant& value)
{
    return value.toPointer();
}
template <>
double fromVariant(const CEkVariant& value)
{
    return value.toDouble();
}
template <>
int fromVariant(const CEkVariant& value)
{
    return value.toInt();
}
template <>
const char* fromVariant(const CEkVariant& value)
{
    t_stringResults.push_back(value.toByteArray());
    return t_stringResults.back().constData();
}

template <typename T>
constexpr int kTypeOf = XfxpTypeInt;
template <>
constexpr int kTypeOf<void*> = XfxpTypePointer;
template <>
constexpr int kTypeOf<const char*> = XfxpTypeString;
template <>
constexpr int kTypeOf<double> = XfxpTypeDouble;

void beginStringResults(int type, size_t count)
{
    if (type == XfxpTypeString) {
        t_stringResults.clear();
        t_stringResults.reserve(count);
    }
}

template <typename T>
int setOne(void* set, int id, int index, T value)
{
    if (!set)
        return XfxpStatusBadArgument;
    return setOf(set)->setValue(id, index, kTypeOf<T>, toVariant<T>(value));
}

template <typename T>
int setMany(void* set, int id, int n, const T* values)
{
    if (!set || !values)
        return XfxpStatusBadArgument;
    std::vector<CEkVariant> list;
    for (int i = 0; i < n; ++i)
        list.push_back(toVariant<T>(values[i]));
    return setOf(set)->setValues(id, n, kTypeOf<T>, list);
}

template <typename T>
int getOne(void* set, int id, int index, T* out)
{
    if (!set || !out)
        return XfxpStatusBadArgument;
    CEkVariant value;
    const int status = setOf(set)->resolveLinks(id)->getValue(id, index, kTypeOf<T>, &value);
    if (status == XfxpStatusOk) {
        beginStringResults(kTypeOf<T>, 1);
        *out = fromVariant<T>(value);
    }
    return status;
}

template <typename T>
int getMany(void* set, int id, int n, T* out)
{
    if (!set || !out)
        return XfxpStatusBadArgument;
    std::vector<CEkVariant> values;
    const int status = setOf(set)->resolveLinks(id)->getValues(id, n, kTypeOf<T>, &values);
    if (status == XfxpStatusOk) {
        beginStringResults(kTypeOf<T>, values.size());
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = fromVariant<T>(values[i]);
    }
    return status;
}

int propSetPointerN(void* set, int id, int n, void* const* values)
{
    return setMany<void*>(set, id, n, values);
}

int propSetStringN(void* set, int id, int n, const char* const* values)
{
    return setMany<const char*>(set, id, n, values);
}

int propReset(void* set, int id)
{
    if (!set || id < 0)
        return XfxpStatusBadArgument;
    return setOf(set)->resetValue(id);
}

int propGetDimension(void* set, int id, int* count)
{
    if (!set || id < 0 || !count)
        return XfxpStatusBadArgument;
    return setOf(set)->resolveLinks(id)->getDimension(id, count);
}

} // namespace

void EkXfxpFillPropertySuite(EkXfxpPropertySuite* suite)
{
    *suite = {setOne<void*>,   setOne<const char*>,  setOne<double>,  setOne<int>,
              propSetPointerN, propSetStringN,       setMany<double>, setMany<int>,
              getOne<void*>,   getOne<const char*>,  getOne<double>,  getOne<int>,
              getMany<void*>,  getMany<const char*>, getMany<double>, getMany<int>,
              propReset,       propGetDimension};
}
