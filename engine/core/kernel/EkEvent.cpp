#include "engine/core/EkEvent.h"

#include "engine/core/EkObject.h"

CEkEvent::~CEkEvent()
{
    if (m_posted)
        CEkObject::removePostedEvent(this);
}
