#pragma once

#include "engine/text/vector/EkGraphicsPath.h"

#include <memory>
#include <ostream>

// One reference to a path, released at scope end.
struct EkPathRelease {
    void operator()(CEkGraphicsPath* path) const
    {
        if (path)
            path->release();
    }
};
using EkPathRef = std::unique_ptr<CEkGraphicsPath, EkPathRelease>;

inline std::ostream& operator<<(std::ostream& out, const CEkVector2D& v)
{
    return out << "(" << v.x() << ", " << v.y() << ")";
}
