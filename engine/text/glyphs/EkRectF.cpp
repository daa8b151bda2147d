/*
 * Plain value arithmetic on rectangles, in which negative sizes are turned round before a union
 * compares edges.
 */
#include "engine/text/glyphs/EkRectF.h"

#include <algorithm>

SEkRectF SEkRectF::normalized() const
{
    SEkRectF result = *this;
    if (result.width < 0.0f) {
        // Shifting the origin by the negative size keeps the covered span: x 10 with width -4
        // becomes x 6 with width 4.
        result.x += result.width;
        result.width = -result.width;
    }
    if (result.height < 0.0f) {
        result.y += result.height;
        result.height = -result.height;
    }
    return result;
}

SEkRectF SEkRectF::grown(float margin) const
{
    return {x - margin, y - margin, width + 2.0f * margin, height + 2.0f * margin};
}

SEkRectF SEkRectF::united(const SEkRectF& other) const
{
    // A null operand's position counts for nothing, and the other rectangle comes back as it
    // stands, not normalized.
    if (other.isNull())
        return *this;
    if (isNull())
        return other;
    const SEkRectF a = normalized();
    const SEkRectF b = other.normalized();
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.right(), b.right()) - left,
            std::max(a.bottom(), b.bottom()) - top};
}
