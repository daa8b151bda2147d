#include "app/shell/KSWindowSnap.h"

#include <gtest/gtest.h>

namespace {

// Releases near each edge of a screen at the origin and of one to the right
// of it and above the origin: a screen's edges and halves are its own.
TEST(KSWindowSnapTest, ReleasesNearAnEdgeSnapOnTheScreenUnderTheCursor)
{
    const QRect screens[] = {QRect(0, 0, 1600, 900), QRect(1600, -124, 1281, 1024)};
    for (const QRect& screen : screens) {
        const SKSWindowSnapState state = KSWindowSnapStateFor(screen);
        const int w = screen.width();
        EXPECT_EQ(state.leftHalf, QRect(screen.x(), screen.y(), w / 2, screen.height()));
        EXPECT_EQ(state.rightHalf, QRect(screen.x() + w / 2, screen.y(), w / 2, screen.height()));
        const struct {
            QPoint onScreen;
            EKSWindowSnap expected;
        } cases[] = {
            {{400, 0}, EKSWindowSnap::Maximise},      {{5, 9}, EKSWindowSnap::Maximise},
            {{400, 10}, EKSWindowSnap::None},         {{5, 300}, EKSWindowSnap::LeftHalf},
            {{9, 10}, EKSWindowSnap::LeftHalf},       {{10, 300}, EKSWindowSnap::None},
            {{w - 5, 300}, EKSWindowSnap::RightHalf}, {{w - 9, 300}, EKSWindowSnap::RightHalf},
            {{w - 10, 300}, EKSWindowSnap::None},     {{w / 2, 400}, EKSWindowSnap::None},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(KSWindowSnapAt(state, screen.topLeft() + c.onScreen), c.expected)
                << c.onScreen.x() << "," << c.onScreen.y() << " on a screen at " << screen.x();
        }
    }
}

} // namespace
