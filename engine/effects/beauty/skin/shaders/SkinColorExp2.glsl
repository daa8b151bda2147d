// 2^f for f in 0 to 1 within 1e-4 relative, as the cubic
// (x + y f) + f^2 (z + w f): its two halves are worked out side by side.
const vec4 kExp2Fraction = vec4(0.9998968, 0.6963898, 0.2245170, 0.0790858);
