#pragma once

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include <memory>

class CEkFile;

// Assimp's file system for model import: every model file and side file
// (".bin" buffers, textures, material libraries) is opened through the
// engine's file layer, so models inside resource bundles (":/...") load like
// files on disk. The importer owns and deletes it.
class CEkAssimpIOSystem : public Assimp::IOSystem {
public:
    bool Exists(const char* file) const override;
    char getOsSeparator() const override;
    // An fopen-style mode outside the table of modes gives no stream.
    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;
};

// One open engine file handed to Assimp; counts are in elements as fread's.
class CEkAssimpIOStream : public Assimp::IOStream {
public:
    explicit CEkAssimpIOStream(std::unique_ptr<CEkFile> file);
    ~CEkAssimpIOStream() override;

    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override;
    size_t FileSize() const override;
    void Flush() override;

private:
    std::unique_ptr<CEkFile> m_file;
};
