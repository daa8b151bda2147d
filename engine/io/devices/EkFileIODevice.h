#pragma once

#include <QIODevice>

class CEkFileDevice;

// Lets the toolkit's image reader read an open engine file (the only way to
// reach ":/" resources). The file is not owned; reads go straight to it.
class CEkFileIODevice : public QIODevice {
public:
    explicit CEkFileIODevice(CEkFileDevice* file) : m_file(file) {}

    // Refuses without an open engine file, without reading or with writing.
    bool open(OpenMode mode) override;
    qint64 size() const override;
    // Moves the engine file first, this device only when that worked.
    bool seek(qint64 pos) override;
    // At the engine file's size; false without a file.
    bool atEnd() const override;
    bool canReadLine() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CEkFileDevice* m_file;
};
