#include "app/shell/history/KSUndoHistory.h"

void CKSUndoHistory::clear()
{
    m_steps.clear();
    m_index = -1;
}

bool CKSUndoHistory::record(const QString& name, const QByteArray& document)
{
    if (document.isEmpty())
        return false;
    QByteArray deflated = qCompress(document);
    if (deflated.isEmpty())
        return false;
    // The deflate buffer is sized for the worst case; the step keeps only
    // what it holds.
    deflated.squeeze();
    m_steps.resize(size_t(m_index + 1));
    m_steps.push_back({name, std::move(deflated)});
    m_index = int(m_steps.size()) - 1;
    return true;
}

bool CKSUndoHistory::stepBack(QString* name, QByteArray* document)
{
    if (!canUndo())
        return false;
    --m_index;
    current(name, document);
    return true;
}

bool CKSUndoHistory::stepForward(QString* name, QByteArray* document)
{
    if (!canRedo())
        return false;
    ++m_index;
    current(name, document);
    return true;
}

bool CKSUndoHistory::isCurrent(const QByteArray& document) const
{
    return m_index >= 0 && qUncompress(m_steps.at(size_t(m_index)).deflated) == document;
}

qint64 CKSUndoHistory::storedBytes() const
{
    qint64 bytes = 0;
    for (const SStep& step : m_steps)
        bytes += step.deflated.capacity();
    return bytes;
}

void CKSUndoHistory::current(QString* name, QByteArray* document) const
{
    const SStep& step = m_steps.at(size_t(m_index));
    *name = step.name;
    *document = qUncompress(step.deflated);
}
