#include "engine/render/api/XraUniformBlockWriter.h"

#include "engine/core/EkMatrix4x4.h"
#include "engine/core/EkTransform.h"

#include <cstdlib>

namespace {

constexpr uint32_t kGrowthStep = 256;

} // namespace

CXraUniformBlockWriter::~CXraUniformBlockWriter()
{
    if (m_owned)
        std::free(m_data);
}

void CXraUniformBlockWriter::WriteTransform(const CEkTransform& t)
{
    const float m[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(),
                        t.m23(), t.dx(),  t.dy(),  t.m33()};
    columns(m, 3, 3);
}

void CXraUniformBlockWriter::WriteMat4(const CEkMatrix4x4& m)
{
    store<16>(m.constData(), 16 * sizeof(float));
}

bool CXraUniformBlockWriter::grow(uint32_t needed)
{
    const uint32_t capacity = (needed + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    void* grown = std::realloc(m_data, capacity);
    if (!grown) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return false;
    }
    m_data = static_cast<unsigned char*>(grown);
    m_capacity = capacity;
    return true;
}
