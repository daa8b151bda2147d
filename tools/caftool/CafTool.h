#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

// Runs one GIF-to-CAF conversion on Qt's global thread pool and says on its
// own thread when it has ended, whatever the outcome.
class CafTool : public QObject {
    Q_OBJECT
public:
    CafTool() = default;
    ~CafTool() override;

    // False until a conversion has ended well.
    bool succeeded() const { return m_succeeded; }

signals:
    void convertGifToCafFinished();

private slots:
    void _convertGifToCafFinished();

public slots:
    // Starts the conversion and returns at once.
    void convertGifToCaf(QString gifFilePath, QString cafFileDir);

private:
    QFutureWatcher<bool>* m_watcher = nullptr;
    bool m_succeeded = false;
};
