#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/zip/EkZipOutput.h"
#include "engine/io/zip/EkZipReader.h"
#include "engine/io/zip/EkZipReader_p.h"

namespace {

// Folders made from folder entries get these, whatever the archive says.
constexpr uint32_t kDirectoryPermissions = 0x7775;

// The mode bits an entry's permissions give, less the umask, as unzip makes
// them: a downloaded archive does not make world-writable files.
uint32_t maskedMode(uint32_t permissions, uint32_t umask)
{
    return EkZipModeFromPermissions(permissions) & ~umask;
}

// A name such as "./", which bsdtar stores for the folder it archived, names
// the destination itself.
bool namesDestination(CEkString name)
{
    name.replace(CEkChar('\\'), CEkChar('/'));
    if (name.isEmpty() || name.startsWith(CEkChar('/')))
        return false;
    for (const CEkString& segment : name.split(CEkChar('/')))
        if (!segment.isEmpty() && segment != ".")
            return false;
    return true;
}

// The listing strips leading "/" and "..", so the stored name is what shows
// whether the archive meant to climb out of the destination.
bool escapesDestination(CEkString name)
{
    name.replace(CEkChar('\\'), CEkChar('/'));
    if (name.isEmpty() || name.startsWith(CEkChar('/')))
        return true;
    const CEkChar first = name.at(0);
    const bool letter = (first >= CEkChar('a') && first <= CEkChar('z')) ||
                        (first >= CEkChar('A') && first <= CEkChar('Z'));
    if (letter && name.size() >= 2 && name.at(1) == CEkChar(':'))
        return true;
    for (const CEkString& segment : name.split(CEkChar('/')))
        if (segment == "..")
            return true;
    return false;
}

// Whether any existing part of the path below the destination is a link;
// the walk stops at the first part that does not exist yet.
bool passesThroughLink(const CEkString& destination, const CEkString& relative)
{
    CEkString path = destination;
    for (const CEkString& segment : relative.split(CEkChar('/'), SkipEmptyParts)) {
        path += CEkChar('/');
        path += segment;
        const CEkFileInfo info(path);
        if (info.isSymLink())
            return true;
        if (!info.exists())
            return false;
    }
    return false;
}

} // namespace

bool CEkZipReader::safeTarget(const CEkString& destination, int index, const CEkString& filePath,
                              CEkString* target) const
{
    const CEkString stored = d->directory.decodedName(index);
    if (escapesDestination(stored) || filePath.isEmpty()) {
        ekWarning("Zip: entry \"%s\" would be written outside the destination, refused",
                  stored.toUtf8().constData());
        return false;
    }
    if (passesThroughLink(destination, filePath)) {
        ekWarning("Zip: entry \"%s\" passes through a symbolic link, refused",
                  stored.toUtf8().constData());
        return false;
    }
    *target = destination + CEkChar('/') + filePath;
    return true;
}

void CEkZipReader::logUnwritable(int index, const CEkString& reason) const
{
    // The reason first: the log cuts a long line, and the name may be long.
    ekWarning("Zip: %s: entry \"%s\" not written", reason.toUtf8().constData(),
              d->directory.decodedName(index).toUtf8().constData());
}

bool CEkZipReader::extractFolder(const CEkString& destination, int index,
                                 const CEkZipFileInfo& info, uint32_t umask) const
{
    CEkString target;
    if (!safeTarget(destination, index, info.filePath, &target))
        return false;
    CEkString reason;
    if (EkZipMakeFolders(target, &reason) &&
        EkZipSetFolderMode(target, maskedMode(kDirectoryPermissions, umask), &reason))
        return true;
    logUnwritable(index, reason);
    return false;
}

bool CEkZipReader::extractFile(const CEkString& destination, int index, const CEkZipFileInfo& info,
                               uint32_t umask) const
{
    CEkString target;
    if (!safeTarget(destination, index, info.filePath, &target))
        return false;
    CEkZipDeviceSource source(d->device);
    bool dataOk = false;
    const CEkByteArray data = d->directory.entryData(source, index, &dataOk);
    if (!dataOk)
        return false;
    CEkString reason;
    // Archives need not list the folders of their files.
    if (EkZipMakeFolders(CEkFileInfo(target).path(), &reason) &&
        EkZipWriteFile(target, data, maskedMode(info.permissions, umask), &reason))
        return true;
    logUnwritable(index, reason);
    return false;
}

bool CEkZipReader::extractAll(const CEkString& destination) const
{
    const std::vector<CEkZipFileInfo> list = fileInfoList();
    // The scan has said why; what a damaged directory lists need not be all
    // the archive holds, so nothing of it is installed.
    if (!d->directory.whole)
        return false;
    const uint32_t umask = EkProcessUmask();
    bool ok = true;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[size_t(i)].isDir && !namesDestination(d->directory.decodedName(i)))
            ok = extractFolder(destination, i, list[size_t(i)], umask) && ok;
    for (const CEkZipFileInfo& info : list)
        if (info.isSymLink)
            ekWarning("Zip: We don't support symbolic link right now!");
    for (int i = 0; i < int(list.size()); ++i)
        if (list[size_t(i)].isFile && !namesDestination(d->directory.decodedName(i)))
            ok = extractFile(destination, i, list[size_t(i)], umask) && ok;
    return ok;
}
