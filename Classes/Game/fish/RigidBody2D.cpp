/*
 * Moves a swimmer by simple Euler steps: the loads of the moment are summed in body space, turned
 * into world space, and then change velocity, place and heading. Drag acts at dragCentre and is
 * what turns the body, as thrust and steering add no moment of their own. Each step leaves
 * bodyVelocity behind for the next sum, so the order inside a step matters.
 */
#include "Classes/Game/fish/RigidBody2D.h"

#include <algorithm>
#include <cmath>

#include "Classes/Game/fish/Geometry.h"

namespace GAME_VARIANT {
namespace {

using geometry::kTolerance;

constexpr float kDragFactor = 0.00118845F;
constexpr float kLinearDragMultiplier = 2.5F;
constexpr float kAngularDragMultiplier = 100;
constexpr float kDrivenDragMultiplier = 2;
constexpr float kBoostFadeRate = 50;

}  // namespace

void RigidBody2D::CalcLoads() {
    const ActionVector drive{0, thrust + addForce};
    ActionVector sum{};
    moment = {};

    const ActionVector localVelocity = bodyVelocity + geometry::Cross(angularVelocity, dragCentre);
    const float localSpeed = localVelocity.Length();
    if (localSpeed > kTolerance) {
        const ActionVector direction = geometry::Unit(localVelocity);
        // Drag doubles while the drive pushes along the motion. At speed 100 and coefficient 1 the
        // magnitude is about 23.8 driven and 11.9 coasting, before the factor of 2.5.
        const float multiplier = geometry::Dot(drive, direction) > 0 ? kDrivenDragMultiplier : 1;
        const float magnitude = multiplier * kDragFactor * localSpeed * localSpeed * dragCoefficient;
        const ActionVector drag = direction * (-kLinearDragMultiplier * magnitude);
        sum += drag;
        moment += geometry::Cross(dragCentre, drag);
    }
    sum += forceA + forceB + steerForce;

    if (angularVelocity.Length() > kTolerance) {
        const float turn = angularVelocity.z;
        // Multiplying by the absolute value keeps the sign, so the drag opposes a turn to either
        // side.
        moment.z -= kAngularDragMultiplier * dragCoefficient * kDragFactor * turn * std::abs(turn);
    }
    forces = VRotate2D(orientation, sum + drive);
}

void RigidBody2D::UpdateBodyEuler(double dt) {
    const auto step = static_cast<float>(dt);
    CalcLoads();
    velocity += forces / mass * step;
    // Fades after the loads were taken, so a new boost acts in full for one step. mass and inertia
    // are divisors here and must not be 0.
    FadeBoost(step);
    position += velocity * step;
    angularVelocity.z += moment.z / inertia * step;
    orientation += geometry::Degrees(angularVelocity.z * step);
    speed = velocity.Length();
    bodyVelocity = VRotate2D(-orientation, velocity);
}

void RigidBody2D::SetAddForce(float force) {
    if (force == 0 || force > addForce) {
        addForce = force;
    }
    addForceTime = 0;
}

// A spent boost rests at the tolerance.
void RigidBody2D::FadeBoost(float dt) {
    if (addForce == kTolerance) {
        return;
    }
    addForceTime += dt;
    const float fade = kBoostFadeRate * addForceTime;
    // The loss grows with each call: at 0.016 seconds a step it is 0.8, then 1.6, then 2.4, so a
    // boost of 100 is spent at the sixteenth. max and min return the tolerance itself, which makes
    // the exact comparison above work.
    addForce = addForce > kTolerance ? std::max(addForce - fade, kTolerance) : std::min(addForce + fade, kTolerance);
}

}  // namespace GAME_VARIANT
