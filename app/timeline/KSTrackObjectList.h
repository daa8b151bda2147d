#pragma once

#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QSharedPointer>
#include <QVector>

#include <vector>

// The models of one kind of object a video track holds (stickers, captions,
// compound captions), in the order they were added, each wrapping one engine
// object that Wrapper::*EngineOf answers. Lookups from engine objects back to
// models compare the wrapped engine pointer.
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
        return wrapper.data();
    }

    // Appends to out, for each engine object in order, every model that
    // wraps it.
    void collect(const std::vector<Engine*>& objects, std::vector<Wrapper*>& out) const
    {
        for (const Engine* object : objects)
            for (const QSharedPointer<Wrapper>& wrapper : m_items)
                if ((wrapper.data()->*EngineOf)() == object)
                    out.push_back(wrapper.data());
    }

    // The first model that wraps the object; null for none or a null object.
    Wrapper* find(const Engine* object) const
    {
        if (!object)
            return nullptr;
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
    void clear() { m_items.clear(); }

private:
    QVector<QSharedPointer<Wrapper>> m_items;
};
