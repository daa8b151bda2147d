#pragma once

#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"

// Ready-made looks and transitions: each fixes the description (or mode) of a
// general engine effect, so that the user only picks it by name.
inline constexpr SEkAppFxDescTraits kEkSageAppFx = EkVideoAppFx("Sage", "storyboard");
class CEkSageAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSageAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkMaidAppFx = EkVideoAppFx("Maid", "storyboard");
class CEkMaidAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMaidAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkMaceAppFx = EkVideoAppFx("Mace", "storyboard");
class CEkMaceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMaceAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLaceAppFx = EkVideoAppFx("Lace", "storyboard");
class CEkLaceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLaceAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkMallAppFx = EkVideoAppFx("Mall", "storyboard");
class CEkMallAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMallAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSapAppFx = EkVideoAppFx("Sap", "storyboard");
class CEkSapAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSapAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSaraAppFx = EkVideoAppFx("Sara", "storyboard");
class CEkSaraAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSaraAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkPinkyAppFx = EkVideoAppFx("Pinky", "storyboard");
class CEkPinkyAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPinkyAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSweetAppFx = EkVideoAppFx("Sweet", "storyboard");
class CEkSweetAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSweetAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkFreshAppFx = EkVideoAppFx("Fresh", "storyboard");
class CEkFreshAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFreshAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkStretchInAppFx =
    EkVideoTransitionAppFx("Stretch In", "storyboard wipe");
class CEkStretchInAppFxDesc final : public CEkCatalogueAppFxDesc<kEkStretchInAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkDipToBlackAppFx =
    EkVideoTransitionAppFx("Dip To Black", "storyboard wipe");
class CEkDipToBlackAppFxDesc final : public CEkCatalogueAppFxDesc<kEkDipToBlackAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkDipToWhiteAppFx =
    EkVideoTransitionAppFx("Dip To White", "storyboard wipe");
class CEkDipToWhiteAppFxDesc final : public CEkCatalogueAppFxDesc<kEkDipToWhiteAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLensFlareAppFx =
    EkVideoTransitionAppFx("Lens Flare", "storyboard wipe");
class CEkLensFlareAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLensFlareAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkStarAppFx =
    EkVideoTransitionAppFx("Star", "storyboard wipe");
class CEkStarAppFxDesc final : public CEkCatalogueAppFxDesc<kEkStarAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkPushToRightAppFx =
    EkVideoTransitionAppFx("Push To Right", "storyboard wipe");
class CEkPushToRightAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPushToRightAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkPushToTopAppFx =
    EkVideoTransitionAppFx("Push To Top", "storyboard wipe");
class CEkPushToTopAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPushToTopAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkTurningAppFx =
    EkVideoTransitionAppFx("Turning", "storyboard3d");
class CEkTurningAppFxDesc final : public CEkCatalogueAppFxDesc<kEkTurningAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkUpperLeftIntoAppFx =
    EkVideoTransitionAppFx("Upper Left Into", "storyboard3d");
class CEkUpperLeftIntoAppFxDesc final : public CEkCatalogueAppFxDesc<kEkUpperLeftIntoAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSwapAppFx = EkVideoTransitionAppFx("Swap", "storyboard3d");
class CEkSwapAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSwapAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkPageCurlAppFx =
    EkVideoTransitionAppFx("Page Curl", "page curl");
class CEkPageCurlAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPageCurlAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkFadeAppFx = EkVideoTransitionAppFx("Fade", "video fade");
class CEkFadeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFadeAppFx> {};
