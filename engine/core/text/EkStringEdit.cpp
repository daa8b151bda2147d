#include "engine/core/text/EkContainerImplHelper.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringList.h"
#include "engine/core/text/EkStringSearch.h"
#include "engine/core/text/EkTextCodec.h"
#include "engine/core/text/EkVarLengthArray.h"

#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kEditUnitSize = sizeof(CEkChar);
constexpr int kEditReplaceBatch = 1024;

// A size past what an int holds can never become a block: end here with the
// allocation failure rather than let the count wrap.
int grownSize(long long size, const char* where)
{
    if (size > INT_MAX)
        EkArrayAllocationFailure(where);
    return int(size);
}

// A private copy of units that a rewrite of this string could move or
// overwrite.
std::unique_ptr<CEkChar[]> copyUnits(const CEkChar* units, int size)
{
    std::unique_ptr<CEkChar[]> copy(new CEkChar[size_t(size > 0 ? size : 1)]);
    std::memcpy(copy.get(), units, size_t(size) * kEditUnitSize);
    return copy;
}

} // namespace

CEkString& CEkString::append(const CEkString& other)
{
    if (other.isNull())
        return *this;
    if (isNull()) {
        *this = other;
        return *this;
    }
    if (other.isEmpty())
        return *this;
    const int oldSize = d->size;
    const int newSize = grownSize((long long)oldSize + other.d->size, "CEkString::append");
    if (d->needsDetach() || uint32_t(newSize) + 1u > d->alloc)
        reallocData(uint32_t(newSize) + 1u, true);
    // other may be this very string: its units are read after the move.
    std::memcpy(units() + oldSize, other.units(), size_t(other.d->size) * kEditUnitSize);
    d->size = newSize;
    units()[newSize] = CEkChar();
    return *this;
}

CEkString& CEkString::append(const CEkStringRef& other)
{
    if (other.string() == this)
        return insert(d->size, other.unicode(), other.size());
    if (!other.string() || other.string()->isNull())
        return *this;
    const int oldSize = d->size;
    resize(grownSize((long long)oldSize + other.size(), "CEkString::append"));
    std::memcpy(units() + oldSize, other.unicode(), size_t(other.size()) * kEditUnitSize);
    return *this;
}

CEkString& CEkString::append(CEkLatin1String latin1)
{
    if (!latin1.data() || latin1.size() <= 0)
        return *this;
    const int oldSize = d->size;
    const int newSize = grownSize((long long)oldSize + latin1.size(), "CEkString::append");
    if (d->needsDetach() || uint32_t(newSize) + 1u > d->alloc)
        reallocData(uint32_t(newSize) + 1u, true);
    EkFromLatin1(units() + oldSize, latin1.data(), size_t(latin1.size()));
    d->size = newSize;
    units()[newSize] = CEkChar();
    return *this;
}

CEkString& CEkString::append(const CEkChar* unicode, int size)
{
    return insert(d->size, unicode, size);
}

CEkString& CEkString::insert(int position, const CEkChar* unicode, int size)
{
    if (position < 0 || size <= 0 || !unicode)
        return *this;
    const CEkChar* begin = units();
    if (unicode >= begin && unicode < begin + d->alloc) {
        const std::unique_ptr<CEkChar[]> copy = copyUnits(unicode, size);
        return insert(position, copy.get(), size);
    }
    const int oldSize = d->size;
    resize(grownSize((long long)std::max(position, oldSize) + size, "CEkString::insert"));
    CEkChar* u = units();
    if (position > oldSize) {
        for (int i = oldSize; i < position; ++i)
            u[i] = CEkChar(u' ');
    }
    else {
        std::memmove(u + position + size, u + position, size_t(oldSize - position) * kEditUnitSize);
    }
    std::memcpy(u + position, unicode, size_t(size) * kEditUnitSize);
    return *this;
}

CEkString& CEkString::insert(int position, CEkChar ch)
{
    if (position < 0)
        position += d->size;
    if (position < 0)
        return *this;
    return insert(position, &ch, 1);
}

CEkString& CEkString::insert(int position, CEkLatin1String latin1)
{
    if (position < 0 || !latin1.data() || latin1.size() <= 0 || !latin1.data()[0])
        return *this;
    CEkVarLengthArray<CEkChar, 256> widened(latin1.size());
    EkFromLatin1(widened.data(), latin1.data(), size_t(latin1.size()));
    return insert(position, widened.data(), latin1.size());
}

CEkString& CEkString::remove(int position, int n)
{
    if (position < 0)
        position += d->size;
    if (position < 0 || position >= d->size || n <= 0)
        return *this;
    if (n >= d->size - position) {
        resize(position);
        return *this;
    }
    CEkChar* u = writableData();
    std::memmove(u + position, u + position + n,
                 size_t(d->size - position - n + 1) * kEditUnitSize);
    d->size -= n;
    return *this;
}

CEkString& CEkString::replace(const CEkChar* before, int beforeSize, const CEkChar* after,
                              int afterSize, CaseSensitivity cs)
{
    if (isEmpty() && beforeSize)
        return *this;
    if (!isEmpty() && cs == CaseSensitive && before == after && beforeSize == afterSize)
        return *this;
    if (!afterSize && !beforeSize)
        return *this;

    uint8_t table[256];
    EkBuildSkipTable(before, beforeSize, table, cs);
    std::unique_ptr<CEkChar[]> beforeCopy;
    std::unique_ptr<CEkChar[]> afterCopy;
    int indices[kEditReplaceBatch];
    int index = 0;
    while (index != -1) {
        int count = 0;
        while (count < kEditReplaceBatch) {
            index = EkFindStringBoyerMoore(units(), d->size, index, before, beforeSize, table, cs);
            if (index == -1)
                break;
            indices[count++] = index;
            index += beforeSize ? beforeSize : 1;
        }
        if (!count)
            break;
        if (index != -1) {
            // More batches follow: the rewrite must not move the texts we
            // keep searching for and inserting.
            const CEkChar* begin = units();
            const CEkChar* limit = begin + d->alloc;
            if (after >= begin && after < limit) {
                afterCopy = copyUnits(after, afterSize);
                after = afterCopy.get();
            }
            if (before >= begin && before < limit) {
                beforeCopy = copyUnits(before, beforeSize);
                before = beforeCopy.get();
                EkBuildSkipTable(before, beforeSize, table, cs);
            }
        }
        replace_helper(indices, count, beforeSize, after, afterSize);
        if (index == -1)
            break;
        index += count * (afterSize - beforeSize);
    }
    return *this;
}

void CEkString::replace_helper(const int* indices, int count, int beforeSize, const CEkChar* after,
                               int afterSize)
{
    std::unique_ptr<CEkChar[]> afterCopy;
    if (after >= units() && after < units() + d->alloc) {
        afterCopy = copyUnits(after, afterSize);
        after = afterCopy.get();
    }
    const size_t afterBytes = size_t(afterSize) * kEditUnitSize;
    if (afterSize == beforeSize) {
        CEkChar* u = writableData();
        for (int i = 0; i < count; ++i)
            std::memcpy(u + indices[i], after, afterBytes);
    }
    else if (afterSize < beforeSize) {
        CEkChar* u = writableData();
        int to = indices[0];
        int moveStart = indices[0] + beforeSize;
        std::memcpy(u + to, after, afterBytes);
        to += afterSize;
        for (int i = 1; i < count; ++i) {
            const int stretch = indices[i] - moveStart;
            if (stretch > 0) {
                std::memmove(u + to, u + moveStart, size_t(stretch) * kEditUnitSize);
                to += stretch;
            }
            std::memcpy(u + to, after, afterBytes);
            to += afterSize;
            moveStart = indices[i] + beforeSize;
        }
        const int rest = d->size - moveStart;
        if (rest > 0)
            std::memmove(u + to, u + moveStart, size_t(rest) * kEditUnitSize);
        resize(d->size - count * (beforeSize - afterSize));
    }
    else {
        const int oldSize = d->size;
        const long long growth = (long long)count * (afterSize - beforeSize);
        resize(grownSize(oldSize + growth, "CEkString::replace"));
        CEkChar* u = units();
        int moveEnd = oldSize;
        while (count) {
            --count;
            const int at = indices[count];
            const int moveStart = at + beforeSize;
            const int insertStart = at + count * (afterSize - beforeSize);
            std::memmove(u + insertStart + afterSize, u + moveStart,
                         size_t(moveEnd - moveStart) * kEditUnitSize);
            std::memcpy(u + insertStart, after, afterBytes);
            moveEnd = at;
        }
    }
}

CEkString& CEkString::replace(CEkLatin1String before, const CEkString& after, CaseSensitivity cs)
{
    const int size = before.size() > 0 ? before.size() : 0;
    CEkVarLengthArray<CEkChar, 256> widened(size);
    if (size)
        EkFromLatin1(widened.data(), before.data(), size_t(size));
    return replace(widened.data(), size, after.constData(), after.size(), cs);
}

CEkString& CEkString::replace(CEkChar before, CEkChar after, CaseSensitivity cs)
{
    if (isEmpty())
        return *this;
    const int first = EkFindChar(units(), d->size, before, 0, cs);
    if (first == -1)
        return *this;
    CEkChar* u = writableData();
    u[first] = after;
    const char32_t folded = EkFoldCase(before.unicode());
    for (int i = first + 1; i < d->size; ++i) {
        if (cs == CaseSensitive ? u[i] == before : EkFoldCase(u[i].unicode()) == folded)
            u[i] = after;
    }
    return *this;
}

CEkString CEkString::left(int n) const
{
    if (unsigned(n) >= unsigned(d->size))
        return *this;
    return CEkString(units(), n);
}

CEkString CEkString::right(int n) const
{
    if (unsigned(n) >= unsigned(d->size))
        return *this;
    return CEkString(units() + d->size - n, n);
}

CEkString CEkString::mid(int position, int n) const
{
    switch (CEkContainerImplHelper::mid(d->size, &position, &n)) {
    case CEkContainerImplHelper::Null:
        return CEkString();
    case CEkContainerImplHelper::Empty:
        return CEkString(CEkArrayData::sharedEmpty());
    case CEkContainerImplHelper::Full:
        return *this;
    case CEkContainerImplHelper::Subset:
        break;
    }
    return CEkString(units() + position, n);
}

CEkStringRef CEkString::leftRef(int n) const
{
    return CEkStringRef(this, 0, unsigned(n) > unsigned(d->size) ? d->size : n);
}

CEkStringRef CEkString::rightRef(int n) const
{
    if (unsigned(n) < unsigned(d->size))
        return CEkStringRef(this, d->size - n, n);
    return CEkStringRef(this, 0, d->size);
}

CEkStringRef CEkString::midRef(int position, int n) const
{
    return CEkStringRef(this).mid(position, n);
}

namespace {

// Calls part(start, length) for each part of source split at separator.
template <typename Part>
void splitParts(const CEkChar* source, int size, const CEkChar* separator, int separatorSize,
                SplitBehavior behavior, CaseSensitivity cs, Part part)
{
    int start = 0;
    int extra = 0;
    int end;
    while ((end = EkFindString(source, size, start + extra, separator, separatorSize, cs)) != -1) {
        if (start != end || behavior == KeepEmptyParts)
            part(start, end - start);
        start = end + separatorSize;
        extra = separatorSize == 0 ? 1 : 0;
    }
    if (start != size || behavior == KeepEmptyParts)
        part(start, -1);
}

} // namespace

CEkStringList CEkString::split(const CEkString& separator, SplitBehavior behavior,
                               CaseSensitivity cs) const
{
    CEkStringList list;
    splitParts(units(), d->size, separator.units(), separator.size(), behavior, cs,
               [&](int start, int length) { list.append(mid(start, length)); });
    return list;
}

CEkStringList CEkString::split(CEkChar separator, SplitBehavior behavior, CaseSensitivity cs) const
{
    CEkStringList list;
    splitParts(units(), d->size, &separator, 1, behavior, cs,
               [&](int start, int length) { list.append(mid(start, length)); });
    return list;
}

std::vector<CEkStringRef> CEkString::splitRef(CEkChar separator, SplitBehavior behavior,
                                              CaseSensitivity cs) const
{
    return splitRef_helper(this, 0, d->size, &separator, 1, behavior, cs);
}

std::vector<CEkStringRef> CEkString::splitRef_helper(const CEkString* string, int position,
                                                     int size, const CEkChar* separator,
                                                     int separatorSize, SplitBehavior behavior,
                                                     CaseSensitivity cs)
{
    std::vector<CEkStringRef> parts;
    const CEkStringRef whole(string, position, size);
    splitParts(whole.unicode(), size, separator, separatorSize, behavior, cs,
               [&](int start, int length) { parts.push_back(whole.mid(start, length)); });
    return parts;
}

namespace {

// The first and one past the last unit that are not white space.
void nonSpaceBounds(const CEkChar* units, int size, int* first, int* last)
{
    int begin = 0;
    int end = size;
    while (begin < end && units[begin].isSpace())
        ++begin;
    while (end > begin && units[end - 1].isSpace())
        --end;
    *first = begin;
    *last = end;
}

} // namespace

CEkString CEkString::trimmed_helper(const CEkString& string)
{
    int begin, end;
    nonSpaceBounds(string.units(), string.size(), &begin, &end);
    if (begin == 0 && end == string.size())
        return string;
    return CEkString(string.units() + begin, end - begin);
}

CEkString CEkString::trimmed_helper(CEkString& temporary)
{
    int begin, end;
    nonSpaceBounds(temporary.units(), temporary.size(), &begin, &end);
    if (begin == 0 && end == temporary.size())
        return CEkString(temporary.take());
    if (temporary.d->needsDetach())
        return CEkString(temporary.units() + begin, end - begin);
    CEkString result(temporary.take());
    std::memmove(result.units(), result.units() + begin, size_t(end - begin) * kEditUnitSize);
    result.resize(end - begin);
    return result;
}

CEkStringRef CEkStringRef::trimmed() const
{
    int begin, end;
    nonSpaceBounds(unicode(), m_size, &begin, &end);
    if (begin == 0 && end == m_size)
        return *this;
    if (begin == end)
        return CEkStringRef();
    return CEkStringRef(m_string, m_position + begin, end - begin);
}

CEkString CEkString::simplified_helper(CEkString& temporary)
{
    if (temporary.isEmpty())
        return CEkString(temporary.take());
    const int size = temporary.size();
    CEkString source(temporary.take());
    CEkString result;
    if (source.d->needsDetach())
        result = CEkString(size, Uninitialized);
    else
        result = std::move(source); // written in place: reading stays ahead of writing
    const CEkChar* src = source.isNull() ? result.units() : source.units();
    const CEkChar* const end = src + size;
    CEkChar* const begin = result.units();
    CEkChar* out = begin;
    for (;;) {
        while (src != end && src->isSpace())
            ++src;
        while (src != end && !src->isSpace())
            *out++ = *src++;
        if (src == end)
            break;
        *out++ = CEkChar(u' ');
    }
    if (out != begin && out[-1] == CEkChar(u' '))
        --out;
    result.resize(int(out - begin));
    return result;
}

CEkString CEkString::caseMapped(CEkString& temporary, bool upper)
{
    const char16_t first = upper ? u'a' : u'A';
    const char16_t last = upper ? u'z' : u'Z';
    const int size = temporary.size();
    const CEkChar* u = temporary.units();
    int i = 0;
    while (i < size && (u[i].unicode() < first || u[i].unicode() > last))
        ++i;
    CEkString result(temporary.take());
    if (i == size)
        return result;
    CEkChar* w = result.writableData();
    for (; i < size; ++i) {
        const char16_t unit = w[i].unicode();
        if (unit >= first && unit <= last)
            w[i] = CEkChar(char16_t(upper ? unit - 32 : unit + 32));
    }
    return result;
}
