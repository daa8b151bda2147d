/*
 * Keeps the capture description referenced for as long as an event carries it, tolerating a null
 * one.
 */
#include "engine/streaming/source/EkVideoSourceCaptureEvents.h"

#include "engine/streaming/source/EkStreamingCaptureFxDesc.h"

CEkCaptureFxDescHolder::CEkCaptureFxDescHolder(CEkStreamingCaptureFxDesc* desc) : m_desc(desc)
{
    if (m_desc)
        m_desc->addRef();
}

CEkCaptureFxDescHolder::~CEkCaptureFxDescHolder()
{
    if (m_desc)
        m_desc->release();
}
