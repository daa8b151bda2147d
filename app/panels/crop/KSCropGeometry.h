#pragma once

#include <QPointF>
#include <QSizeF>

#include <initializer_list>

// The arithmetic of the crop dialog, apart from any widget or engine object.
// Canvas coordinates have their origin at the frame's centre and y upward;
// normalised coordinates run from -1 to 1 across the fitted frame. Sizes and
// results are single precision, as the engine's parameters are.

// Half the width and height of a frame of the aspect fw : fh fitted inside a
// canvas of cw x ch: the canvas's height when the canvas is at least as wide
// as the frame's aspect, else its width. Zero halves for an empty size.
QSizeF fittedFrameHalves(float frameWidth, float frameHeight, float canvasWidth,
                         float canvasHeight);

// The zoom that keeps a frame of w x h, turned by the angle in degrees,
// covering its unturned area: 1 at 0 degrees, w / h at 90 for a landscape
// frame.
float cropRotationZoom(double angle, float width, float height);

// The crop's edges in normalised coordinates, top above bottom.
struct SKSCropEdges {
    float left = -1, right = 1, top = 1, bottom = -1;
};

// The edges of a rectangle whose top-left and bottom-right corners are given
// in canvas coordinates, over a frame of those halves.
SKSCropEdges normalisedCropEdges(const QPointF& topLeft, const QPointF& bottomRight,
                                 const QSizeF& halves);

// Where the cropped part goes in the project: the crop's centre in file
// pixels from the frame's centre (the anchor, and minus it the translation),
// and the scale at which the cropped part fills the project's frame.
struct SKSCropPlacement {
    float anchorX = 0, anchorY = 0, scale = 1;
};

// The placement of the edges of a file frame of fw x fh in a project of
// pw x ph; false, with the placement untouched, when a size is not above 0
// or a result is not finite.
bool cropPlacement(const SKSCropEdges& edges, float fileWidth, float fileHeight,
                   float projectWidth, float projectHeight, SKSCropPlacement& placement);

// Every value finite.
bool allFinite(std::initializer_list<double> values);
