#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/core/text/EkString.h"
#include "engine/media/frames/EkCountedRef.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/media/web/EkWebReaders.h"

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVStream;
class CEkWebReaderManager;

// The slice of a web playlist that a web reader decodes now: it waits for the
// slice file to be downloaded, checks it against the whole file's
// information, opens its decoder and moves on to the next slice. A slice
// stream holds at most one slice file open and one use of it. Used by one
// engine thread at a time.
class CEkWebSliceStream {
public:
    enum Kind : uint8_t { AudioKind = 0, VideoKind = 1 };

    explicit CEkWebSliceStream(Kind kind);
    ~CEkWebSliceStream();
    CEkWebSliceStream(const CEkWebSliceStream&) = delete;
    CEkWebSliceStream& operator=(const CEkWebSliceStream&) = delete;

    // Once, when the reader is created. An audio stream index of -1 takes
    // the first audio stream, which must have a decoder.
    void attach(CEkWebReaderManager* manager, CEkCountedRef<CEkSliceFilesWebReader> sliceReader,
                const SEkAVFileInfo& referenceInfo, bool singleThread, int32_t audioStreamIndex);

    // Makes the slice current, waiting for its download. EkErrNotReady when
    // the waits are aborted (or interrupted, for an interruptible open),
    // EkErrEndOfStream past the last slice, EkErrInvalidSlice for a slice
    // that cannot be played (the slice is then current but has no stream),
    // EkErrUnexpected for one that does not match the file.
    EkResult openSlice(int32_t index, bool interruptible, bool prefetchNext);
    // The slice covering a time (negative times count as 0).
    EkResult openSliceAt(int64_t time, bool interruptible, bool prefetchNext);
    void close();

    // In the stream's time base (the container's duration rescaled when the
    // stream has none); a negative index gives the container's duration in
    // microseconds. EkNoTime without a slice or for an unknown stream.
    int64_t streamDuration(int32_t streamIndex) const;
    // Flushes the decoder and clears the draining flag.
    void flushDecoder();

    Kind kind() const { return m_kind; }
    CEkWebReaderManager* manager() const { return m_manager; }
    CEkSliceFilesWebReader* sliceReader() const { return m_sliceReader.get(); }
    const SEkAVFileInfo& referenceInfo() const { return m_referenceInfo; }
    int32_t audioStreamIndex() const { return m_audioStreamIndex; }

    bool isInvalidSlice() const { return m_invalidSlice; }
    int32_t sliceIndex() const { return m_sliceIndex; }
    int64_t sliceStart() const { return m_sliceStart; }
    int64_t sliceDuration() const { return m_sliceDuration; }
    const CEkString& slicePath() const { return m_slicePath; }

    AVFormatContext* formatContext() const { return m_formatContext; }
    // The stream decoded; null when no slice is open or the slice is invalid.
    AVStream* stream() const { return m_stream; }
    // The start time of the slice's own time line, microseconds.
    int64_t sliceStartOffset() const { return m_sliceStartOffset; }
    AVCodecContext* decoder() const { return m_decoder; }
    bool isDraining() const { return m_draining; }
    void setDraining(bool draining) { m_draining = draining; }

private:
    EkResult openSliceFile(int32_t index, int64_t start, int64_t duration,
                           const CEkString& localPath);
    // Set the stream to decode: EkOk, EkErrInvalidSlice or EkErrUnexpected.
    EkResult selectVideoStream(const CEkString& localPath);
    EkResult selectAudioStream(const CEkString& localPath);
    void prefetchAfter(int32_t index, bool prefetchNext);

    const Kind m_kind;
    CEkWebReaderManager* m_manager = nullptr;
    CEkCountedRef<CEkSliceFilesWebReader> m_sliceReader;
    SEkAVFileInfo m_referenceInfo = SEkAVFileInfo();
    int32_t m_audioStreamIndex = -1;
    bool m_singleThread = false;
    bool m_invalidSlice = false;
    int32_t m_sliceIndex = -1;
    int64_t m_sliceStart = 0;
    int64_t m_sliceDuration = 0;
    CEkString m_slicePath;
    AVFormatContext* m_formatContext = nullptr;
    AVStream* m_stream = nullptr;
    int64_t m_sliceStartOffset = 0;
    AVCodecContext* m_decoder = nullptr;
    bool m_draining = false;
};
