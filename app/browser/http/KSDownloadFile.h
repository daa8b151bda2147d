#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

class QIODevice;

// The target of a download: data goes to a temporary file of a unique name
// beside the target as it arrives, and replaces the target in one rename
// only when everything was written. Until then, and after any failure, the
// previous file stays as it was.
class CKSDownloadFile {
public:
    explicit CKSDownloadFile(const QString& targetPath);

    bool open();
    // Moves what the device has ready into the temporary file.
    bool append(QIODevice& source);
    bool commit();
    QString errorText() const { return m_errorText; }

private:
    bool fail(const QString& action);

    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_errorText;
};
