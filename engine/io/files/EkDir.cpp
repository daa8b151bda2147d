#include "engine/io/files/EkDir.h"

#include "engine/core/text/EkVarLengthArray.h"
#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/io/files/EkPathChars.h"

#include <algorithm>

namespace {

// Length of the root that cleaning leaves alone: "//server/" (or the whole
// path when nothing follows the server name), "X:" with the "/" after it
// when there is one, or a leading "/".
int rootLength(const char16_t* p, int n)
{
    if (n >= 2 && p[0] == u'/' && p[1] == u'/') {
        int i = 2;
        while (i < n && p[i] != u'/')
            ++i;
        return i < n ? i + 1 : n;
    }
    if (n >= 2 && p[1] == u':' && EkIsAsciiLetter(p[0]))
        return (n >= 3 && p[2] == u'/') ? 3 : 2;
    return (n >= 1 && p[0] == u'/') ? 1 : 0;
}

} // namespace

CEkString CEkDir::cleanPath(const CEkString& path)
{
    if (path.isEmpty())
        return path;
    const CEkString slashed = fromNativeSeparators(path);
    const char16_t* in = reinterpret_cast<const char16_t*>(slashed.constData());
    const int n = slashed.size();
    const int root = rootLength(in, n);

    // Segments go to the output as they come; ".." takes back the last
    // ordinary segment, and stays when there is none to take back.
    CEkVarLengthArray<char16_t, 256> out(n + 2);
    char16_t* o = out.data();
    int length = 0;
    for (int i = 0; i < root; ++i)
        o[length++] = in[i];
    // Where each kept segment begins; a segment takes at least two units.
    CEkVarLengthArray<int, 64> starts(n / 2 + 1);
    int depth = 0;
    int leadingDotDots = 0; // uncancelled ".." at the bottom of starts
    for (int i = root; i < n;) {
        int end = i;
        while (end < n && in[end] != u'/')
            ++end;
        const int size = end - i;
        const bool dot = size == 1 && in[i] == u'.';
        const bool dotDot = size == 2 && in[i] == u'.' && in[i + 1] == u'.';
        if (dotDot && depth > leadingDotDots) {
            const int start = starts[--depth];
            length = depth ? start - 1 : start;
        }
        else if (size > 0 && !dot) {
            if (depth)
                o[length++] = u'/';
            starts[depth++] = length;
            for (int k = i; k < end; ++k)
                o[length++] = in[k];
            if (dotDot)
                ++leadingDotDots;
        }
        i = end + 1;
    }
    if (length == 0)
        o[length++] = u'.';
    if (length > 1 && o[length - 1] == u'/' && !(length == 3 && o[1] == u':'))
        --length;
    if (length == n && std::equal(o, o + length, in))
        return slashed;
    return CEkString(reinterpret_cast<const CEkChar*>(o), length);
}

CEkString CEkDir::fromNativeSeparators(const CEkString& path)
{
    if (path.indexOf(CEkChar(u'\\')) < 0)
        return path;
    CEkString result = path;
    return result.replace(CEkChar(u'\\'), CEkChar(u'/'));
}

CEkString CEkDir::toNativeSeparators(const CEkString& path)
{
    return path;
}

CEkChar CEkDir::separator()
{
    return CEkChar(u'/');
}

CEkString CEkDir::currentPath()
{
    return CEkFileSystemEngine::currentPath().filePath();
}
