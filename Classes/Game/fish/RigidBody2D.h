#pragma once

#include "Classes/Action/ktaction.h"

namespace GAME_VARIANT {

// A swimmer in the plane: thrust, a boost that fades, a steering force, and drag that turns the body into its motion.
// In body space y points forward and x to the side.
class RigidBody2D {
public:
    // Sums up `forces` and `moment` for the current state.
    void CalcLoads();
    void UpdateBodyEuler(double dt);
    // A weaker boost only restarts the fade of the running one; 0 clears it.
    void SetAddForce(float force);

    float mass = 1;
    float inertia = 1;
    float inertiaInverse = 1;
    ActionVector position{};
    ActionVector velocity{};
    ActionVector bodyVelocity{};
    ActionVector angularVelocity{};  // z, in radians a second
    float speed = 0;
    float orientation = 0;  // degrees, never wrapped
    ActionVector forces{};  // world space
    ActionVector moment{};
    float thrust = 0;
    float addForce = 0;
    float addForceTime = 0;  // seconds since the boost was set
    ActionVector forceA{};
    ActionVector forceB{};
    float dragCoefficient = 0;
    float width = 0;
    float length = 0;
    ActionVector dragCentre{};
    ActionVector thrustPoint{};
    ActionVector portPoint{};
    ActionVector starboardPoint{};
    ActionVector steerForce{};

private:
    void FadeBoost(float dt);
};

}  // namespace GAME_VARIANT
