#pragma once

#include <QObject>

// Runs change while the connection from sender's signal to receiver's slot is
// cut, so that a panel can set its own control without its handler writing
// back; the control's other receivers still hear the change. A connection
// that was not there is not made.
template <typename Sender, typename Signal, typename Receiver, typename Slot, typename Change>
void KSChangeWithoutHandler(Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                            Change change)
{
    const bool wasConnected = QObject::disconnect(sender, signal, receiver, slot);
    change();
    if (wasConnected)
        QObject::connect(sender, signal, receiver, slot);
}
