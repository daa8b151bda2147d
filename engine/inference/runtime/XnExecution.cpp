#include "engine/inference/runtime/XnExecution.h"

#include "engine/inference/runtime/XnBackend.h"

CXnExecution::CXnExecution(CXnBackend* backend) : m_backend(backend)
{
    if (m_backend)
        m_backend->addRef();
}

CXnExecution::~CXnExecution()
{
    if (m_backend)
        m_backend->release();
}

CXnErrorCode CXnExecution::OnResize(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                                    const xn::Op*)
{
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnExecution::OnReleaseCache()
{
    return CXnErrorCode::NoError;
}
