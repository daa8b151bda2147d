#include "engine/text/lines/EkLineStrokingContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/text/lines/EkLineMeshCache.h"

void EkReleaseLineInfo(CEkLineInfoRegistry* registry, CEkLineInfo* lineInfo)
{
    registry->put(lineInfo);
}

void EkDestroyLineInfoRegistry(CEkLineInfoRegistry* registry)
{
    delete registry;
}

CEkLineStrokingInstance::CEkLineStrokingInstance()
    : m_lineInfoRegistry(new CEkLineInfoRegistry),
      m_meshCache(new CEkLineMeshCache(EkLineCapRound, EkLineJoinRound))
{
}

CEkLineStrokingInstance::~CEkLineStrokingInstance()
{
    EkDestroyLineInfoRegistry(m_lineInfoRegistry);
    delete m_meshCache;
}

CEkLineStrokingContext::~CEkLineStrokingContext()
{
    if (!m_fromFile)
        delete m_lineInfo;
}

void CEkLineStrokingContext::useInstance(CEkLineStrokingInstance* effect)
{
    m_lineInfoRegistry = effect->lineInfoRegistry();
    m_meshCache = effect->meshCache();
}

void CEkLineStrokingContext::dropLineInfo()
{
    if (m_lineInfo) {
        if (m_fromFile)
            EkReleaseLineInfo(m_lineInfoRegistry, m_lineInfo);
        else
            delete m_lineInfo;
    }
    m_lineInfo = nullptr;
    m_meshSet = nullptr;
}

void CEkLineStrokingContext::setLineInfoFile(CEkLineStrokingInstance* effect, const CEkString& path)
{
    useInstance(effect);
    if (m_fromFile) {
        if (path == m_filePath)
            return;
        dropLineInfo();
        m_filePath.clear();
    }
    else {
        dropLineInfo();
        m_infoString.clear();
        m_fromFile = true;
    }

    m_lineInfo = m_lineInfoRegistry->acquire(path);
    if (!m_lineInfo)
        m_lineInfo = loadFile(path);
    if (!m_lineInfo)
        return;
    m_filePath = path;
    m_meshSet = m_meshCache->meshesFor(m_lineInfo);
}

CEkLineInfo* CEkLineStrokingContext::loadFile(const CEkString& path)
{
    // Read and parsed outside the registry's lock.
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open line stroking info file " << path;
        return nullptr;
    }
    const CEkJsonDocument document = CEkJsonDocument::fromJson(file.readAll());
    file.close();
    CEkLineInfo* lineInfo = document.isNull() ? nullptr : CEkLineInfo::create(document);
    if (!lineInfo) {
        ekCritical() << "Line stroking info file: " << path << " is invalid!";
        return nullptr;
    }
    // Another context may have registered the path meanwhile: then its
    // line info is shared and this copy goes. Should that one be given
    // back before it can be shared, this copy is registered after all.
    for (;;) {
        if (m_lineInfoRegistry->add(path, lineInfo))
            return lineInfo;
        if (CEkLineInfo* registered = m_lineInfoRegistry->acquire(path)) {
            delete lineInfo;
            return registered;
        }
    }
}

void CEkLineStrokingContext::setLineInfoString(CEkLineStrokingInstance* effect,
                                               const CEkString& string)
{
    useInstance(effect);
    if (m_fromFile) {
        dropLineInfo();
        m_filePath.clear();
        m_fromFile = false;
    }
    else {
        if (string == m_infoString)
            return;
        dropLineInfo();
        m_infoString.clear();
    }
    if (string.isEmpty())
        return;

    const CEkJsonDocument document = CEkJsonDocument::fromJson(string.toUtf8());
    m_lineInfo = document.isNull() ? nullptr : CEkLineInfo::create(document);
    if (!m_lineInfo) {
        ekCritical() << "Line stroking info string: " << string << " is invalid!";
        return;
    }
    m_infoString = string;
    m_meshSet = m_meshCache->meshesFor(m_lineInfo);
}

void CEkLineStrokingContext::cleanup()
{
    dropLineInfo();
    m_filePath.clear();
    m_infoString.clear();
    m_fromFile = false;
}
