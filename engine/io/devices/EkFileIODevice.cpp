#include "engine/io/devices/EkFileIODevice.h"

#include "engine/io/devices/EkFileDevice.h"
#include "engine/io/devices/EkReadOnlyOpenMode.h"

bool CEkFileIODevice::open(OpenMode mode)
{
    if (!m_file || !m_file->isOpen())
        return false;
    if (!EkIsReadOnlyOpenMode(mode, "CEkFileIODevice"))
        return false;
    return QIODevice::open(mode);
}

qint64 CEkFileIODevice::size() const
{
    return m_file ? m_file->size() : 0;
}

bool CEkFileIODevice::seek(qint64 pos)
{
    return m_file && m_file->seek(pos) && QIODevice::seek(pos);
}

bool CEkFileIODevice::atEnd() const
{
    // The buffer puts the engine file's position ahead of what was read, or
    // behind after a seek inside the buffer: only this device's position
    // against the file's size tells.
    return m_file && QIODevice::atEnd();
}

qint64 CEkFileIODevice::readData(char* data, qint64 maxSize)
{
    return m_file ? m_file->read(data, maxSize) : -1;
}
