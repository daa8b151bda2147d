#include "engine/io/files/EkDirIterator.h"

#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/io/files/EkFileSystemEntry.h"
#include "engine/io/files/EkFileSystemMetaData.h"

#include <dirent.h>

using MetaData = CEkFileSystemMetaData;

struct CEkDirIterator::Listing {
    ~Listing()
    {
        if (handle)
            ::closedir(handle);
    }

    CEkFileSystemEntry directory;
    // The directory's path with a trailing "/".
    CEkString prefix;
    DIR* handle = nullptr;
    bool started = false;
};

CEkDirIterator::CEkDirIterator(const CEkString& path, int filters, int flags)
    : m_filters(filters == NoFilter ? AllEntries : filters), m_flags(flags)
{
    pushListing(path);
    advance();
}

CEkDirIterator::~CEkDirIterator() = default;

void CEkDirIterator::pushListing(const CEkString& path)
{
    auto listing = std::make_unique<Listing>();
    listing->directory = CEkFileSystemEntry(path);
    listing->prefix = listing->directory.filePath();
    if (!listing->prefix.endsWith(u'/'))
        listing->prefix += u'/';
    m_listings.push_back(std::move(listing));
}

bool CEkDirIterator::hasNext() const
{
    return !m_listings.empty();
}

CEkString CEkDirIterator::next()
{
    advance();
    return m_current.filePath();
}

CEkFileInfo CEkDirIterator::fileInfo() const
{
    return m_current;
}

void CEkDirIterator::advance()
{
    while (!m_listings.empty()) {
        Listing& listing = *m_listings.back();
        if (!listing.started) {
            listing.started = true;
            listing.handle = ::opendir(EkNativePathBytes(listing.directory).constData());
        }
        const dirent* result = listing.handle ? ::readdir(listing.handle) : nullptr;
        if (!result) {
            m_listings.pop_back();
            continue;
        }

        const CEkString name = CEkString::fromLocal8Bit(result->d_name);
        const CEkFileSystemEntry entry(listing.prefix + name,
                                       CEkFileSystemEntry::FromInternalPath());
        // The listing tells the type and visibility; links (and types the
        // listing does not know) are looked up.
        MetaData metaData;
        if (result->d_type == DT_DIR || result->d_type == DT_REG) {
            metaData.entryFlags =
                MetaData::ExistsAttribute |
                (result->d_type == DT_DIR ? MetaData::DirectoryType : MetaData::FileType);
            if (name.startsWith(u'.') && name != CEkLatin1String(".") &&
                name != CEkLatin1String(".."))
                metaData.entryFlags |= MetaData::HiddenAttribute;
            metaData.knownFlagsMask = MetaData::ExistsAttribute | MetaData::FileType |
                                      MetaData::DirectoryType | MetaData::HiddenAttribute |
                                      MetaData::LinkType | MetaData::WinLnkType;
        }
        else {
            CEkFileSystemEngine::fillMetaData(entry, metaData, MetaData::LinkType);
        }
        const CEkFileInfo info(entry, metaData);

        const bool isDotOrDotDot = name == CEkLatin1String(".") || name == CEkLatin1String("..");
        if ((m_flags & Subdirectories) && info.isDir() && !info.isSymLink() && !isDotOrDotDot &&
            (!info.isHidden() || (m_filters & (AllDirs | Hidden))))
            pushListing(entry.filePath());

        if (matches(info)) {
            m_current = m_next;
            m_next = info;
            return;
        }
    }
    m_current = m_next;
    m_next = CEkFileInfo();
}

bool CEkDirIterator::matches(const CEkFileInfo& entry) const
{
    const CEkString name = entry.fileName();
    const bool dot = name == CEkLatin1String(".");
    const bool dotDot = name == CEkLatin1String("..");
    if ((dot && (m_filters & NoDot)) || (dotDot && (m_filters & NoDotDot)))
        return false;
    if ((m_filters & NoSymLinks) && entry.isSymLink() && (!(m_filters & System) || entry.exists()))
        return false;
    if (!(m_filters & Hidden) && !dot && !dotDot && entry.isHidden())
        return false;
    if (!(m_filters & System) && ((!entry.isFile() && !entry.isDir() && !entry.isSymLink()) ||
                                  (entry.isSymLink() && !entry.exists())))
        return false;
    if ((!(m_filters & (Dirs | AllDirs)) && entry.isDir()) ||
        (!(m_filters & Files) && entry.isFile()))
        return false;
    const int permissionFilters = m_filters & (Readable | Writable | Executable);
    if (permissionFilters && permissionFilters != (Readable | Writable | Executable)) {
        if (((m_filters & Readable) && !entry.isReadable()) ||
            ((m_filters & Writable) && !entry.isWritable()) ||
            ((m_filters & Executable) && !entry.isExecutable()))
            return false;
    }
    return true;
}
