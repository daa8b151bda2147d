#include "app/shell/KSWindowSnap.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// How close to an edge, in pixels, a release must come to snap.
constexpr int kSnapDistance = 10;

SKSWindowSnapState& sharedState()
{
    static SKSWindowSnapState state = [] {
        const QScreen* primary = QGuiApplication::primaryScreen();
        return KSWindowSnapStateFor(primary ? primary->availableGeometry() : QRect());
    }();
    return state;
}

} // namespace

SKSWindowSnapState KSWindowSnapStateFor(const QRect& available)
{
    const int halfWidth = available.width() / 2;
    SKSWindowSnapState state;
    state.available = available;
    state.leftHalf = QRect(available.x(), available.y(), halfWidth, available.height());
    state.rightHalf =
        QRect(available.x() + halfWidth, available.y(), halfWidth, available.height());
    return state;
}

const SKSWindowSnapState& KSWindowSnapState()
{
    return sharedState();
}

void KSUpdateWindowSnapState(const QPoint& globalPos)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(globalPos)) {
            sharedState() = KSWindowSnapStateFor(screen->availableGeometry());
            return;
        }
    }
}

EKSWindowSnap KSWindowSnapAt(const SKSWindowSnapState& state, const QPoint& globalPos)
{
    const QPoint onScreen = globalPos - state.available.topLeft();
    if (onScreen.y() < kSnapDistance)
        return EKSWindowSnap::Maximise;
    if (onScreen.x() < kSnapDistance)
        return EKSWindowSnap::LeftHalf;
    if (onScreen.x() > state.available.width() - kSnapDistance)
        return EKSWindowSnap::RightHalf;
    return EKSWindowSnap::None;
}
