/*
 * Works on a view of part of a string, held as a string pointer, a position and a size, and
 * converts, cuts, splits and searches it. The text is reached through unicode(), which adds the
 * position, so offsets passed to mid() and indexOf() count from the start of the view. The view
 * holds no copy of the text, so the string must outlive it.
 */
#include "engine/core/text/EkContainerImplHelper.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringSearch.h"
#include "engine/core/text/EkTextCodec.h"

namespace {

const CEkChar kNoText[1] = {};

} // namespace

const CEkChar* CEkStringRef::unicode() const
{
    // A view without a string points at a static zero unit, which avoids arithmetic on a null
    // pointer.
    return m_string ? m_string->unicode() + m_position : kNoText;
}

CEkString CEkStringRef::toString() const
{
    if (!m_string)
        return CEkString();
    if (m_position == 0 && m_size == m_string->size() && m_size != 0)
        return *m_string;
    return CEkString(unicode(), m_size);
}

CEkByteArray CEkStringRef::toUtf8() const
{
    if (isNull())
        return CEkByteArray();
    return EkUtf8Encode(unicode(), m_size);
}

CEkByteArray CEkStringRef::toLatin1() const
{
    if (isNull())
        return CEkByteArray();
    CEkByteArray result(m_size, CEkByteArray::Uninitialized);
    EkToLatin1(result.data(), unicode(), size_t(m_size));
    return result;
}

CEkStringRef CEkStringRef::mid(int position, int n) const
{
    switch (CEkContainerImplHelper::mid(m_size, &position, &n)) {
    case CEkContainerImplHelper::Null:
        return CEkStringRef();
    case CEkContainerImplHelper::Empty:
        // Keeps the string, so the result is empty but still attached to it, unlike the Null case.
        return CEkStringRef(m_string, 0, 0);
    case CEkContainerImplHelper::Full:
        return *this;
    case CEkContainerImplHelper::Subset:
        break;
    }
    // The helper has adjusted position and n in place. position counts from this view, so mid(2,
    // 2) of a view at 10 with size 5 starts at 12.
    return CEkStringRef(m_string, m_position + position, n);
}

CEkStringRef CEkStringRef::appendTo(CEkString* target) const
{
    if (!target)
        return CEkStringRef();
    // Read before the insertion because the appended text starts here: appending "de" to "abc"
    // returns a view at 3 with size 2.
    const int oldSize = target->size();
    target->insert(oldSize, unicode(), m_size);
    return CEkStringRef(target, oldSize, m_size);
}

std::vector<CEkStringRef> CEkStringRef::split(const CEkString& separator, SplitBehavior behavior,
                                              CaseSensitivity cs) const
{
    return CEkString::splitRef_helper(m_string, m_position, m_size, separator.constData(),
                                      separator.size(), behavior, cs);
}

std::vector<CEkStringRef> CEkStringRef::split(CEkChar separator, SplitBehavior behavior,
                                              CaseSensitivity cs) const
{
    return CEkString::splitRef_helper(m_string, m_position, m_size, &separator, 1, behavior, cs);
}

int CEkStringRef::indexOf(CEkChar ch, int from, CaseSensitivity cs) const
{
    return EkFindChar(unicode(), m_size, ch, from, cs);
}

bool CEkStringRef::startsWith(CEkChar ch, CaseSensitivity cs) const
{
    return m_size > 0 && EkUnitsMatch(unicode()[0], ch, cs);
}

bool CEkStringRef::endsWith(CEkChar ch, CaseSensitivity cs) const
{
    return m_size > 0 && EkUnitsMatch(unicode()[m_size - 1], ch, cs);
}

bool CEkStringRef::startsWith(CEkLatin1String needle, CaseSensitivity cs) const
{
    if (isNull())
        return needle.isNull();
    if (isEmpty())
        return needle.isNull() || !needle.data()[0];
    // The comparison reads needle.size() units of the view, so a shorter view must be turned away
    // first.
    if (m_size < needle.size())
        return false;
    return CEkString::compare_helper(unicode(), needle.size(), needle, cs) == 0;
}
