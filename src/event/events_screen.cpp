#include <cmath>

#include "event/event_camera.h"
#include "event/events.h"
#include "object/object_manager.h"
#include "screen/black_overlays.h"

namespace {

// The first overlay of that kind in the screen list, front to back.
CObjectBase* FirstOverlay(int kind) { return CObjectManager::Instance()->FirstScreenObject(kind); }

CEventCamera* TheEventCamera() { return dynamic_cast<CEventCamera*>(CCameraManager::Instance()->Find(1)); }

D3DXMATRIX At(const D3DXVECTOR3& p) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, p.x, p.y, p.z);
    return m;
}

}  // namespace

// --- camera work ------------------------------------------------------------------------------

void CEventCameraWork::Bind(uintptr_t) { eventCamera = TheEventCamera(); }

// The eye swings to kDistance from the unchanged point looked at, on the side the target faces.
void CEventCameraWork::Update() {
    CEventCamera* camera = TheEventCamera();
    CCameraBase* active = CCameraManager::Instance()->active;
    CObjectBase* shown = target.Get();
    if (!camera || !active || !shown) return;
    camera->t = 0;
    camera->finished = false;
    eyeFrom = active->eye;
    atFrom = active->at;
    atTo = active->at;
    D3DXMATRIX turn;
    D3DXMatrixRotationYawPitchRoll(&turn, shown->rotation.y * kDegToRad, 0, 0);
    const D3DXVECTOR3 ahead(0, 0, kDistance);
    D3DXVECTOR3 offset;
    D3DXVec3TransformCoord(&offset, &ahead, &turn);
    eyeTo = active->at + offset;
    camera->eyeFrom = At(eyeFrom);
    camera->eyeTo = At(eyeTo);
    camera->atFrom = At(atFrom);
    camera->atTo = At(atTo);
    CCameraManager::Instance()->SetActive(1);
    camera->step = kStep;
    done = true;
}

// --- fades ------------------------------------------------------------------------------------

void CEventFade::Bind(uintptr_t) {
    screen.Set(FirstOverlay(Kind::BlackScreen));
    alpha = StartAlpha();
}

CBlackScreen* CEventFade::Screen() const { return screen.As<CBlackScreen>(); }

void CEventFade::Reset() {
    alpha = StartAlpha();
    done = false;
}

// In: 255, 250, ..., 0 over 52 updates; the overlay is then deleted by the object manager.
// Out: 0, 5, ..., 255 over 52 updates; the overlay stays.
void CEventFade::Update() {
    CBlackScreen* shown = Screen();
    if (!shown) return;
    shown->alpha = alpha;
    if (direction == EventDirection::In) {
        alpha -= step;
        if (alpha < minimum) {
            alpha = minimum;
            done = true;
            shown->dead = 1;
        }
    } else {
        alpha += step;
        if (alpha > maximum) {
            alpha = maximum;
            done = true;
        }
    }
}

// --- bars -------------------------------------------------------------------------------------

namespace {

// Where the bars stand on screen in sight and out of sight: each travels 40 pixels.
constexpr float kUpperShown = 20.0f, kUpperHidden = -20.0f;
constexpr float kLowerShown = 460.0f, kLowerHidden = 500.0f;

// Moves y by step, down the screen or up it, towards to; true on the update that reaches (or
// passes) it, which leaves y at to.
bool Approach(float& y, float step, bool down, float to) {
    if (down) {
        y += step;
        if (y >= to) {
            y = to;
            return true;
        }
    } else {
        y -= step;
        if (y <= to) {
            y = to;
            return true;
        }
    }
    return false;
}

}  // namespace

CEventBar::CEventBar(EventDirection direction) : direction(direction) {
    const bool in = direction == EventDirection::In;
    upperFrom = in ? kUpperHidden : kUpperShown;
    upperTo = in ? kUpperShown : kUpperHidden;
    lowerFrom = in ? kLowerHidden : kLowerShown;
    lowerTo = in ? kLowerShown : kLowerHidden;
}

// The handles are filled before Reset, because a Reset that places the bars works through them.
void CEventBar::Bind(uintptr_t) {
    upperBar.Set(FirstOverlay(Kind::UpperBar));
    lowerBar.Set(FirstOverlay(Kind::LowerBar));
    Reset();
}

void CEventBar::Reset() {
    upperY = upperFrom;
    lowerY = lowerFrom;
    done = false;
    if (direction == EventDirection::In) {
        PlaceUpper();
        PlaceLower();
    }
}

void CEventBar::PlaceUpper() const {
    if (CBlackBar* bar = upperBar.As<CBlackBar>()) {
        bar->posX = barX;
        bar->posY = upperY;
    }
}

void CEventBar::PlaceLower() const {
    if (CBlackBar* bar = lowerBar.As<CBlackBar>()) {
        bar->posX = barX;
        bar->posY = lowerY;
    }
}

// Both bars travel 40 pixels and arrive on the twentieth update: in, the upper bar comes down
// and the lower one up; out, the other way.
void CEventBar::Update() {
    if (!upperBar && !lowerBar) return;
    const bool in = direction == EventDirection::In;
    if (Approach(upperY, speed, in, upperTo)) done = true;
    PlaceUpper();
    if (Approach(lowerY, speed, !in, lowerTo)) done = true;
    PlaceLower();
}
