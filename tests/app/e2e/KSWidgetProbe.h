#pragma once

#include <QObject>

class QLocalServer;
class QLocalSocket;

// Answers questions about the running editor's widgets over a local socket,
// one line per question, so that a script driving the editor with real X
// events knows where to click and what is shown. It reads and never injects.
//   rect <name> [n]   global "x y width height" of the n-th visible widget,
//                     then its top-level's X window id and "x y" inside it
//   text <name> [n]   its text (label, button, line edit) or progress value
//   count <name>      how many visible widgets match
// A name matches a widget's object name or its class name. Visible matches
// are ordered top to bottom, then left to right; a missing one answers "none".
class CKSWidgetProbe : public QObject {
    Q_OBJECT
public:
    explicit CKSWidgetProbe(const QString& socketPath);

    static QString answer(const QString& question);

private:
    void acceptConnection();
    void readQuestions(QLocalSocket* socket);

    QLocalServer* m_server;
};
