// The creatures that are drawn picture by picture. Each is about 100 units long; `phase` runs from 0 to 1 over one
// stroke of its swimming.
#pragma once

#include "desktop/sample/content/fish/Sketch.h"

namespace sample::creature {

void Gurnard(Sketch& sketch, float phase);
void ClownFish(Sketch& sketch, float phase);
void ButterflyFish(Sketch& sketch, float phase);
void PufferFish(Sketch& sketch, float phase);
void LionFish(Sketch& sketch, float phase);
void FlatFish(Sketch& sketch, float phase);
void SailFish(Sketch& sketch, float phase);
void AnglerFish(Sketch& sketch, float phase);
void SawShark(Sketch& sketch, float phase);
void GoldenShark(Sketch& sketch, float phase);

void Lobster(Sketch& sketch, float phase);
void Octopus(Sketch& sketch, float phase);
void SeaTurtle(Sketch& sketch, float phase);
void MantaRay(Sketch& sketch, float phase);
void BombCrab(Sketch& sketch, float phase);
void LaserCrab(Sketch& sketch, float phase);
void DrillCrab(Sketch& sketch, float phase);
void WheelCrab(Sketch& sketch, float phase);

// The king crab's claws are pictures of their own, about the same origin.
void KingCrabBody(Sketch& sketch, float phase);
void KingCrabClaw(Sketch& sketch, float phase);
// The jaws gape by an amount from 0 to 1.
void Crocodile(Sketch& sketch, float phase, float gape);

}  // namespace sample::creature
