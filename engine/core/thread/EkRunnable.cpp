/*
 * Waits for a unit's completion before copying its result, so a timeout leaves the caller's
 * variable as it was.
 */
#include "engine/core/thread/EkRunnable.h"

#include "engine/core/log/EkMessageLogger.h"

bool CEkRunnable::waitForDone(uint32_t msecs, int32_t* result)
{
    if (!m_completion.wait(msecs))
        return false;
    if (result)
        *result = m_result;
    return true;
}

int32_t CEkSimpleRunnable::run()
{
    if (!m_function) {
        ekWarning("Runnable: function is missing!");
        return -1;
    }
    return m_function(m_user);
}
