#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/text/EkString.h"

struct IEkVideoFrame;

// {6DB72ED7-6245-4E07-9BAD-C7ACE6F949BD}
constexpr SEkGuid EkIID_IEkImageFileReader = {
    0x6DB72ED7, 0x6245, 0x4E07, {0x9B, 0xAD, 0xC7, 0xAC, 0xE6, 0xF9, 0x49, 0xBD}};
// {B23E67DA-9E24-485E-9327-A3637A2C219C}
constexpr SEkGuid EkIID_IEkImageFileReaderFactory = {
    0xB23E67DA, 0x9E24, 0x485E, {0x93, 0x27, 0xA3, 0x63, 0x7A, 0x2C, 0x21, 0x9C}};

// One still frame of an image file.
struct IEkImageFileReader : IUnknown {
    // requestedSize is width, height; a negative side means no limit.
    virtual EkResult ReadImage(const int32_t requestedSize[2], int32_t rotation,
                               IEkVideoFrame** frame) = 0;
    virtual void GetFilePath(CEkString* path) = 0;

protected:
    ~IEkImageFileReader() = default;
};

enum EkImageReaderFlags : int32_t {
    // The reader keeps no copy of its last image.
    EkImageReaderNoCache = 1,
};

struct IEkImageFileReaderFactory : IUnknown {
    virtual EkResult CreateReader(const CEkString& path, int32_t flags,
                                  IEkImageFileReader** reader) = 0;

protected:
    ~IEkImageFileReaderFactory() = default;
};
