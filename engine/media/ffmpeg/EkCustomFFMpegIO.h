#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVIOContext;
struct AVOutputFormat;
class CEkFile;
class CEkRegionWebReader;
class CEkWebReaderManager;

// FFmpeg custom I/O over the engine's own devices, for inputs FFmpeg cannot
// open by name (the engine's ":/" resources) and for web resources read
// through the web reader manager's cached blocks. An I/O is created open, used by
// the thread that runs its format context, and destroyed after that context
// is closed.
class CEkBaseCustomFFMpegIO {
public:
    CEkBaseCustomFFMpegIO(const CEkBaseCustomFFMpegIO&) = delete;
    CEkBaseCustomFFMpegIO& operator=(const CEkBaseCustomFFMpegIO&) = delete;
    virtual ~CEkBaseCustomFFMpegIO();

    virtual bool open() = 0;
    // Bytes read, or a negative FFmpeg error (AVERROR_EOF at the end).
    virtual int32_t read(uint8_t* buffer, int32_t size) = 0;
    virtual int32_t write(const uint8_t* buffer, int32_t size);
    // The new position, the total size for AVSEEK_SIZE, or -1.
    virtual int64_t seek(int64_t offset, int32_t whence) = 0;

    // Probes the input format from the first bytes and hands this I/O to a
    // context that has none; the caller then opens it with an empty name.
    bool attachToFormatContext(AVFormatContext* context);

    const CEkString& path() const { return m_path; }
    AVIOContext* ioContext() const { return m_ioContext; }

protected:
    explicit CEkBaseCustomFFMpegIO(const CEkString& path) : m_path(path) {}
    // Gives the I/O its read-only AVIO context; false when it cannot be had.
    bool createIOContext(int32_t bufferSize);
    // Whether an AVIO buffer size lies in [1024, 1048576]; logs when not.
    static bool isProperBufferSize(int32_t bufferSize);

private:
    CEkString m_path;
    bool m_writable = false;
    AVIOContext* m_ioContext = nullptr;
};

// An engine file, whole or a byte region [start, end) of it (end -1: up to the
// end of the file). Positions are relative to the region's start.
class CEkEkFileCustomFFMpegIO : public CEkBaseCustomFFMpegIO {
public:
    // Null for an empty path, a buffer size outside [1024, 1048576] (logged)
    // or a file that does not open.
    static std::unique_ptr<CEkEkFileCustomFFMpegIO> create(const CEkString& path,
                                                           int32_t bufferSize);
    // Null for an empty path, a negative start, or an end not above start.
    static std::unique_ptr<CEkEkFileCustomFFMpegIO>
    createRegion(const CEkString& path, int64_t start, int64_t end, int32_t bufferSize);
    ~CEkEkFileCustomFFMpegIO() override;

    bool open() override;
    int32_t read(uint8_t* buffer, int32_t size) override;
    int32_t write(const uint8_t* buffer, int32_t size) override;
    int64_t seek(int64_t offset, int32_t whence) override;
    const AVOutputFormat* guessOutputFormat() const;

private:
    CEkEkFileCustomFFMpegIO(const CEkString& path, int64_t start, int64_t end);
    static std::unique_ptr<CEkEkFileCustomFFMpegIO> make(const CEkString& path, int64_t start,
                                                         int64_t end, int32_t bufferSize);
    bool hasRegion() const { return m_start > 0 || m_end >= 0; }

    std::unique_ptr<CEkFile> m_file;
    int64_t m_start;
    int64_t m_end;
};

// A web resource read through a region web reader: blocks of it are fetched
// with ranged requests on the GUI thread while the reading thread waits.
class CEkRegionWebReaderFFMpegIO : public CEkBaseCustomFFMpegIO {
public:
    // Null for an empty path, no manager, a buffer size outside [1024,
    // 1048576] (logged), or a resource whose size cannot be had (logged).
    static std::unique_ptr<CEkRegionWebReaderFFMpegIO>
    create(const CEkString& path, CEkWebReaderManager* manager, int32_t bufferSize);
    ~CEkRegionWebReaderFFMpegIO() override;

    bool open() override { return true; }
    // Waits for missing blocks, asking for the next one ahead; AVERROR_EXIT
    // when the manager's waits are aborted.
    int32_t read(uint8_t* buffer, int32_t size) override;
    int64_t seek(int64_t offset, int32_t whence) override;

private:
    explicit CEkRegionWebReaderFFMpegIO(CEkRegionWebReader* reader);
    // Copies from one block at the position; 0 when it cannot be had (the
    // error in *error).
    int64_t copyFromBlock(uint8_t* buffer, int64_t position, int64_t wanted, int32_t* error);

    // Asks for the next few blocks after this one that are not held; once
    // per block entered, so that small reads do not flood the manager.
    void prefetchAfter(int32_t index);

    CEkRegionWebReader* m_reader; // one reference held
    int64_t m_position = 0;
    int32_t m_prefetchedAfter = -1;
};

constexpr int32_t EkCustomIOBufferSize = 0x8000;

// True for "http://" and "https://" addresses.
bool EkIsHttpPath(const CEkString& path);

// An engine-file I/O over the whole file for ":/" paths; with allowWeb and a
// manager, a region web reader I/O for "http://" and "https://" addresses;
// null for every other path, which FFmpeg opens by name.
std::unique_ptr<CEkBaseCustomFFMpegIO>
EkCreateCustomFFMpegIO(const CEkString& path, bool allowWeb = false,
                       CEkWebReaderManager* manager = nullptr);
