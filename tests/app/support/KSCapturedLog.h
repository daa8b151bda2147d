#pragma once

// Captures the toolkit's debug log for the lifetime of an object: tests read
// which slots were reached and which steps were noted. Engine and network
// threads log too, into the same handler and at any moment, so the capture
// and its end are guarded: lines never land in a capture being destroyed.
// The guard is a standard mutex: ThreadSanitizer sees its hand-overs even
// when threads contend for it, which it cannot for the toolkit's mutex.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class KSCapturedLog {
public:
    KSCapturedLog()
    {
        const std::lock_guard<std::mutex> locker(mutex());
        current() = this;
        previous() = qInstallMessageHandler(&KSCapturedLog::capture);
    }
    ~KSCapturedLog()
    {
        const std::lock_guard<std::mutex> locker(mutex());
        qInstallMessageHandler(previous());
        current() = nullptr;
    }
    KSCapturedLog(const KSCapturedLog&) = delete;
    KSCapturedLog& operator=(const KSCapturedLog&) = delete;

    bool contains(const QString& text) const { return count(text) > 0; }
    // Lines holding the text.
    int count(const QString& text) const
    {
        const std::lock_guard<std::mutex> locker(mutex());
        int found = 0;
        for (const QString& line : lines)
            found += line.contains(text) ? 1 : 0;
        return found;
    }

    // Written under the lock; read directly only for failure messages.
    QStringList lines;

private:
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }
    static KSCapturedLog*& current()
    {
        static KSCapturedLog* capture = nullptr;
        return capture;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const std::lock_guard<std::mutex> locker(mutex());
        if (current())
            current()->lines << text;
        else if (previous())
            previous()(type, context, text);
    }
};
