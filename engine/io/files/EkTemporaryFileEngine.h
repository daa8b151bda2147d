#pragma once

#include "engine/io/files/EkGenericFileEngine.h"

// The engine of a new file with a unique name made from a template: the last
// run of six or more "X" in the file name (".XXXXXX" is appended when there
// is none) is filled with letters until a name is free, and the file is
// created there. Closing only rewinds: the file stays open until it is
// removed, renamed or the engine goes.
class CEkTemporaryFileEngine : public CEkGenericFileEngine {
public:
    CEkTemporaryFileEngine();
    ~CEkTemporaryFileEngine() override;

    // A template name makes a new file at open; another name is opened as is.
    void initialize(const CEkString& name, bool nameIsTemplate);

    bool open(uint32_t openMode) override;
    bool close() override;
    bool remove() override;
    bool rename(const CEkString& newName) override;
    bool renameOverwrite(const CEkString& newName) override;
    void setFileName(const CEkString& name) override;

private:
    // Unmaps and closes the file for real.
    void closeFile();
    bool createUniqueFile();

    bool m_filePathIsTemplate = true;
    bool m_filePathWasTemplate = true;
};
