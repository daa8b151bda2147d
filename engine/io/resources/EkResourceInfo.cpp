#include "engine/io/resources/EkResourceInfo.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/resources/EkResourceRegistry.h"
#include "engine/io/resources/EkResourceRoot.h"

#include <string_view>

CEkString EkResourceCleanPath(const CEkString& path)
{
    CEkString clean = CEkDir::cleanPath(path);
    if (clean.startsWith(CEkLatin1String("//")))
        clean.remove(0, 1);
    return clean;
}

CEkResourceInfo::CEkResourceInfo(const CEkString& name) : m_fileName(name) {}

CEkResourceInfo::~CEkResourceInfo()
{
    clearRelated();
}

void CEkResourceInfo::clearRelated()
{
    for (CEkResourceRoot* root : m_related)
        root->deref();
    m_related.clear();
    m_container = false;
    m_compressed = false;
    m_size = 0;
    m_data = nullptr;
}

void CEkResourceInfo::setFileName(const CEkString& name)
{
    clearRelated();
    m_fileName = name;
    m_absoluteFileName = CEkString();
}

bool CEkResourceInfo::ensureInitialized()
{
    if (isValid())
        return true;
    if (m_fileName == CEkLatin1String(":"))
        m_fileName = CEkLatin1String(":/");
    m_absoluteFileName = m_fileName;
    if (!m_absoluteFileName.startsWith(u':'))
        m_absoluteFileName.insert(0, CEkChar(u':'));

    CEkString path = m_fileName;
    if (path.startsWith(u':'))
        path.remove(0, 1);
    if (path.startsWith(u'/'))
        return load(path);

    // A name without a slash after its colon is looked up from the root.
    CEkResourceRegistryLocker locker;
    const CEkString candidate = "/" + path;
    if (!load(candidate))
        return false;
    m_absoluteFileName = ":" + candidate;
    return true;
}

bool CEkResourceInfo::load(const CEkString& path)
{
    clearRelated();
    CEkResourceRegistryLocker locker;
    const CEkString clean = EkResourceCleanPath(path);
    const std::u16string_view view(clean.utf16(), size_t(clean.size()));
    for (CEkResourceRoot* root : locker.roots()) {
        const int node = root->findNode(view);
        if (node < 0)
            continue;
        const bool container = root->isContainer(node);
        if (m_related.empty()) {
            m_container = container;
            if (!container) {
                m_data = root->data(node, &m_size);
                m_compressed = root->isCompressed(node);
            }
        }
        else if (container != m_container) {
            CEkMessageLogger().warning("CEkResourceInfo: Resource [%s] has both data and children!",
                                       path.toLatin1().constData());
        }
        root->ref();
        m_related.push_back(root);
    }
    return isValid();
}
