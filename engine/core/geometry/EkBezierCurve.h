#pragma once

class CEkString;

// A keyframe of a curve; owned by its curve, valid until removed or cleared.
struct EkBezierCurvePoint;

// A keyframe curve: time (double) to value (double) through keyframes joined
// by cubic Bezier segments. Each keyframe has an in control before it and an
// out control after it; evaluation uses them clamped into the neighbouring
// keyframes' time span. Keyframes of equal time form a jump and keep the
// order in which they were added. Handles come from EkCreateBezierCurve,
// EkParseBezierCurve or EkSplitBezierCurve and go to EkDestroyBezierCurve.
//
// A keyframe record has ten values: x, y, given in x, given in y, given out
// x, given out y, clamped in x, clamped in y, clamped out x, clamped out y.
class EkBezierCurve {
public:
    // The segment from keyframe record start to end at time x; without a
    // solution the value of the nearer end.
    static double evaluateSegment(const double* start, const double* end, double x);

protected:
    EkBezierCurve() = default;
    ~EkBezierCurve() = default;
};

EkBezierCurve* EkCreateBezierCurve();
void EkDestroyBezierCurve(EkBezierCurve* curve);
void EkClearBezierCurve(EkBezierCurve* curve);
// 0, or -1 for a null argument or a keyframe that could not be allocated.
int EkCopyBezierCurve(const EkBezierCurve* source, EkBezierCurve* target);

// point, inControl and outControl are (x, y) pairs.
EkBezierCurvePoint* EkAddBezierCurvePoint(EkBezierCurve* curve, const double* point,
                                          const double* inControl, const double* outControl);
// Returns the keyframe that followed the removed one.
EkBezierCurvePoint* EkRemoveBezierCurvePoint(EkBezierCurve* curve, EkBezierCurvePoint* point);
// Stores the controls that are not null and re-clamps those sides; a keep
// flag keeps the given y when the control's time must be moved.
int EkSetBezierCurvePointControls(EkBezierCurve* curve, EkBezierCurvePoint* point,
                                  const double* inControl, int keepInY, const double* outControl,
                                  int keepOutY);

int EkGetBezierCurvePointCount(const EkBezierCurve* curve);
EkBezierCurvePoint* EkGetBezierCurveFirstPoint(const EkBezierCurve* curve);
EkBezierCurvePoint* EkGetBezierCurveLastPoint(const EkBezierCurve* curve);
EkBezierCurvePoint* EkGetBezierCurveNextPoint(const EkBezierCurve* curve,
                                              const EkBezierCurvePoint* point);
EkBezierCurvePoint* EkGetBezierCurvePrevPoint(const EkBezierCurve* curve,
                                              const EkBezierCurvePoint* point);
int EkGetBezierCurvePointData(const EkBezierCurve* curve, const EkBezierCurvePoint* point,
                              double* record);
EkBezierCurvePoint* EkFindBezierCurvePoint(const EkBezierCurve* curve, double x);
// The keyframe that starts the segment containing x, with x's Bezier parameter in it.
EkBezierCurvePoint* EkFindBezierCurveSegment(const EkBezierCurve* curve, double x, double* t);

double EkEvaluateBezierCurve(const EkBezierCurve* curve, double x);
// With extend, times outside the keyframes continue along the end handles.
double EkEvaluateBezierCurveEx(const EkBezierCurve* curve, double x, bool extend);

// Splits at a time strictly inside the curve into two new curves.
bool EkSplitBezierCurve(const EkBezierCurve* curve, double x, EkBezierCurve** left,
                        EkBezierCurve** right);

// Reads "(x,y)(inX,inY)(outX,outY)..." triples into a new curve; bad items
// are logged and skipped.
EkBezierCurve* EkParseBezierCurve(const CEkString& text);
