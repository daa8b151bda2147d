/*
 * Passes buffer writes to the context's upload queue once IsUsable holds.
 */
#include "engine/render/api/XraBuffer.h"

#include "engine/render/api/XraContext.h"

bool CXraBuffer::UploadData(int32_t offset, const void* data, int32_t length)
{
    return IsUsable() && GetContext()->GetUploadQueue().UploadData(this, offset, data, length);
}
