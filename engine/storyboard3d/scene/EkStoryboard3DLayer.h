#pragma once

#include "engine/storyboard3d/scene/EkStoryboard3DObjectBase.h"

class CEkStoryboard3DImageSource;

// A drawn surface of a 3D scene: its geometry type with the parameters of
// that geometry, the image source that textures it, and how it is shaded
// and blended.
class CEkStoryboard3DLayer : public CEkStoryboard3DObjectBase {
public:
    enum GeometryType : int32_t {
        NoGeometry = -1,
        Plane = 0,
        BilinearSurface = 1,
        BicubicSurface = 2,
        Cube = 3,
        Sphere = 4,
        GeometryFile = 5,
        ImportedModel = 6
    };

    enum ShadingMode : int32_t { NoShading = 0, StandardShading = 1 };
    enum TextureMappingMode : int32_t { DefaultMapping = 0, CropMapping = 1 };

    explicit CEkStoryboard3DLayer(CEkStoryboard3DScene* owner);
    ~CEkStoryboard3DLayer() override;

    int32_t kind() const override { return Layer; }
    bool isInvalid() const override;
    void computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                               CEkMatrix4x4& matrix) override;
    void parse(CEkXmlStreamReader& reader) override;

    int32_t geometryType = NoGeometry;
    std::unique_ptr<SEkStoryboardEffectInfo> geometryEffect;
    CEkString sourceId;
    CEkStoryboard3DImageSource* imageSource = nullptr;
    int32_t shadingMode = 0;  // 0 none, 1 standard
    int32_t blendingMode = 0; // 0 normal ... 5 exclusion
    bool drawFront = true;
    bool drawBack = false;
    float expectedAR = 0.0f; // 0: designed for no particular shape
    float polygonOffsetFactor = 0.0f;
    float polygonOffsetUnits = 0.0f;
    int32_t textureMappingMode = 0; // 0 default, 1 crop
    float expectedTextureAR = 0.0f;

private:
    void readAttributes(CEkXmlStreamReader& reader);
    void parseGeometryParamSet(CEkXmlStreamReader& reader);
};

// The effect type that carries the parameters of a geometry type; "plane"
// for every number without one of its own.
CEkString EkStoryboard3DGeometryEffectName(int32_t geometryType);
