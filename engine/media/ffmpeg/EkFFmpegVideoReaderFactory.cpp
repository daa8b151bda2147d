/*
 * Hands out FFmpeg video readers through a reference-counted factory. The free function at the end
 * checks its pointers and builds the factory, which takes its own references to the resource
 * manager and, when there is one, to the interruption object, and gives them back when destroyed.
 * CreateReader builds a reader around that same interruption object, opens it at once and passes
 * it on only if the open succeeded.
 */
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/readers/EkInterruptionRefObject.h"

CEkFFmpegVideoReaderFactory::CEkFFmpegVideoReaderFactory(IUnknown* resourceManager,
                                                         CEkInterruptionRefObject* interruption,
                                                         CEkWebReaderManager* webManager)
    : m_resourceManager(resourceManager), m_interruption(interruption), m_webManager(webManager)
{
    // The resource manager is used without a null check because CreateFFmpegVideoReaderFactory
    // rejects null beforehand; the interruption object may be absent.
    m_resourceManager->AddRef();
    if (m_interruption)
        m_interruption->addRef();
}

CEkFFmpegVideoReaderFactory::~CEkFFmpegVideoReaderFactory()
{
    if (m_interruption)
        m_interruption->release();
    m_resourceManager->Release();
}

EkResult CEkFFmpegVideoReaderFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFileReaderFactory)
        return EkGetInterface(static_cast<IEkVideoFileReaderFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkFFmpegVideoReaderFactory::CreateReader(const CEkString& path,
                                                   const EkVariantMap& options,
                                                   IEkVideoFileReaderCallback*,
                                                   const SEkAVFileInfo* info,
                                                   IEkVideoFileReader** reader)
{
    if (!reader)
        return EkErrNullPointer;
    *reader = nullptr;
    auto* created = new CEkFFmpegVideoReader(m_interruption, options);
    // When the open fails, the new reader's reference is dropped here and the caller's pointer
    // stays null, so there is nothing for the caller to release.
    if (!created->open(path, info, m_webManager)) {
        created->Release();
        return EkErrUnexpected;
    }
    *reader = created;
    return EkOk;
}

EkResult CreateFFmpegVideoReaderFactory(IUnknown* resourceManager, int32_t,
                                        CEkInterruptionRefObject* interruption,
                                        CEkWebReaderManager* webManager,
                                        IEkVideoFileReaderFactory** factory)
{
    if (!resourceManager || !factory)
        return EkErrNullPointer;
    *factory = new CEkFFmpegVideoReaderFactory(resourceManager, interruption, webManager);
    return EkOk;
}
