#include "object/player_collision.h"

// Not written yet: the rays and the push-out arrive with the collision work. Until then nothing collides.
void CPlayerCollision::CastRays() {}

// Not written yet (see CastRays): the player is neither stood on floors nor pushed out of walls.
void CPlayerCollision::ResolvePlayer() {}
