#include "draw/directx.h"

#include <cstdio>

#include "platform/dialogs.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "platform/window.h"

namespace {

// The innermost live DiscardDraws scope; only the game loop's thread draws.
CDirectX::DiscardDraws* g_discarding = nullptr;

void ShowError(const std::string& text) {
    if (Platform().dialogs) Platform().dialogs->ShowError(text, "ERROR");
    else std::fprintf(stderr, "ERROR: %s\n", text.c_str());
}

}  // namespace

CDirectX::CDirectX() = default;

CDirectX::~CDirectX() { ReleaseDevice(); }

IRenderDevice* CDirectX::Init(bool fullScreen) {
    const PlatformServices& platform = Platform();
    // Only a headless run can do without a window, since the recorder then takes the place of the
    // window's device.
    if (!platform.headless && !platform.window) {
        ShowError("Direct3D の作成に失敗しました。");
        return nullptr;
    }
    adapter = 0;
    presentParams = PresentParams{kScreenWidth, kScreenHeight, !fullScreen};

    ownedDevice_ = platform.headless ? CreateRenderDeviceRecorder() : platform.window->CreateDevice(fullScreen);
    if (!ownedDevice_) {
        ShowError("DirectX9が初期化できません。\n未対応のパソコンと思われます。");
        return nullptr;
    }
    device = ownedDevice_.get();

    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // With the next line this mixes by source alpha: at 0.25 a pixel is a quarter new colour and
    // three quarters what was there.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);

    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);

    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);

    D3DLIGHT9 light;
    light.Diffuse = {1, 1, 1, 0};
    light.Direction = D3DXVECTOR3(1, -10, 1);
    device->SetLight(0, light);
    device->LightEnable(0, true);

    viewPitch = 0;
    viewYaw = 0;
    viewDistance = -5.0f;
    return device;
}

// The camera is pushed along its own Z, turned about the origin, then moved to the target. With
// distance -5, no angles and the target at the origin it stands at (0, 0, -5), and the inverse
// puts the origin at depth 5 in the view.
void CDirectX::UpdateView(D3DXMATRIX* out) {
    D3DXMATRIX t1, r, t2;
    D3DXMatrixTranslation(&t1, 0, 0, viewDistance);
    D3DXMatrixRotationYawPitchRoll(&r, viewYaw * kDegToRad, viewPitch * kDegToRad, viewRoll * kDegToRad);
    D3DXMatrixTranslation(&t2, viewTarget.x, viewTarget.y, viewTarget.z);
    cameraWorld = t1 * r * t2;
    D3DXMatrixInverse(&view, nullptr, &cameraWorld);
    if (device) device->SetTransform(D3DTS_VIEW, view);
    if (out) *out = view;
}

std::string CDirectX::FormatDebugValue(const std::string& label, float value) {
    char line[128];
    std::snprintf(line, sizeof line, "%s : %.2f\n", label.c_str(), static_cast<double>(value));
    return line;
}

void CDirectX::DrawDebugValue(const std::string& label, int x, int y, float value) {
    if (!device) return;
    std::string line = FormatDebugValue(label, value);
    // A label that fills the 128-byte buffer loses its newline to the cut, so the last character
    // is tested before it is dropped.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    device->DrawText(x, y, line, 0xFFFFFFFF);
}

void CDirectX::ReleaseDevice() {
    device = nullptr;
    ownedDevice_.reset();
}

// With no device the scope still joins the list but swaps nothing. The device must outlive the
// scope, because the destructor puts this pointer back.
CDirectX::DiscardDraws::DiscardDraws(CDirectX* directX)
    : directX_(directX), real_(directX->device), standIn_(directX->device), outer_(g_discarding) {
    if (real_) directX_->device = &standIn_;
    g_discarding = this;
}

CDirectX::DiscardDraws::~DiscardDraws() {
    g_discarding = outer_;
    if (real_) directX_->device = real_;
}

IRenderDevice* CDirectX::DrawTarget(IRenderDevice* device) {
    for (DiscardDraws* scope = g_discarding; scope && device; scope = scope->outer_) {
        if (scope->real_ == device) return &scope->standIn_;
    }
    return device;
}
