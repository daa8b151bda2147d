/*
 * Packs a transform's nine values as three columns, each in its own 16-byte slot.
 */
#include "engine/render/api/XraUniformBlockWriter.h"

#include "engine/core/geometry/EkTransform.h"

void CXraUniformBlockWriter::WriteTransform(const CEkTransform& t)
{
    const float m[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(),
                        t.m23(), t.dx(),  t.dy(),  t.m33()};
    columns(m, 3, 3);
}
