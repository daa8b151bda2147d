#include "app/browser/http/KSDownloadFile.h"

#include "app/shell/KSSaveFileCommit.h"

#include <QFileInfo>
#include <QIODevice>

namespace {
constexpr int kChunkSize = 256 * 1024;
}

CKSDownloadFile::CKSDownloadFile(const QString& targetPath) : m_file(targetPath)
{
    // A target that cannot be replaced atomically fails instead of being
    // overwritten in place.
    m_file.setDirectWriteFallback(false);
}

bool CKSDownloadFile::open()
{
    return m_file.open(QIODevice::WriteOnly) || fail(QStringLiteral("open"));
}

bool CKSDownloadFile::append(QIODevice& source)
{
    // One buffer for the whole download: no allocation per arriving piece.
    m_buffer.resize(kChunkSize);
    for (qint64 count; (count = source.read(m_buffer.data(), kChunkSize)) > 0;) {
        if (m_file.write(m_buffer.constData(), count) != count)
            return fail(QStringLiteral("write"));
    }
    return true;
}

bool CKSDownloadFile::commit()
{
    return KSCommitSaveFile(m_file) || fail(QStringLiteral("save"));
}

bool CKSDownloadFile::fail(const QString& action)
{
    if (m_errorText.isEmpty()) {
        m_errorText = QStringLiteral("Cannot %1 the file %2: %3")
                          .arg(action, QFileInfo(m_file.fileName()).fileName(),
                               m_file.errorString());
    }
    m_file.cancelWriting();
    return false;
}
