#pragma once

#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class QHttpMultiPart;

// Error texts of tasks that end without an answer from the server.
constexpr char kKSTransferCancelledText[] = "The transfer was cancelled.";
constexpr char kKSQueueFullText[] = "Too many downloads are waiting; try again later.";

// What an exchange left behind; owned by its task.
struct CKSHttpTaskResponse {
    bool success = false;
    QString taskName;
    int kind = 0;
    QString body;
    QString cookieValue;
    QString errorText;
};

// One HTTP exchange as the client describes it. Kinds: 1 POST of the
// multipart body, 2 GET, 3 POST of the JSON body, 4 GET saved to `filePath`.
class CKSHttpTaskParameter : public QObject {
    Q_OBJECT
public:
    enum Kind { KindNone = 0, KindPostForm = 1, KindGet = 2, KindPostJson = 3, KindDownload = 4 };
    static constexpr int kDefaultPriority = 4;
    static constexpr int kDefaultTimeoutMs = 10000;

    CKSHttpTaskParameter();
    ~CKSHttpTaskParameter() override;

    // Appends the pair only when both texts are non-empty.
    void addRawHeader(const QString& name, const QString& value);
    // Replaces the multipart body with an empty form-data one.
    void createMultiPart();
    // The JSON body as indented text; a null document gives a null text.
    QString jsonText() const;

    // A task that can never run answered as failed, as if it had run: the
    // scheduler uses it for tasks it drops.
    void answerFailure(const QString& errorText);

    QString name;
    int kind = KindNone;
    QString filePath;
    QString url;
    QString cookieValue;
    QList<QPair<QString, QString>> rawHeaders;
    QJsonDocument jsonBody;
    int priority = kDefaultPriority;
    int timeout = kDefaultTimeoutMs;

    CKSHttpTaskResponse* response() const { return m_response.get(); }
    QHttpMultiPart* multiPart() const { return m_multiPart; }

signals:
    void signalTaskResponse();

private:
    std::unique_ptr<CKSHttpTaskResponse> m_response;
    QHttpMultiPart* m_multiPart = nullptr;
};

Q_DECLARE_METATYPE(CKSHttpTaskParameter*)

// Registers the task pointer for queued signals between threads.
void registerHttpTaskMetaType();
