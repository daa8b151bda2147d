/*
 * Keeps a newest-first queue of owned frames; trim releases from the oldest end, and the
 * destructor empties it through clear.
 */
#include "engine/effects/color/EkVideoEchoContext.h"

#include "engine/render/frames/EkVideoFrame.h"

CEkVideoEchoContext::~CEkVideoEchoContext()
{
    clear();
}

void CEkVideoEchoContext::pushNewest(IEkVideoFrame* frame)
{
    m_history.push_front(frame);
}

void CEkVideoEchoContext::trim(size_t count)
{
    while (m_history.size() > count) {
        m_history.back()->Release();
        m_history.pop_back();
    }
}
