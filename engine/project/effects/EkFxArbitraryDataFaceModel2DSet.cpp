/*
 * Guards the count and the faces with one mutex, so a reader's copy holds a pair that was stored
 * together.
 */
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

void CEkFxArbitraryDataFaceModel2DSet::replace(int32_t faceCount, std::vector<SEkFaceModel2D> faces)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faceCount = faceCount;
    m_faces = std::move(faces);
}

SEkFaceModel2DList CEkFxArbitraryDataFaceModel2DSet::snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_faceCount, m_faces};
}
