/*
 * Deleting a still-posted event withdraws it from the calling thread's queue.
 */
#include "engine/core/kernel/EkEvent.h"

#include "engine/core/kernel/EkObject.h"

CEkEvent::~CEkEvent()
{
    if (m_posted)
        CEkObject::removePostedEvent(this);
}
