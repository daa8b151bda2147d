#pragma once

#include "engine/io/devices/EkFileDevice.h"
#include "engine/io/files/EkGenericFileEngine.h"
#include "engine/io/devices/EkIODevice.h"
#include "tests/engine/io/EkIoTestSupport.h"

#include <memory>

constexpr uint32_t kRead = CEkIODevice::ReadOnly;
constexpr uint32_t kWrite = CEkIODevice::WriteOnly;
constexpr uint32_t kAppend = CEkIODevice::Append;
constexpr uint32_t kTruncate = CEkIODevice::Truncate;

inline std::unique_ptr<CEkGenericFileEngine> engineFor(const std::string& path)
{
    return std::make_unique<CEkGenericFileEngine>(EkStr(path));
}

inline std::string readAllFrom(CEkAbstractFileEngine& engine)
{
    std::string result;
    char chunk[4096];
    int64_t n;
    while ((n = engine.read(chunk, sizeof chunk)) > 0)
        result.append(chunk, size_t(n));
    return result;
}

inline std::string describeError(const CEkAbstractFileEngine& engine)
{
    return std::to_string(engine.error()) + " " + EkU8(engine.errorString());
}
