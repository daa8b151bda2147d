#pragma once

// Captures the toolkit's debug log for the lifetime of an object: tests read
// which slots were reached and which steps were noted.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class KSCapturedLog {
public:
    KSCapturedLog()
    {
        current() = this;
        previous() = qInstallMessageHandler(&KSCapturedLog::capture);
    }
    ~KSCapturedLog()
    {
        qInstallMessageHandler(previous());
        current() = nullptr;
    }
    KSCapturedLog(const KSCapturedLog&) = delete;
    KSCapturedLog& operator=(const KSCapturedLog&) = delete;

    bool contains(const QString& text) const { return count(text) > 0; }
    // Lines holding the text.
    int count(const QString& text) const
    {
        int found = 0;
        for (const QString& line : lines)
            found += line.contains(text) ? 1 : 0;
        return found;
    }

    QStringList lines;

private:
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
        if (current())
            current()->lines << text;
        else if (previous())
            previous()(type, context, text);
    }
};
