/*
 * Writes the entries of a zip archive below a destination folder, folder entries first and then
 * files. Each target path must pass safeTarget, which checks the stored name for escapes and the
 * listed path for links already on disk. A refused or unreadable entry only clears a shared ok
 * flag and the run goes on, whereas failing to create a folder or open a file ends it at once.
 */
#include "engine/core/EkMessageLogger.h"
#include "engine/core/EkStringList.h"
#include "engine/io/EkDir.h"
#include "engine/io/EkFile.h"
#include "engine/io/EkFileInfo.h"
#include "engine/io/EkMakePath.h"
#include "engine/io/EkZipReader.h"
#include "engine/io/EkZipReader_p.h"

namespace {

// Folders made from folder entries get these, whatever the archive says.
constexpr uint32_t kDirectoryPermissions = 0x7775;

// The listing strips leading "/" and "..", so the stored name is what shows
// whether the archive meant to climb out of the destination.
bool escapesDestination(CEkString name)
{
    // Backslashes count as separators too, so "a\..\b" splits into "a", ".." and "b" and is
    // refused, even though it would resolve to a place inside.
    name.replace(CEkChar('\\'), CEkChar('/'));
    if (name.isEmpty() || name.startsWith(CEkChar('/')))
        return true;
    const CEkChar first = name.at(0);
    const bool letter = (first >= CEkChar('a') && first <= CEkChar('z')) ||
                        (first >= CEkChar('A') && first <= CEkChar('Z'));
    // Refuses "C:/x" as well as the drive-relative "C:x"; the size test must precede at(1) for
    // one-letter names.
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
        // Tested before exists(), so a link is refused even if its own target is missing.
        if (info.isSymLink())
            return true;
        if (!info.exists())
            return false;
    }
    return false;
}

} // namespace

// Leaves *target untouched on refusal, so callers may use it only after a true result.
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

// False means stop the whole extraction; true with *ok cleared means only this entry failed. *ok
// is never set to true here, so the caller initialises it and one failure sticks.
bool CEkZipReader::extractFile(const CEkString& destination, int index, const CEkZipFileInfo& info,
                               bool* ok) const
{
    CEkString target;
    if (!safeTarget(destination, index, info.filePath, &target)) {
        *ok = false;
        return true;
    }
    CEkZipDeviceSource source(d->device);
    bool dataOk = false;
    // The whole entry is held in memory before the output is opened, so unreadable data creates no
    // file.
    const CEkByteArray data = d->directory.entryData(source, index, &dataOk);
    if (!dataOk) {
        *ok = false;
        return true;
    }
    // Archives need not list the folders of their files.
    if (!EkMakeParentPath(target))
        return false;
    CEkFile file(target);
    if (!file.open(CEkIODevice::WriteOnly))
        return false;
    // A short write counts as a failure, but the run still continues with the next entry.
    if (file.write(data.constData(), data.size()) != data.size()) {
        ekWarning("Zip: failed to write \"%s\": %s", target.toUtf8().constData(),
                  file.errorString().toUtf8().constData());
        *ok = false;
    }
    file.setPermissions(info.permissions);
    file.close();
    return true;
}

bool CEkZipReader::extractAll(const CEkString& destination) const
{
    const std::vector<CEkZipFileInfo> list = fileInfoList();
    bool ok = true;
    // The list position doubles as the directory index, so both must keep the same order.
    for (int i = 0; i < int(list.size()); ++i) {
        if (!list[size_t(i)].isDir)
            continue;
        CEkString target;
        if (!safeTarget(destination, i, list[size_t(i)].filePath, &target)) {
            ok = false;
            continue;
        }
        if (!CEkDir::mkpath(target) || !CEkFile::setPermissions(target, kDirectoryPermissions))
            return false;
    }
    // Link entries leave ok unchanged, so their presence alone does not make the result false.
    for (const CEkZipFileInfo& info : list)
        if (info.isSymLink)
            ekWarning("Zip: We don't support symbolic link right now!");
    for (int i = 0; i < int(list.size()); ++i)
        if (list[size_t(i)].isFile && !extractFile(destination, i, list[size_t(i)], &ok))
            return false;
    return ok;
}
