// The object manager's draw on the recorder device: world objects are drawn with lighting on,
// screen objects after them with lighting off, and the device is left with lighting off.
#include <gtest/gtest.h>

#include "object/object_manager.h"
#include "platform/render_recorder.h"
#include "unit/object/probe_object.h"

namespace {

TEST(ObjectManagerDraw, LightsTheWorldListAndNotTheScreenList) {
    CObjectManager* manager = CObjectManager::Instance();
    manager->ResetForTests();
    ProbeLog log;
    CRenderDeviceRecorder device;
    device.SetRenderState(D3DRS_LIGHTING, 0);
    CDirectX directX;
    directX.device = &device;
    SceneContext context;
    context.directX = &directX;
    manager->AddObject(new Probe(&log, "player", Kind::Player));
    manager->AddScreenObject(new Probe(&log, "fade", Kind::BlackScreen));
    manager->AddObject(new Probe(&log, "room", Kind::FieldManager));
    manager->AddScreenObject(new Probe(&log, "bar", Kind::UpperBar));

    manager->Draw(&context);

    const std::vector<std::string> expected{"player lighting=1", "room lighting=1", "fade lighting=0",
                                            "bar lighting=0"};
    EXPECT_EQ(log.Lines("draw"), expected);
    EXPECT_EQ(device.GetRenderState(D3DRS_LIGHTING), 0u);
    manager->ResetForTests();
    directX.device = nullptr;
}

}  // namespace
