// CGimmickBase: the room machinery the player blows at, rides or opens (fly box, gate, standing
// fan, up stage, wheel and boards, steam tank and jets). It only adds the three matrices every
// gimmick places itself with; each gimmick overrides the CObjectBase operations it needs. Made by
// the room-file creators (field_population), owned by the object manager like any world object.
#pragma once

#include "object/object_base.h"

class CGimmickBase : public CObjectBase {
public:
    ~CGimmickBase() override = default;

    D3DXMATRIX transMatrix;  // translation part of the placement
    D3DXMATRIX rotMatrix;  // rotation part
    D3DXMATRIX drawMatrix;  // the whole matrix the gimmick draws with
};

// Loads the game sound `id` as a positional voice attached to `owner` and starts that voice, once
// through or (loop 1) looping. The voice is the owner's own: the sound manager's Play by id would start whichever
// voice of the id comes first, perhaps another gimmick's, and sound it from there.
void PlayOwnSound(CObjectBase* owner, int id, int loop = 0);
