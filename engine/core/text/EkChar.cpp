/*
 * Tests a code point against a fixed white-space list; CEkChar::isSpace settles ASCII itself and
 * asks here only above U+007F.
 */
#include "engine/core/text/EkChar.h"

bool CEkChar::isSpace_helper(char32_t ucs4)
{
    switch (ucs4) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x180E:
    case 0x2000:
    case 0x2006:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return false;
    }
}
