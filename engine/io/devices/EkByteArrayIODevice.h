#pragma once

#include "engine/core/text/EkByteArray.h"

#include <QIODevice>

// Lets the toolkit's image reader read an engine byte array: read-only,
// random-access, unbuffered, copying straight from the shared bytes.
class CEkByteArrayIODevice : public QIODevice {
public:
    explicit CEkByteArrayIODevice(const CEkByteArray& data) : m_data(data) {}

    // Refuses a mode without reading or with writing.
    bool open(OpenMode mode) override;
    qint64 size() const override { return m_data.size(); }
    // Refuses a position outside 0..size.
    bool seek(qint64 pos) override;
    bool canReadLine() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CEkByteArray m_data;
};
