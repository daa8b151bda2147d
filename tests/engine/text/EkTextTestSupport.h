/*
 * Shared ground for the text tests: an owning pointer for counted engine objects, a fixture that
 * makes fonts, styles and layouts, and rectangle comparisons. A test usually passes a font from
 * the fixture, by raw pointer, to the layout helper and keeps both results in EkRef until scope
 * end.
 */
#pragma once

#include "engine/io/image/EkFont.h"
#include "engine/text/EkQtTextLayout.h"

#include "tests/support/EkGuiApplication.h"

#include <gtest/gtest.h>

#include <memory>

// One reference to a counted engine object, released at scope end.
struct EkReleaseRef {
    void operator()(CEkRefCountedObjBase* object) const
    {
        if (object)
            object->release();
    }
};
// Takes over the reference a create function hands out and does not add one, so wrap each such
// pointer once; a second wrapper would release it twice.
template <class T>
using EkRef = std::unique_ptr<T, EkReleaseRef>;

class EkTextLayoutTest : public testing::Test {
protected:
    // Runs once before the first test of a suite, derived fixtures included, because Qt's font
    // classes need a QGuiApplication.
    static void SetUpTestSuite() { EkEnsureGuiApplication(); }

    // An installed font at a pixel size; vertical fonts keep letter spacing
    // off the toolkit font.
    static EkRef<CEkFont> font(const char* family, float size, bool vertical = false,
                               float letterSpacing = 100.0f)
    {
        SEkFontDesc desc;
        desc.family = CEkString(family);
        desc.size = size;
        desc.letterSpacing = letterSpacing;
        CEkFont* made = nullptr;
        EkCreateFont(desc, vertical, &made);
        return EkRef<CEkFont>(made);
    }

    static EkRef<CEkQtTextLayout> layout(const char* text, CEkFont* font,
                                         const SEkTextLayoutStyle& style, float maxWidth,
                                         float maxHeight, int32_t flags = 4)
    {
        return EkRef<CEkQtTextLayout>(
            EkCreateTextLayout(CEkString(text), font, style, maxWidth, maxHeight, flags));
    }

    static SEkTextLayoutStyle style(uint32_t alignment, uint32_t wrapMode = 1,
                                    uint32_t lineAlignment = 0, bool underline = false)
    {
        SEkTextLayoutStyle result;
        result.alignment = alignment;
        result.wrapMode = wrapMode;
        result.lineAlignment = lineAlignment;
        result.underline = underline ? 1 : 0;
        return result;
    }
};

inline void EkExpectRectNear(const SEkTextRect& actual, double x, double y, double width,
                             double height, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.width, width, tolerance);
    EXPECT_NEAR(actual.height, height, tolerance);
}

// Whether outer holds inner, within a small tolerance.
inline bool EkRectHolds(const SEkTextRect& outer, const SEkTextRect& inner, float slack = 1e-3f)
{
    // Touching edges count as held, and so does a slight overshoot: a right edge at 100.0005 is
    // within an outer edge at 100.
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}
