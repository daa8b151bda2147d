#pragma once

#include "engine/render/api/XraShaderResourceBindings.h"

// Bindings of the OpenGL back end: the checked list and its references.
class CXraOglShaderResourceBindings : public CXraShaderResourceBindings {
public:
    CXraOglShaderResourceBindings(CXraContext* context, const SXraShaderResourceBinding* first,
                                  const SXraShaderResourceBinding* last)
        : CXraShaderResourceBindings(context, first, last)
    {
    }

    bool IsValid() const override { return HasValidBindings(); }
};
