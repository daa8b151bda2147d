#pragma once

#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QHash>
#include <QSharedPointer>
#include <QVector>

#include <iterator>
#include <vector>

// The models of one kind of object a video track holds (stickers, captions,
// compound captions), in the order they were added, each wrapping one engine
// object that Wrapper::*EngineOf answers. Lookups from engine objects back to
// models go through an index by the engine object the model was made over,
// checked against what the model wraps now; a model rebound since is found
// by comparing every model's engine pointer.
template <class Wrapper, class Engine, Engine* (Wrapper::*EngineOf)() const>
class CKSTrackObjectList {
public:
    // After the engine's add (adopting the reference it handed out): a model
    // made by make() over the object, following no carrier clip, appended.
    // Null, with the list unchanged, when the engine refused.
    template <class Make>
    Wrapper* adopt(bool added, Engine* object, Make make)
    {
        const EkCountedPtr<Engine> held(object);
        if (!added || !object)
            return nullptr;
        QSharedPointer<Wrapper> wrapper(make(object));
        wrapper->setClipAffinityEnabled(false);
        m_items.append(wrapper);
        m_byEngine.insert(object, wrapper.data());
        return wrapper.data();
    }

    // Appends to out, for each engine object in order, every model that
    // wraps it.
    void collect(const std::vector<Engine*>& objects, std::vector<Wrapper*>& out) const
    {
        for (const Engine* object : objects) {
            if (Wrapper* indexed = indexedModel(object)) {
                out.push_back(indexed);
                continue;
            }
            for (const QSharedPointer<Wrapper>& wrapper : m_items)
                if ((wrapper.data()->*EngineOf)() == object)
                    out.push_back(wrapper.data());
        }
    }

    // The first model that wraps the object; null for none or a null object.
    Wrapper* find(const Engine* object) const
    {
        if (!object)
            return nullptr;
        if (Wrapper* indexed = indexedModel(object))
            return indexed;
        for (const QSharedPointer<Wrapper>& wrapper : m_items)
            if ((wrapper.data()->*EngineOf)() == object)
                return wrapper.data();
        return nullptr;
    }

    // Erases the model, which is released unless someone else holds it; the
    // model that moved into its place, or null when it was the last or is
    // not in the list.
    Wrapper* remove(const Wrapper* wrapper)
    {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i].data() != wrapper)
                continue;
            forget(wrapper);
            m_items.remove(i);
            return i < m_items.size() ? m_items[i].data() : nullptr;
        }
        return nullptr;
    }

    // The model at the index in adding order; null outside the list.
    Wrapper* at(int index) const
    {
        return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
    }
    bool isEmpty() const { return m_items.isEmpty(); }
    int size() const { return m_items.size(); }
    void clear()
    {
        m_byEngine.clear();
        m_items.clear();
    }

private:
    // The model made over the object, while it still wraps it.
    Wrapper* indexedModel(const Engine* object) const
    {
        Wrapper* wrapper = m_byEngine.value(object, nullptr);
        return wrapper && (wrapper->*EngineOf)() == object ? wrapper : nullptr;
    }
    void forget(const Wrapper* wrapper)
    {
        for (auto entry = m_byEngine.begin(); entry != m_byEngine.end();)
            entry = entry.value() == wrapper ? m_byEngine.erase(entry) : std::next(entry);
    }

    QVector<QSharedPointer<Wrapper>> m_items;
    // Each model by the engine object it was made over; only one model is
    // made per engine object.
    QHash<const Engine*, Wrapper*> m_byEngine;
};
