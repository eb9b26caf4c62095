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
    camera->finished = 0;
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
    done = 1;
}

// --- fades ------------------------------------------------------------------------------------

void CEventFade::Bind(uintptr_t) { screen.Set(FirstOverlay(Kind::BlackScreen)); }

CBlackScreen* CEventFade::Screen() const { return screen.As<CBlackScreen>(); }

void CEventFadeIn::Bind(uintptr_t context) {
    CEventFade::Bind(context);
    alpha = maximum;
}

void CEventFadeIn::Reset() {
    alpha = maximum;
    done = 0;
}

// 255, 250, ..., 0 over 52 updates; the overlay is then deleted by the object manager.
void CEventFadeIn::Update() {
    CBlackScreen* shown = Screen();
    if (!shown) return;
    shown->alpha = alpha;
    alpha -= step;
    if (alpha < minimum) {
        alpha = minimum;
        done = 1;
        shown->dead = 1;
    }
}

void CEventFadeOut::Bind(uintptr_t context) {
    CEventFade::Bind(context);
    alpha = minimum;
}

void CEventFadeOut::Reset() {
    alpha = minimum;
    done = 0;
}

void CEventFadeOut::Update() {
    CBlackScreen* shown = Screen();
    if (!shown) return;
    shown->alpha = alpha;
    alpha += step;
    if (alpha > maximum) {
        alpha = maximum;
        done = 1;
    }
}

// --- bars -------------------------------------------------------------------------------------

CEventBar::CEventBar(float upperFromY, float upperToY, float lowerFromY, float lowerToY)
    : upperFrom(upperFromY), upperTo(upperToY), lowerFrom(lowerFromY), lowerTo(lowerToY) {}

void CEventBar::Bind(uintptr_t) {
    upperBar.Set(FirstOverlay(Kind::UpperBar));
    lowerBar.Set(FirstOverlay(Kind::LowerBar));
    Reset();
}

void CEventBar::Reset() {
    upperY = upperFrom;
    lowerY = lowerFrom;
    done = 0;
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

void CEventFadeInBar::Reset() {
    CEventBar::Reset();
    PlaceUpper();
    PlaceLower();
}

// Both bars travel 40 pixels and arrive on the twentieth update.
void CEventFadeInBar::Update() {
    if (!upperBar && !lowerBar) return;
    upperY += speed;
    if (upperY >= upperTo) {
        upperY = upperTo;
        done = 1;
    }
    PlaceUpper();
    lowerY -= speed;
    if (lowerY <= lowerTo) {
        lowerY = lowerTo;
        done = 1;
    }
    PlaceLower();
}

void CEventFadeOutBar::Update() {
    if (!upperBar && !lowerBar) return;
    upperY -= speed;
    if (upperY <= upperTo) {
        upperY = upperTo;
        done = 1;
    }
    PlaceUpper();
    lowerY += speed;
    if (lowerY >= lowerTo) {
        lowerY = lowerTo;
        done = 1;
    }
    PlaceLower();
}
