#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDirIterator.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/io/zip/EkZipWriter.h"

#include <sys/stat.h>

namespace {

// Named pipes, sockets and devices have no contents to archive, and opening
// a pipe blocks until a writer comes; a link counts as what it ends at.
bool isRegularFile(const CEkString& path)
{
    struct stat st;
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISREG(st.st_mode);
}

CEkString entryName(const CEkString& prefix, const CEkString& name)
{
    CEkString path = prefix.isEmpty() ? name : prefix + CEkChar('/') + name;
    return path.replace(CEkChar('\\'), CEkChar('/'));
}

} // namespace

bool EkZipDirectory(CEkZipWriter* writer, const CEkString& path, const CEkString& prefix)
{
    if (!EkDirExists(path)) {
        ekCritical("path is not exist");
        return false;
    }
    if (!prefix.isEmpty()) {
        CEkString name = prefix;
        name.replace(CEkChar('\\'), CEkChar('/'));
        if (!name.endsWith(CEkChar('/')))
            name += CEkChar('/');
        writer->addEntry(CEkZipWriter::Directory, name, CEkByteArray());
    }
    CEkDirIterator it(path, CEkDirIterator::Dirs | CEkDirIterator::Files |
                                CEkDirIterator::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const CEkFileInfo info = it.fileInfo();
        if (info.isDir()) {
            // The whole folder name: "fonts.old" must not merge into "fonts".
            if (!EkZipDirectory(writer, info.filePath(), entryName(prefix, info.fileName())))
                return false;
        }
        else if (isRegularFile(info.filePath())) {
            CEkFile file(info.filePath());
            const CEkByteArray contents =
                file.open(CEkIODevice::ReadOnly) ? file.readAll() : CEkByteArray();
            if (file.error() != CEkFileDevice::NoError) {
                ekWarning("EkZipDirectory: cannot read \"%s\": %s",
                          info.filePath().toUtf8().constData(),
                          file.errorString().toUtf8().constData());
                return false;
            }
            writer->addEntry(CEkZipWriter::File, entryName(prefix, info.fileName()), contents);
            file.close();
        }
        else if (info.exists()) {
            ekWarning("EkZipDirectory: \"%s\" is not a regular file, skipped",
                      info.filePath().toUtf8().constData());
        }
    }
    return true;
}
