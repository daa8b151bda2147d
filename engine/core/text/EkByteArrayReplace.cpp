/*
 * Replaces each occurrence of one byte sequence with another inside the array's own block. The
 * array overload passes its bytes to the pointer overload, which rejects unusable input, copies
 * arguments that lie inside this array, detaches, and then picks a helper by comparing the two
 * lengths. The helpers write straight through d->data(), so they depend on that detach. Matches
 * are found from left to right without overlap, and inserted text is not searched again.
 */
#include "engine/core/text/EkByteArray.h"

#include "engine/core/text/EkByteArrayMatcher.h"

#include <cstdint>
#include <cstring>

namespace {

// Match positions applied per resize when the replacement is longer.
constexpr int kReplaceBatch = 4095;

} // namespace

CEkByteArray& CEkByteArray::replace(const CEkByteArray& before, const CEkByteArray& after)
{
    // A null array stays null even for an empty pattern, which would otherwise insert text.
    if (isNull() || before.d == after.d)
        return *this;
    const CEkByteArray replacement =
        after.d == d ? CEkByteArray(after.constData(), after.size()) : after;
    return replace(before.constData(), before.size(), replacement.constData(), replacement.size());
}

CEkByteArray& CEkByteArray::replace(const char* before, int beforeLen, const char* after,
                                    int afterLen)
{
    // Negative lengths and absent bytes are treated as nothing to replace.
    if (beforeLen < 0 || afterLen < 0 || (!before && beforeLen) || (!after && afterLen))
        return *this;
    if (isNull() || (before == after && beforeLen == afterLen))
        return *this;
    // Patterns inside this array's own bytes would move under the edit.
    CEkByteArray beforeCopy;
    // Both copies live at function scope because before and after may point into them until the
    // chosen helper returns.
    CEkByteArray afterCopy;
    // This test must run before detach(), which can move the array to another block and so hide
    // that the pointer came from here.
    if (beforeLen && pointsInto(before)) {
        beforeCopy = CEkByteArray(before, beforeLen);
        before = beforeCopy.constData();
    }
    if (afterLen && pointsInto(after)) {
        afterCopy = CEkByteArray(after, afterLen);
        after = afterCopy.constData();
    }
    detach();
    if (beforeLen == afterLen)
        replaceSameLength(before, beforeLen, after);
    else if (afterLen < beforeLen)
        replaceWithShorter(before, beforeLen, after, afterLen);
    else
        replaceWithLonger(before, beforeLen, after, afterLen);
    return *this;
}

void CEkByteArray::replaceSameLength(const char* before, int len, const char* after)
{
    // An empty pattern would match at the same index forever, since the loop advances by len.
    if (len == 0)
        return;
    const CEkByteArrayMatcher matcher(before, len);
    char* bytes = static_cast<char*>(d->data());
    for (int index = 0; (index = matcher.indexIn(bytes, d->size, index)) != -1; index += len)
        std::memcpy(bytes + index, after, size_t(len));
}

void CEkByteArray::replaceWithShorter(const char* before, int beforeLen, const char* after,
                                      int afterLen)
{
    // One pass in place: the writes stay behind the search.
    const CEkByteArrayMatcher matcher(before, beforeLen);
    char* bytes = static_cast<char*>(d->data());
    const int size = d->size;
    int to = 0;
    int moveStart = 0;
    int matches = 0;
    // Replacing "bc" with "X" in "abcabc": the match at 1 writes X there (to = 2, moveStart = 3);
    // the match at 4 moves the "a" from 3 to 2 and writes X at 3. The size becomes 6 - 2 * 1 = 4,
    // giving "aXaX".
    for (int index = 0; (index = matcher.indexIn(bytes, size, index)) != -1;) {
        if (matches) {
            const int stretch = index - moveStart;
            std::memmove(bytes + to, bytes + moveStart, size_t(stretch));
            to += stretch;
        }
        else {
            to = index;
        }
        std::memcpy(bytes + to, after, size_t(afterLen));
        to += afterLen;
        index += beforeLen;
        moveStart = index;
        ++matches;
    }
    if (!matches)
        return;
    // The tail after the last match has to move before resize() cuts the end off.
    std::memmove(bytes + to, bytes + moveStart, size_t(size - moveStart));
    resize(size - matches * (beforeLen - afterLen));
}

void CEkByteArray::replaceWithLonger(const char* before, int beforeLen, const char* after,
                                     int afterLen)
{
    const CEkByteArrayMatcher matcher(before, beforeLen);
    const int growth = afterLen - beforeLen;
    int positions[kReplaceBatch];
    int index = 0;
    while (index != -1) {
        int count = 0;
        while (count < kReplaceBatch) {
            index = matcher.indexIn(constData(), d->size, index);
            if (index == -1)
                break;
            positions[count++] = index;
            // An empty pattern matches before every byte and at the end.
            index += beforeLen ? beforeLen : 1;
        }
        if (!count)
            break;
        const int oldSize = d->size;
        // Computed in 64 bits because a full batch times a large growth can exceed an int.
        const int64_t newSize = int64_t(oldSize) + int64_t(count) * growth;
        if (newSize > kEkMaxByteArraySize)
            EkArrayAllocationFailure("CEkByteArray::replace");
        resize(int(newSize));
        // The search position was found in the old layout; all count matches lie before it, so it
        // shifts by their whole growth.
        if (index != -1)
            index += count * growth;
        // From the last match backwards, each stretch moves once to its final place.
        char* bytes = static_cast<char*>(d->data());
        int moveEnd = oldSize;
        while (count) {
            --count;
            const int moveStart = positions[count] + beforeLen;
            // Replacing "X" with "12" in "XaX": match 1 at position 2 goes to 2 + 1 * 1 = 3, then
            // "a" moves from 1 to 2 and match 0 is written at 0, giving "12a12".
            const int insertAt = positions[count] + count * growth;
            std::memmove(bytes + insertAt + afterLen, bytes + moveStart,
                         size_t(moveEnd - moveStart));
            std::memcpy(bytes + insertAt, after, size_t(afterLen));
            moveEnd = positions[count];
        }
    }
}
