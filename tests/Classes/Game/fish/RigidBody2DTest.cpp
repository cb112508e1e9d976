/*
 * Runs the body physics of a fish without a game, in steps of a sixtieth of a second. Swimmer
 * makes bodies that differ only in thrust and heading, and Advance moves them on; the expected
 * values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "Classes/Game/fish/RigidBody2D.h"

namespace GAME_VARIANT {
namespace {

constexpr double kStep = 1.0 / 60;

RigidBody2D Swimmer(float thrust, float heading = 0) {
    RigidBody2D body;
    body.mass = 2;
    body.dragCoefficient = 6;
    body.dragCentre = {0, -0.96F};
    body.thrust = thrust;
    body.orientation = heading;
    return body;
}

void Advance(RigidBody2D& body, int steps) {
    for (int step = 0; step < steps; ++step) {
        body.UpdateBodyEuler(kStep);
    }
}

TEST(RigidBody2DTest, SpeedsUpAlongItsHeadingUntilDragMatchesThrust) {
    RigidBody2D body = Swimmer(1200, 90);
    Advance(body, 1);
    // Thrust 1200 on mass 2 gives 600, so 10 after one step; heading 90 points to negative x. The
    // position already uses the new velocity.
    EXPECT_NEAR(body.velocity.x, -10, 1e-3);
    EXPECT_NEAR(body.position.x, -10.0 / 60, 1e-4);
    Advance(body, 300);
    // Drag grows with the square of the speed. The doubled 178.2675 at speed 100 becomes 1200 at
    // 183.46, where it cancels the thrust.
    EXPECT_NEAR(body.speed, 183.46, 0.01);
    EXPECT_NEAR(body.position.y, 0, 0.1);
}

TEST(RigidBody2DTest, DragIsDoubledOnlyWhileItMovesWithItsThrust) {
    constexpr float kDrag = 178.2675F;
    for (const auto [thrust, speed, force] :
         {std::array{10.0F, 100.0F, 10 - 2 * kDrag}, std::array{0.0F, 100.0F, -kDrag},
          std::array{10.0F, -100.0F, 10 + kDrag}}) {
        RigidBody2D body = Swimmer(thrust);
        body.bodyVelocity = {0, speed};
        body.CalcLoads();
        EXPECT_NEAR(body.forces.y, force, 0.01) << thrust << ' ' << speed;
    }
}

TEST(RigidBody2DTest, ABoostFadesEverFasterAndAWeakerOneOnlyRestartsTheFade) {
    RigidBody2D body = Swimmer(0);
    body.SetAddForce(10);
    Advance(body, 2);
    // The loss grows by 50/60 each step: 0.83 and then 1.67 make 2.5. The weaker boost below keeps
    // the 7.5 but begins again with the smallest loss.
    EXPECT_NEAR(body.addForce, 7.5, 1e-4);
    body.SetAddForce(5);
    Advance(body, 1);
    EXPECT_NEAR(body.addForce, 7.5 - 50.0 / 60, 1e-4);
    Advance(body, 10);
    EXPECT_EQ(body.addForce, 1e-15F);
}

TEST(RigidBody2DTest, SteeringTurnsItTowardsThatSideAndTheTurnDiesAway) {
    RigidBody2D body = Swimmer(600);
    body.steerForce.x = 200;
    Advance(body, 60);
    EXPECT_GT(body.position.x, 0);
    // A push towards positive x lowers the orientation, in keeping with heading 90 being negative
    // x.
    EXPECT_LT(body.orientation, -10);
    body.steerForce = {};
    Advance(body, 600);
    EXPECT_NEAR(body.angularVelocity.z, 0, 0.01);
}

}  // namespace
}  // namespace GAME_VARIANT
