#pragma once

class CXraTexture;
struct IEkVideoEffectResourceManager;

// Blurs `source` into `destination` (same size) with the manager's "fast
// blur" or "gaussian blur" helper effect, `radius` in texels. Nothing
// happens when the effect or its settings cannot be had.
void EkBlurTexture(CXraTexture* source, CXraTexture* destination, float radius, bool fast,
                   IEkVideoEffectResourceManager* manager);
