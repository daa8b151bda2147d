#pragma once

#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"

// The effects that render a scene description: a 2D storyboard, a 3D scene,
// the storyboard wipe and a particle system. Each exposes the description's
// file, text and folder and the engine's own switches.
inline constexpr SEkAppFxDescTraits kEkStoryboardAppFx = EkVideoAppFx("Storyboard", "storyboard");
class CEkStoryboardAppFxDesc final : public CEkCatalogueAppFxDesc<kEkStoryboardAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkStoryboard3DAppFx =
    EkVideoAppFx("Storyboard 3D", "storyboard3d");
class CEkStoryboard3DAppFxDesc final : public CEkCatalogueAppFxDesc<kEkStoryboard3DAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkStoryboardWipeAppFx =
    EkVideoAppFx("Storyboard Wipe", "storyboard wipe");
class CEkStoryboardWipeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkStoryboardWipeAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkParticleSystemAppFx =
    EkVideoAppFx("Particle System", "particle");
class CEkParticleSystemAppFxDesc final : public CEkCatalogueAppFxDesc<kEkParticleSystemAppFx> {
protected:
    void defineParams() override;
};
