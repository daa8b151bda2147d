#pragma once

#include "engine/media/readers/EkAudioFileReader.h"
#include "engine/media/web/EkWebSliceStream.h"

#include <deque>

struct AVFrame;
class CEkWebReaderManager;

// Decodes the audio of a web playlist slice by slice as the web reader
// manager downloads the slices. After every seek the blocks are stamped by
// counting the samples handed out from the first decoded frame's time, so
// the time line runs on without gaps across slice boundaries. Waits for a
// slice are not interruptible: only the engine aborting its waits ends
// them. One thread at a time.
class CEkWebAudioReader : public CEkLightUnknown, public IEkAudioFileReader {
public:
    EK_DECLARE_IUNKNOWN

    CEkWebAudioReader();
    // info: the playlist's record, or null to probe the path. audioStream -1
    // is the first audio stream with a decoder.
    bool open(CEkWebReaderManager* manager, const CEkString& path, const SEkAVFileInfo* info,
              int32_t audioStream);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    bool HasAudio() override;
    EkResult GetStreamInfo(SEkAudioStreamInfo* info) override;
    // Flag bit 0: do not prefetch the slice after the one sought into.
    EkResult Seek(int64_t time, int32_t flags) override;
    // Flag bit 0: do not prefetch the slice after a newly opened one.
    EkResult ReadSamples(IEkAudioSamples** samples, int32_t flags) override;
    void SetTag(int64_t value) override { m_tag = value; }
    int64_t GetTag() override { return m_tag; }

    enum Flags : int32_t { NoPrefetch = 1 };

private:
    ~CEkWebAudioReader() override;

    void clearQueue();
    void decodeBatch();
    bool seekInSlice(int64_t time);

    CEkString m_path;
    int64_t m_tag = 0;
    SEkAVFileInfo m_info = SEkAVFileInfo();
    CEkWebSliceStream m_slices;
    std::deque<AVFrame*> m_queue;
    int64_t m_baseTime = EkNoTime;
    int64_t m_samplesDelivered = 0;
};

// Makes web audio readers over one web reader manager.
class CEkWebAudioReaderFactory : public CEkLightUnknown, public IEkAudioFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkWebAudioReaderFactory(CEkWebReaderManager* manager) : m_manager(manager) {}

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    // EkErrNullPointer without an out pointer, EkErrUnexpected when the
    // reader does not open.
    EkResult CreateReader(const CEkString& path, const SEkAVFileInfo* info, int32_t audioStream,
                          IEkAudioFileReader** reader) override;

private:
    ~CEkWebAudioReaderFactory() override = default;

    CEkWebReaderManager* m_manager;
};

// EkErrNullPointer for a null out pointer, and (with a null factory) without
// a manager.
EkResult EkCreateWebAudioReaderFactory(CEkWebReaderManager* manager,
                                       IEkAudioFileReaderFactory** factory);
