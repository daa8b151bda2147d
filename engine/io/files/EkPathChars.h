#pragma once

// Drive letters of the path text rules are ASCII letters only.
inline bool EkIsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
