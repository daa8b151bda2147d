#pragma once

// Our reference head: 106 points (x across, y up, z towards the viewer) of a
// symmetric face in the 106-point landmark layout; mirror pairs have opposite
// x and equal y and z. AR scene effects take its nose tip, point 46, when
// their description gives none; the head models and the face generator are
// built from the same table (tools/build/ek_reference_face.py).
constexpr int EkMeanFace3D106PointCount = 106;
constexpr int EkMeanFace3D106NoseTip = 46;

// The three floats of a point; null for an index outside 0..105.
const float* EkMeanFace3D106Point(int index);

// The same table under the name the face code uses.
inline const float* EkReferenceFacePoint3D(int index)
{
    return EkMeanFace3D106Point(index);
}
