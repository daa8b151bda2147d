#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The named snapshots of the whole project behind undo and redo. Each step
// keeps its project document deflated with zlib, so that a long session
// holds a fraction of the documents' size; a step is inflated only when it
// is restored. The index is -1 while empty, else the step that describes
// the timeline as it stands; the steps after it are redo steps.
class CKSUndoHistory {
public:
    // Drops the redo steps and appends the step; false, with nothing
    // recorded, for an empty document or one zlib cannot deflate.
    bool record(const QString& name, const QByteArray& document);
    // Forgets every step: the next one recorded has nothing before it.
    void clear();

    bool canUndo() const { return !m_steps.empty() && m_index >= 1; }
    bool canRedo() const { return !m_steps.empty() && m_index < int(m_steps.size()) - 1; }
    // Moves the index one step back or forward and gives that step's name
    // and inflated document; false, with the index kept, at the ends.
    bool stepBack(QString* name, QByteArray* document);
    bool stepForward(QString* name, QByteArray* document);

    // Whether the document is the current step's: recording it would give
    // an undo that changes nothing.
    bool isCurrent(const QByteArray& document) const;

    int index() const { return m_index; }
    int size() const { return int(m_steps.size()); }
    const QString& nameAt(int index) const { return m_steps.at(size_t(index)).name; }
    // The bytes the steps' documents take, as stored.
    qint64 storedBytes() const;

private:
    struct SStep {
        QString name;
        QByteArray deflated;
    };
    void current(QString* name, QByteArray* document) const;

    std::vector<SStep> m_steps;
    int m_index = -1;
};
