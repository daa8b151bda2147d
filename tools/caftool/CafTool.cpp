/*
 * Runs the conversion through QtConcurrent and uses a QFutureWatcher to bring its result back to
 * this object's thread.
 */
#include "tools/caftool/CafTool.h"

#include "tools/caftool/ConvertGifToCaf.h"

#include <QtConcurrent/QtConcurrentRun>

CafTool::~CafTool()
{
    if (m_watcher)
        m_watcher->deleteLater();
}

void CafTool::convertGifToCaf(QString gifFilePath, QString cafFileDir)
{
    m_watcher = new QFutureWatcher<bool>;
    // Connected before the future is set, so that a conversion that ends quickly still reaches the
    // slot.
    connect(m_watcher, &QFutureWatcher<bool>::finished, this, &CafTool::_convertGifToCafFinished);
    m_watcher->setFuture(QtConcurrent::run(GifToCafTask, gifFilePath, cafFileDir));
}

void CafTool::_convertGifToCafFinished()
{
    if (!m_watcher)
        return;
    m_succeeded = m_watcher->result();
    // Deferred, because this slot runs inside the watcher's own signal.
    m_watcher->deleteLater();
    m_watcher = nullptr;
    emit convertGifToCafFinished();
}
