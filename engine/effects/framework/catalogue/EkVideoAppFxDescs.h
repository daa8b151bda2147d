#pragma once

#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"

// The video effects that wrap one engine effect each under its own name.
inline constexpr SEkAppFxDescTraits kEkBeautyAppFx = EkVideoAppFx("Beauty", "beauty");
class CEkBeautyAppFxDesc final : public CEkCatalogueAppFxDesc<kEkBeautyAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkVideoEchoAppFx = EkVideoAppFx("Video Echo", "video echo");
class CEkVideoEchoAppFxDesc final : public CEkCatalogueAppFxDesc<kEkVideoEchoAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkCCBasicAppFx = EkVideoAppFx("CC Basic", "basic cc");
class CEkCCBasicAppFxDesc final : public CEkCatalogueAppFxDesc<kEkCCBasicAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkMasterKeyerAppFx =
    EkVideoAppFx("Master Keyer", "master keyer");
class CEkMasterKeyerAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMasterKeyerAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSetAlphaAppFx = EkVideoAppFx("Set Alpha", "set alpha");
class CEkSetAlphaAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSetAlphaAppFx> {
public:
    int getAuxiliaryFileCount() const override { return 1; }
    CEkString getAuxiliaryFilePath(const CEkAppFxInstance* instance, int index) const override;

protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkVignetteAppFx = EkVideoAppFx("Vignette", "vignette");
class CEkVignetteAppFxDesc final : public CEkCatalogueAppFxDesc<kEkVignetteAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkCameraDistortionAppFx =
    EkVideoAppFx("Camera Distortion", "camera distortion");
class CEkCameraDistortionAppFxDesc final : public CEkCatalogueAppFxDesc<kEkCameraDistortionAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkOpticalCompensationAppFx =
    EkVideoAppFx("Optical Compensation", "optical compensation");
class CEkOpticalCompensationAppFxDesc final
    : public CEkCatalogueAppFxDesc<kEkOpticalCompensationAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSignalGeneratorAppFx =
    EkVideoAppFx("Signal Generator", "signal generator");
class CEkSignalGeneratorAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSignalGeneratorAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkTextureStyleAppFx =
    EkVideoAppFx("Texture Style", "texture style");
class CEkTextureStyleAppFxDesc final : public CEkCatalogueAppFxDesc<kEkTextureStyleAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkTextureWarpAppFx =
    EkVideoAppFx("Texture Warp", "texture warp");
class CEkTextureWarpAppFxDesc final : public CEkCatalogueAppFxDesc<kEkTextureWarpAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkNoiseAppFx = EkVideoAppFx("Noise", "noise");
class CEkNoiseAppFxDesc final : public CEkCatalogueAppFxDesc<kEkNoiseAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkStaticFrameAppFx =
    EkVideoAppFx("Static Frame", "static frame");
class CEkStaticFrameAppFxDesc final : public CEkCatalogueAppFxDesc<kEkStaticFrameAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkFillColorAppFx = EkVideoAppFx("Fill Color", "fill color");
class CEkFillColorAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFillColorAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkColorOffsetAppFx =
    EkVideoAppFx("Color Offset", "color offset");
class CEkColorOffsetAppFxDesc final : public CEkCatalogueAppFxDesc<kEkColorOffsetAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkTintAppFx = EkVideoAppFx("Tint", "tint");
class CEkTintAppFxDesc final : public CEkCatalogueAppFxDesc<kEkTintAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkChromaticAberrationAppFx =
    EkVideoAppFx("Chromatic Aberration", "chromatic aberration");
class CEkChromaticAberrationAppFxDesc final
    : public CEkCatalogueAppFxDesc<kEkChromaticAberrationAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkEdgeAppFx = EkVideoAppFx("Edge", "edge");
class CEkEdgeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkEdgeAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkDefinitionAppFx = EkVideoAppFx("Definition", "definition");
class CEkDefinitionAppFxDesc final : public CEkCatalogueAppFxDesc<kEkDefinitionAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkDenoiseAppFx = EkVideoAppFx("Denoise", "denoise");
class CEkDenoiseAppFxDesc final : public CEkCatalogueAppFxDesc<kEkDenoiseAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkBilateralFilterAppFx =
    EkVideoAppFx("Bilateral Filter", "bilateral filter");
class CEkBilateralFilterAppFxDesc final : public CEkCatalogueAppFxDesc<kEkBilateralFilterAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkXYDerivativeAppFx =
    EkVideoAppFx("XY Derivative", "xy derivative");
class CEkXYDerivativeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkXYDerivativeAppFx> {};
inline constexpr SEkAppFxDescTraits kEkMosaicAppFx = EkVideoAppFx("Mosaic", "mosaic");
class CEkMosaicAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMosaicAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkInflationAppFx = EkVideoAppFx("Inflation", "inflation");
class CEkInflationAppFxDesc final : public CEkCatalogueAppFxDesc<kEkInflationAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkFreckleAppFx = EkVideoAppFx("Freckle", "freckle");
class CEkFreckleAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFreckleAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkNeatAppFx = EkVideoAppFx("Neat", "neat");
class CEkNeatAppFxDesc final : public CEkCatalogueAppFxDesc<kEkNeatAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkPointNetAppFx = EkVideoAppFx("Point Net", "point net");
class CEkPointNetAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPointNetAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSegmentationEdgeAppFx =
    EkVideoAppFx("Segmentation Edge", "segmentation edge");
class CEkSegmentationEdgeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSegmentationEdgeAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLineRefinerAppFx =
    EkVideoAppFx("Line Refiner", "line refiner");
class CEkLineRefinerAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLineRefinerAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLineColorAppFx = EkVideoAppFx("Line Color", "line color");
class CEkLineColorAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLineColorAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLineStrokingAppFx =
    EkVideoAppFx("Line Stroking", "line stroking");
class CEkLineStrokingAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLineStrokingAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkParticleBlurAppFx =
    EkVideoAppFx("Particle Blur", "particle blur");
class CEkParticleBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkParticleBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkGlitterAppFx = EkVideoAppFx("Glitter", "glitter");
class CEkGlitterAppFxDesc final : public CEkCatalogueAppFxDesc<kEkGlitterAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkMaskGeneratorAppFx =
    EkVideoAppFx("Mask Generator", "mask generator");
class CEkMaskGeneratorAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMaskGeneratorAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkShapeMaskAppFx = EkVideoAppFx("Shape Mask", "shape mask");
class CEkShapeMaskAppFxDesc final : public CEkCatalogueAppFxDesc<kEkShapeMaskAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLutAppFx = EkVideoAppFx("Lut", "lut");
class CEkLutAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLutAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkBasicImageAdjustAppFx =
    EkVideoAppFx("BasicImageAdjust", "basicimageadjust");
class CEkBasicImageAdjustAppFxDesc final : public CEkCatalogueAppFxDesc<kEkBasicImageAdjustAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkColorPropertyAppFx =
    EkVideoAppFx("Color Property", "basic cc");
class CEkColorPropertyAppFxDesc final : public CEkCatalogueAppFxDesc<kEkColorPropertyAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkTransform2DAppFx =
    EkVideoAppFx("Transform 2D", "gpu_transform2d");
class CEkTransform2DAppFxDesc final : public CEkCatalogueAppFxDesc<kEkTransform2DAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkCompositorAppFx =
    EkVideoAppFx("Compositor", "gpu_compositor");
class CEkCompositorAppFxDesc final : public CEkCatalogueAppFxDesc<kEkCompositorAppFx> {};
inline constexpr SEkAppFxDescTraits kEkPositionerAppFx =
    EkVideoAppFx("Positioner", "gpu_positioner");
class CEkPositionerAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPositionerAppFx> {
public:
    // Resolves the package ids into package files for the render's aspect
    // ratio.
    void applyAssetPackageParams(CEkAppFxInstance* instance, IEkEffectSettings* settings) override;

protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkFastBlurAppFx = EkVideoAppFx("Fast Blur", "fast blur");
class CEkFastBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFastBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkGaussianBlurAppFx =
    EkVideoAppFx("Gaussian Blur", "gaussian blur");
class CEkGaussianBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkGaussianBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkDirBlurAppFx = EkVideoAppFx("Dir Blur", "dir blur");
class CEkDirBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkDirBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkZoomBlurAppFx = EkVideoAppFx("Zoom Blur", "zoom blur");
class CEkZoomBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkZoomBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSpiralBlurAppFx = EkVideoAppFx("Spiral Blur", "spiral blur");
class CEkSpiralBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSpiralBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSharpenAppFx = EkVideoAppFx("Sharpen", "sharpen");
class CEkSharpenAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSharpenAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkShapeAppFx = EkVideoAppFx("Shape", "shape");
class CEkShapeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkShapeAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkHorrorAppFx = EkVideoAppFx("Horror", "horror");
class CEkHorrorAppFxDesc final : public CEkCatalogueAppFxDesc<kEkHorrorAppFx> {};
inline constexpr SEkAppFxDescTraits kEkGridAppFx = EkVideoAppFx("Grid", "grid");
class CEkGridAppFxDesc final : public CEkCatalogueAppFxDesc<kEkGridAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkWaterRippleAppFx =
    EkVideoAppFx("Water Ripple", "water ripple");
class CEkWaterRippleAppFxDesc final : public CEkCatalogueAppFxDesc<kEkWaterRippleAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkNoiseWaveAppFx = EkVideoAppFx("Noise Wave", "noise wave");
class CEkNoiseWaveAppFxDesc final : public CEkCatalogueAppFxDesc<kEkNoiseWaveAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkCartoonAppFx = EkVideoAppFx("Cartoon", "cartoon");
class CEkCartoonAppFxDesc final : public CEkCatalogueAppFxDesc<kEkCartoonAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkCustomGpuEffectAppFx =
    EkVideoAppFx("Custom GPU Effect", "custom gpu");
class CEkCustomGpuEffectAppFxDesc final : public CEkCatalogueAppFxDesc<kEkCustomGpuEffectAppFx> {};
inline constexpr SEkAppFxDescTraits kEkVRRotationAppFx = EkVideoAppFx("VR Rotation", "vr rotation");
class CEkVRRotationAppFxDesc final : public CEkCatalogueAppFxDesc<kEkVRRotationAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkARSceneAppFx = EkVideoAppFx("AR Scene", "ar scene");
class CEkARSceneAppFxDesc final : public CEkCatalogueAppFxDesc<kEkARSceneAppFx> {
public:
    // Resolves the package ids into package files for the render's aspect
    // ratio.
    void applyAssetPackageParams(CEkAppFxInstance* instance, IEkEffectSettings* settings) override;

protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSegmentationAppFx =
    EkVideoAppFx("Segmentation", "segmentation");
class CEkSegmentationAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSegmentationAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkGeneralWarpEffectAppFx =
    EkVideoAppFx("General Warp Effect", "general warp");
class CEkGeneralWarpEffectAppFxDesc final
    : public CEkCatalogueAppFxDesc<kEkGeneralWarpEffectAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSpecificWarpEffectAppFx =
    EkVideoAppFx("Specific Warp Effect", "specific warp");
class CEkSpecificWarpEffectAppFxDesc final
    : public CEkCatalogueAppFxDesc<kEkSpecificWarpEffectAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkSkinColorEffectAppFx =
    EkVideoAppFx("Skin Color", "skin color");
class CEkSkinColorEffectAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSkinColorEffectAppFx> {};
inline constexpr SEkAppFxDescTraits kEkLineEffectAppFx = EkVideoAppFx("Line Effect", "line");
class CEkLineEffectAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLineEffectAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkMultiShotsAppFx = EkVideoAppFx("Multi Shots", "multi shots");
class CEkMultiShotsAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMultiShotsAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkEmptinessAppFx = EkVideoAppFx("Emptiness", "emptiness");
class CEkEmptinessAppFxDesc final : public CEkCatalogueAppFxDesc<kEkEmptinessAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkHDRAppFx = EkVideoAppFx("Hdr", "hdr");
class CEkHDRAppFxDesc final : public CEkCatalogueAppFxDesc<kEkHDRAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkKaleidoAppFx = EkVideoAppFx("Kaleido", "kaleido");
class CEkKaleidoAppFxDesc final : public CEkCatalogueAppFxDesc<kEkKaleidoAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkLiquefactionAppFx =
    EkVideoAppFx("Liquefaction", "liquefaction");
class CEkLiquefactionAppFxDesc final : public CEkCatalogueAppFxDesc<kEkLiquefactionAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkPixelGapFillAppFx =
    EkVideoAppFx("Pixel Gap Fill", "pixel gap fill");
class CEkPixelGapFillAppFxDesc final : public CEkCatalogueAppFxDesc<kEkPixelGapFillAppFx> {};
inline constexpr SEkAppFxDescTraits kEkSurfaceBlurAppFx =
    EkVideoAppFx("Surface Blur", "surface blur");
class CEkSurfaceBlurAppFxDesc final : public CEkCatalogueAppFxDesc<kEkSurfaceBlurAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkHighpassAppFx = EkVideoAppFx("Highpass", "highpass");
class CEkHighpassAppFxDesc final : public CEkCatalogueAppFxDesc<kEkHighpassAppFx> {
protected:
    void defineParams() override;
};
inline constexpr SEkAppFxDescTraits kEkOuterGlowAppFx = EkVideoAppFx("Outer Glow", "outer glow");
class CEkOuterGlowAppFxDesc final : public CEkCatalogueAppFxDesc<kEkOuterGlowAppFx> {
protected:
    void defineParams() override;
};
