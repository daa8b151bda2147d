/*
 * Answers questions about one path from a reference-counted private object that copies share.
 * Construction asks resolveEngine() which side serves the path: with an engine, type, permission
 * and name questions go to it through askEngine(); without one, they go to CEkFileSystemEngine and
 * the answers gather in metaData. Flags and names are fetched on first demand and kept, so a later
 * change on disk may not show in an existing object. A default-constructed object answers type and
 * permission questions with false or 0 before either side is reached.
 */
#include "engine/io/files/EkFileInfo.h"

#include "engine/io/files/EkAbstractFileEngine.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFileSystemEngine.h"

#include <atomic>
#include <memory>

namespace {

// Groups of answers asked of an engine at most once each.
constexpr uint32_t kTypeGroup = 0x001;
constexpr uint32_t kLinkGroup = 0x002;
constexpr uint32_t kPermissionGroup = 0x100;

// Every type and attribute flag but the link flag, without the refresh flag.
constexpr uint32_t kTypeFlagsAsked = 0x0EF60000;
constexpr uint32_t kPermissionBits = 0x7777;

using MetaData = CEkFileSystemMetaData;

} // namespace

class CEkFileInfoPrivate {
public:
    CEkFileInfoPrivate() : defaultConstructed(true) {}
    explicit CEkFileInfoPrivate(const CEkString& path)
        : entry(CEkDir::fromNativeSeparators(path)),
          engine(CEkFileSystemEngine::resolveEngine(entry, metaData))
    {
    }
    CEkFileInfoPrivate(const CEkFileSystemEntry& listed, const MetaData& listedMetaData)
        : entry(listed), metaData(listedMetaData),
          engine(CEkFileSystemEngine::resolveEngine(entry, metaData))
    {
    }

    // Needs a non-null engine. Only groups not yet in askedGroups add bits to the mask, and
    // fileFlags gathers the answers. After isDir() has asked group 0x001, isSymLink() passes 0x003
    // and the engine is asked for the link flag alone; a second isSymLink() leaves the mask 0 and
    // makes no call.
    uint32_t askEngine(uint32_t groups)
    {
        uint32_t mask = 0;
        if ((groups & kTypeGroup) && !(askedGroups & kTypeGroup))
            mask |= kTypeFlagsAsked;
        if ((groups & kLinkGroup) && !(askedGroups & kLinkGroup))
            mask |= EkLinkType;
        if ((groups & kPermissionGroup) && !(askedGroups & kPermissionGroup))
            mask |= EkPermsMask;
        if (mask)
            fileFlags |= engine->fileFlags(mask);
        askedGroups |= groups;
        return fileFlags;
    }

    // The result of fillMetaData() is not checked, because a path that cannot be read leaves the
    // type and existence flags cleared and so reads as not existing.
    uint32_t nativeFlags(uint32_t wanted)
    {
        if (!metaData.hasFlags(wanted))
            CEkFileSystemEngine::fillMetaData(entry, metaData, wanted);
        return metaData.entryFlags;
    }

    std::atomic<int> ref{1};
    // Members are initialized in the order declared here. The engine's initializer reads entry and
    // metaData, so both must stay above it.
    CEkFileSystemEntry entry;
    MetaData metaData;
    std::unique_ptr<CEkAbstractFileEngine> engine;
    CEkString names[6];
    // Tells a name that was fetched and is empty from one not fetched yet; an empty string in
    // names cannot show the difference.
    bool namesKnown[6] = {};
    uint32_t askedGroups = 0;
    bool defaultConstructed = false;
    uint32_t fileFlags = 0;
};

CEkFileInfo::CEkFileInfo() : d(new CEkFileInfoPrivate) {}

CEkFileInfo::CEkFileInfo(const CEkString& path) : d(new CEkFileInfoPrivate(path)) {}

CEkFileInfo::CEkFileInfo(const CEkFileSystemEntry& entry, const CEkFileSystemMetaData& metaData)
    : d(new CEkFileInfoPrivate(entry, metaData))
{
}

CEkFileInfo::CEkFileInfo(const CEkFileInfo& other) : d(other.d)
{
    d->ref.fetch_add(1);
}

CEkFileInfo& CEkFileInfo::operator=(const CEkFileInfo& other)
{
    // The new reference is taken before the old one is dropped. On self-assignment with a count of
    // 1 the count goes to 2 and back to 1; in the other order it would reach 0 and delete the
    // object still in use.
    other.d->ref.fetch_add(1);
    if (d->ref.fetch_sub(1) == 1)
        delete d;
    d = other.d;
    return *this;
}

CEkFileInfo::~CEkFileInfo()
{
    if (d->ref.fetch_sub(1) == 1)
        delete d;
}

// Switches to a fresh private object instead of changing the shared one, so other copies keep
// their old path and answers. Setting the same path again is also a way to drop the cached
// answers.
void CEkFileInfo::setFile(const CEkString& path)
{
    *this = CEkFileInfo(path);
}

// Takes the same question in two forms: metaDataFlag for paths on disk, engineFlag with its group
// for paths served by an engine. A new yes-or-no query must supply a matching pair.
bool CEkFileInfo::flag(uint32_t metaDataFlag, uint32_t engineFlag, uint32_t groups) const
{
    if (d->defaultConstructed)
        return false;
    if (d->engine)
        return d->askEngine(groups) & engineFlag;
    return d->nativeFlags(metaDataFlag) & metaDataFlag;
}

bool CEkFileInfo::exists() const
{
    return flag(MetaData::ExistsAttribute, EkExistsFlag, kTypeGroup);
}

bool CEkFileInfo::isDir() const
{
    return flag(MetaData::DirectoryType, EkDirectoryType, kTypeGroup);
}

bool CEkFileInfo::isFile() const
{
    return flag(MetaData::FileType, EkFileType, kTypeGroup);
}

bool CEkFileInfo::isHidden() const
{
    return flag(MetaData::HiddenAttribute, EkHiddenFlag, kTypeGroup);
}

bool CEkFileInfo::isSymLink() const
{
    if (d->defaultConstructed)
        return false;
    if (d->engine)
        return d->askEngine(kTypeGroup | kLinkGroup) & EkLinkType;
    return d->nativeFlags(MetaData::LinkType | MetaData::WinLnkType) &
           (MetaData::LinkType | MetaData::WinLnkType);
}

bool CEkFileInfo::isReadable() const
{
    return flag(MetaData::UserReadPermission, EkReadUserPerm, kPermissionGroup);
}

bool CEkFileInfo::isWritable() const
{
    return flag(MetaData::UserWritePermission, EkWriteUserPerm, kPermissionGroup);
}

bool CEkFileInfo::isExecutable() const
{
    return flag(MetaData::UserExecutePermission, EkExeUserPerm, kPermissionGroup);
}

uint32_t CEkFileInfo::permissions() const
{
    if (d->defaultConstructed)
        return 0;
    if (d->engine)
        return d->askEngine(kPermissionGroup) & EkPermsMask;
    return d->nativeFlags(kPermissionBits) & kPermissionBits;
}

bool CEkFileInfo::isRelative() const
{
    if (d->defaultConstructed)
        return true;
    return d->engine ? d->engine->isRelativePath() : d->entry.isRelative();
}

// This and the other path parts below are cut from the entry's text without asking the file
// system, so they also work for paths that do not exist.
CEkString CEkFileInfo::fileName() const
{
    return d->entry.fileName();
}
CEkString CEkFileInfo::filePath() const
{
    return d->entry.filePath();
}
CEkString CEkFileInfo::path() const
{
    return d->entry.path();
}
CEkString CEkFileInfo::baseName() const
{
    return d->entry.baseName();
}
CEkString CEkFileInfo::completeBaseName() const
{
    return d->entry.completeBaseName();
}
CEkString CEkFileInfo::suffix() const
{
    return d->entry.suffix();
}
CEkString CEkFileInfo::completeSuffix() const
{
    return d->entry.completeSuffix();
}
CEkString CEkFileInfo::absoluteFilePath() const
{
    return name(EkAbsoluteName);
}
CEkString CEkFileInfo::absolutePath() const
{
    return name(EkAbsolutePathName);
}
CEkString CEkFileInfo::symLinkTarget() const
{
    return name(EkLinkName);
}

CEkString CEkFileInfo::name(int kind) const
{
    if (d->defaultConstructed)
        return CEkString();
    if (d->namesKnown[kind])
        return d->names[kind];
    if (d->engine) {
        d->names[kind] = d->engine->fileName(kind);
    }
    else if (kind == EkLinkName) {
        d->names[kind] = CEkFileSystemEngine::getLinkTarget(d->entry, d->metaData).filePath();
    }
    else {
        // One absoluteName() call yields both absolute forms, so both are stored. For "a/b.txt"
        // under the current directory "/w" these are "/w/a/b.txt" and "/w/a". They stay as they
        // are if the current directory changes later.
        const CEkFileSystemEntry absolute = CEkFileSystemEngine::absoluteName(d->entry);
        d->names[EkAbsoluteName] = absolute.filePath();
        d->names[EkAbsolutePathName] = absolute.path();
        d->namesKnown[EkAbsoluteName] = d->namesKnown[EkAbsolutePathName] = true;
    }
    d->namesKnown[kind] = true;
    return d->names[kind];
}

bool CEkFileInfo::exists(const CEkString& path)
{
    if (path.isEmpty())
        return false;
    const CEkFileSystemEntry entry(CEkDir::fromNativeSeparators(path));
    MetaData metaData;
    std::unique_ptr<CEkAbstractFileEngine> engine(
        CEkFileSystemEngine::resolveEngine(entry, metaData));
    if (engine)
        return engine->fileFlags(kTypeFlagsAsked) & EkExistsFlag;
    // Asks for existence alone and builds no shared object, so nothing is cached between calls.
    CEkFileSystemEngine::fillMetaData(entry, metaData, MetaData::ExistsAttribute);
    return metaData.exists();
}
