/*
 * Keeps one path in two spellings, an internal one with "/" separators and a native one for system
 * calls, and derives the missing one from the other on first demand. Name parts are cut from the
 * internal spelling at positions that findFileNameSeparators() finds once and stores. The const
 * methods therefore fill cached members, and code that reads m_filePath directly must call
 * resolveFilePath() or findFileNameSeparators() first. The path tests look at text only and never
 * at the disk.
 */
#include "engine/io/files/EkFileSystemEntry.h"

#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/io/files/EkPathChars.h"

namespace {

// Does not check that the first character is a letter; isAbsolute() and isDriveRoot() do that
// themselves.
bool hasDriveColon(const CEkString& path)
{
    return path.size() >= 2 && path.at(1) == CEkChar(u':');
}

} // namespace

CEkFileSystemEntry::CEkFileSystemEntry(const CEkString& path)
    : m_filePath(CEkDir::fromNativeSeparators(path))
{
}

CEkFileSystemEntry::CEkFileSystemEntry(const CEkString& filePath, FromInternalPath)
    : m_filePath(filePath)
{
}

CEkFileSystemEntry::CEkFileSystemEntry(const CEkString& nativeFilePath, FromNativePath)
    : m_nativeFilePath(nativeFilePath)
{
}

CEkString CEkFileSystemEntry::filePath() const
{
    resolveFilePath();
    return m_filePath;
}

CEkString CEkFileSystemEntry::nativeFilePath() const
{
    resolveNativeFilePath();
    return m_nativeFilePath;
}

void CEkFileSystemEntry::resolveFilePath() const
{
    if (!m_filePath.isEmpty() || m_nativeFilePath.isEmpty())
        return;
    CEkString path = CEkDir::fromNativeSeparators(m_nativeFilePath);
    // The longer prefix must be tested first, since it also begins with "//?/".
    // "//?/UNC/server/share" loses 6 characters from index 2 and becomes "//server/share";
    // "//?/C:/a" loses its first 4 and becomes "C:/a".
    if (path.startsWith(CEkLatin1String("//?/UNC/")))
        path.remove(2, 6);
    else if (path.startsWith(CEkLatin1String("//?/")))
        path.remove(0, 4);
    m_filePath = path;
}

void CEkFileSystemEntry::resolveNativeFilePath() const
{
    if (!m_nativeFilePath.isEmpty() || m_filePath.isEmpty())
        return;
    // A relative path is bound to the current directory of this first call; the result is kept
    // even if the directory changes later.
    m_nativeFilePath = CEkFileSystemEngine::longFileName(m_filePath);
}

// Scans backwards to the last slash, where -2 in m_lastSeparator means not scanned yet and -1
// means no slash. In "dir/archive.tar.gz" the slash is at 3 and the dots at 11 and 15. The name
// starts at 4, so the stored dot positions are 7 and 11, relative to the name.
void CEkFileSystemEntry::findFileNameSeparators() const
{
    if (m_lastSeparator != -2)
        return;
    resolveFilePath();
    const CEkChar* units = m_filePath.constData();
    int lastSeparator = -1;
    int firstDot = -1;
    int lastDot = -1;
    for (int i = m_filePath.size() - 1; i >= 0; --i) {
        const char16_t c = units[i].unicode();
        if (c == u'/') {
            lastSeparator = i;
            break;
        }
        if (c == u'.') {
            if (lastDot < 0)
                lastDot = i;
            firstDot = i;
        }
    }
    m_lastSeparator = lastSeparator;
    // fileNameStart() reads m_lastSeparator, so that member must be set before this call.
    const int start = fileNameStart();
    m_firstDotInFileName = firstDot < start ? -1 : firstDot - start;
    m_lastDotInFileName = lastDot < start ? -1 : lastDot - start;
}

int CEkFileSystemEntry::fileNameStart() const
{
    if (m_lastSeparator >= 0)
        return m_lastSeparator + 1;
    return hasDriveColon(m_filePath) ? 2 : 0;
}

CEkString CEkFileSystemEntry::fileName() const
{
    findFileNameSeparators();
    return m_filePath.mid(fileNameStart());
}

CEkString CEkFileSystemEntry::baseName() const
{
    findFileNameSeparators();
    // For "dir/archive.tar.gz" this takes 7 characters from index 4, "archive"; completeBaseName()
    // takes 11, "archive.tar". A name without a dot passes -1 as the length. For ".profile" the
    // length is 0, so the base name is empty and the suffix is "profile".
    return m_filePath.mid(fileNameStart(), m_firstDotInFileName);
}

CEkString CEkFileSystemEntry::completeBaseName() const
{
    findFileNameSeparators();
    return m_filePath.mid(fileNameStart(), m_lastDotInFileName);
}

CEkString CEkFileSystemEntry::suffix() const
{
    findFileNameSeparators();
    if (m_lastDotInFileName < 0)
        return CEkString();
    return m_filePath.mid(fileNameStart() + m_lastDotInFileName + 1);
}

CEkString CEkFileSystemEntry::completeSuffix() const
{
    findFileNameSeparators();
    if (m_firstDotInFileName < 0)
        return CEkString();
    return m_filePath.mid(fileNameStart() + m_firstDotInFileName + 1);
}

CEkString CEkFileSystemEntry::path() const
{
    findFileNameSeparators();
    // Without a slash, "C:a.txt" lies in "C:" and "a.txt" in ".".
    if (m_lastSeparator < 0)
        return hasDriveColon(m_filePath) ? m_filePath.left(2) : CEkString(".");
    if (m_lastSeparator == 0)
        return CEkString("/");
    // Keeps the slash of a drive root: "C:/a" gives "C:/", because "C:" alone is not an absolute
    // path. "ab/c" also has its slash at 2 but no colon, and gives "ab".
    if (m_lastSeparator == 2 && m_filePath.at(1) == CEkChar(u':'))
        return m_filePath.left(3);
    return m_filePath.left(m_lastSeparator);
}

// Not the exact opposite of isAbsolute(): "C:a" has a drive but no slash after it, so both return
// false.
bool CEkFileSystemEntry::isRelative() const
{
    resolveFilePath();
    return m_filePath.isEmpty() ||
           (m_filePath.at(0) != CEkChar(u'/') && !hasDriveColon(m_filePath));
}

bool CEkFileSystemEntry::isAbsolute() const
{
    // "/..." reaches the file system from its root here; the drive form
    // "X:/..." keeps its text meaning.
    resolveFilePath();
    if (m_filePath.startsWith(CEkChar(u'/')))
        return true;
    return m_filePath.size() >= 3 && EkIsAsciiLetter(m_filePath.at(0).unicode()) &&
           m_filePath.at(1) == CEkChar(u':') && m_filePath.at(2) == CEkChar(u'/');
}

// Finds "." and ".." segments and doubled slashes in one pass; dots counts the leading dots of the
// current segment. "a/../b" fails at the second slash with dots at 2, and "a//b" fails because no
// character came between the slashes. "a/.../b" passes with dots at 3, and "..a" passes because
// the letter resets the count.
bool CEkFileSystemEntry::isClean() const
{
    resolveFilePath();
    int dots = 0;
    bool dotsPossible = true;
    bool slashAllowed = true;
    const CEkChar* units = m_filePath.constData();
    for (int i = 0, n = m_filePath.size(); i < n; ++i) {
        const char16_t c = units[i].unicode();
        if (c == u'/') {
            if (dots == 1 || dots == 2 || !slashAllowed)
                return false;
            dots = 0;
            dotsPossible = true;
            slashAllowed = false;
        }
        else if (dotsPossible) {
            slashAllowed = true;
            if (c == u'.') {
                if (++dots > 2)
                    dotsPossible = false;
            }
            else {
                dots = 0;
                dotsPossible = false;
            }
        }
    }
    // The last segment has no slash after it to trigger the check in the loop, so a path ending in
    // "/." or "/.." is caught here.
    return dots != 1 && dots != 2;
}

bool CEkFileSystemEntry::isDriveRoot() const
{
    resolveFilePath();
    return m_filePath.size() == 3 && EkIsAsciiLetter(m_filePath.at(0).unicode()) &&
           m_filePath.at(1) == CEkChar(u':') && m_filePath.at(2) == CEkChar(u'/');
}

bool CEkFileSystemEntry::isRoot() const
{
    resolveFilePath();
    if (m_filePath == CEkString("/") || isDriveRoot())
        return true;
    // A server root: "//server", or "//server/" with nothing but white space after it.
    if (!m_filePath.startsWith(CEkLatin1String("//")))
        return false;
    const int separator = m_filePath.indexOf(CEkChar(u'/'), 2);
    if (separator < 0)
        return true;
    for (int i = separator + 1; i < m_filePath.size(); ++i) {
        if (!m_filePath.at(i).isSpace())
            return false;
    }
    return true;
}

bool CEkFileSystemEntry::isEmpty() const
{
    // Looks at both spellings, because an entry built from a native path has an empty m_filePath
    // until it is first asked for.
    return m_filePath.isEmpty() && m_nativeFilePath.isEmpty();
}
