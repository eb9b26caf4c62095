/*
 * Keeps the cameras in the order they were added and searches from the front, so of two with one
 * kind the earlier wins.
 */
#include "draw/camera.h"

#include <algorithm>

// Leaves yaw, pitch, kind and both matrices as they are.
void CCameraBase::Reset() {
    eye = D3DXVECTOR3(0, 0, -10);
    at = D3DXVECTOR3(0, 0, 0);
    up = D3DXVECTOR3(0, 1, 0);
    fovDeg = 60.0f;
    aspect = 1.3333334f;
    nearZ = 1.0f;
    farZ = 2000.0f;
}

D3DXMATRIX CCameraBase::GetOrientation() const {
    D3DXMATRIX aroundX, aroundY;
    D3DXMatrixRotationX(&aroundX, pitch * kDegToRad);
    D3DXMatrixRotationY(&aroundY, yaw * kDegToRad);
    // Row vectors meet the left factor first: pitch 90 turns +Z to -Y, and yaw then leaves it
    // there.
    return aroundX * aroundY;
}

CCameraManager* CCameraManager::Instance() {
    static CCameraManager manager;
    return &manager;
}

void CCameraManager::Add(CCameraBase* camera) {
    if (!camera) return;
    auto held = [camera](const std::unique_ptr<CCameraBase>& c) { return c.get() == camera; };
    // A second unique_ptr on the same camera would delete it twice.
    if (std::any_of(cameras_.begin(), cameras_.end(), held)) return;
    cameras_.emplace_back(camera);
}

CCameraBase* CCameraManager::Find(int kind) const {
    for (const auto& camera : cameras_) {
        if (camera->kind == kind) return camera.get();
    }
    return nullptr;
}

void CCameraManager::SetActive(int kind) {
    if (CCameraBase* camera = Find(kind)) active = camera;
}

void CCameraManager::ReleaseAll() {
    active = nullptr;
    cameras_.clear();
}
