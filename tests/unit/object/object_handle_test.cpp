// The handle registry against a plain model: handles pointed at objects, copied, pointed
// elsewhere, dropped, and objects deleted by every way the object manager deletes them (the
// pass, a room change, a release), in a fixed pseudo-random order. After every step each handle
// must name exactly the object the model says (null once it is deleted) and the count of live
// handles must agree: a chain broken in its middle, at its head or at its end shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "object/object_handle.h"
#include "object/object_manager.h"

namespace {

class ObjectHandleTest : public testing::Test {
protected:
    void SetUp() override { CObjectManager::Instance()->ResetForTests(); }
    void TearDown() override {
        handles_.clear();
        CObjectManager::Instance()->ResetForTests();
    }

    // An object of the world list (kind 11 goes at a room change) or of the screen list.
    int Add(bool screen, int kind) {
        auto* object = new CObjectBase;
        object->kind = kind;
        if (screen) {
            CObjectManager::Instance()->AddScreenObject(object);
        } else {
            CObjectManager::Instance()->AddObject(object);
        }
        objects_.push_back(object);
        alive_.push_back(true);
        onScreen_.push_back(screen);
        return static_cast<int>(objects_.size()) - 1;
    }

    void CheckAgainstTheModel(const std::string& step) const {
        SCOPED_TRACE(step);
        int live = 0;
        for (size_t h = 0; h < handles_.size(); ++h) {
            const int expected = model_[h];
            const CObjectBase* wanted = expected >= 0 && alive_[size_t(expected)] ? objects_[size_t(expected)] : nullptr;
            if (!handles_[h]) continue;
            EXPECT_EQ(handles_[h]->Get(), wanted) << "handle " << h;
            live += wanted != nullptr;
        }
        EXPECT_EQ(CObjectHandle::LiveCount(), live);
    }

    std::vector<CObjectBase*> objects_;  // pointers kept for comparison only, never followed once deleted
    std::vector<bool> alive_;
    std::vector<bool> onScreen_;
    std::vector<std::unique_ptr<CObjectHandle>> handles_;
    std::vector<int> model_;  // per handle: the object it was pointed at, -1 for none
};

TEST_F(ObjectHandleTest, HandlesFollowTheirObjectsThroughEveryChangeAndDeletion) {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int i = 0; i < 12; ++i) Add(i % 3 == 0, i % 2 ? Kind::CheckPoint : Kind::Player);
    handles_.resize(40);
    model_.assign(40, -1);
    for (int step = 0; step < 3000; ++step) {
        const size_t h = next(40);
        const size_t other = next(40);
        const int object = static_cast<int>(next(static_cast<uint32_t>(objects_.size())));
        std::string what;
        switch (next(9)) {
            case 0:
            case 1:
            case 2:  // point a handle at an object, alive or not: a deleted one's pointer is never handed out
                if (!alive_[size_t(object)]) break;
                if (!handles_[h]) handles_[h] = std::make_unique<CObjectHandle>();
                handles_[h]->Set(objects_[size_t(object)]);
                model_[h] = object;
                what = "set";
                break;
            case 3:  // copy one handle into another, or make a new one as a copy
                if (!handles_[other]) break;
                if (handles_[h]) {
                    *handles_[h] = *handles_[other];
                } else {
                    handles_[h] = std::make_unique<CObjectHandle>(*handles_[other]);
                }
                model_[h] = handles_[other]->Get() ? model_[other] : -1;
                what = "copy";
                break;
            case 4:  // drop a handle, or point it at nothing
                if (next(2)) {
                    handles_[h].reset();
                } else if (handles_[h]) {
                    handles_[h]->Set(nullptr);
                }
                model_[h] = -1;
                what = "drop";
                break;
            case 5:
            case 6:  // an object marks itself dead: the pass deletes it
                if (!alive_[size_t(object)]) break;
                objects_[size_t(object)]->dead = 1;
                CObjectManager::Instance()->Update();
                CObjectManager::Instance()->Update();  // a screen object goes in the pass after
                alive_[size_t(object)] = false;
                what = "dead";
                break;
            case 7:  // a room change: the world list keeps its player, the screen list loses both kinds
                if (next(8)) break;
                for (size_t o = 0; o < objects_.size(); ++o) {
                    if (alive_[o] && (onScreen_[o] || objects_[o]->kind != Kind::Player)) alive_[o] = false;
                }
                CObjectManager::Instance()->ClearRoom();
                what = "room change";
                break;
            default:  // new objects now and then, so that there is always something to point at
                Add(next(2) != 0, next(2) ? Kind::CheckPoint : Kind::Player);
                what = "add";
                break;
        }
        if (step % 50 == 0 && next(4) == 0) {
            CObjectManager::Instance()->Release();
            for (size_t o = 0; o < alive_.size(); ++o) alive_[o] = false;
            what += ", release";
        }
        if (!what.empty()) CheckAgainstTheModel("step " + std::to_string(step) + ": " + what);
        if (HasFailure()) return;
    }
}

TEST_F(ObjectHandleTest, ManyHandlesOfOneObjectAllClearAndTheOthersStay) {
    const int first = Add(false, Kind::CheckPoint);
    const int second = Add(true, Kind::Player);
    // Dropped from the front, the middle and the back of one object's chain before it goes.
    for (int i = 0; i < 7; ++i) {
        handles_.push_back(std::make_unique<CObjectHandle>(objects_[size_t(i % 2 ? second : first)]));
        model_.push_back(i % 2 ? second : first);
    }
    for (size_t h : {6u, 0u, 2u}) {
        handles_[h].reset();
        model_[h] = -1;
    }
    CheckAgainstTheModel("dropped three of the first object's four");
    objects_[size_t(first)]->dead = 1;
    CObjectManager::Instance()->Update();
    alive_[size_t(first)] = false;
    CheckAgainstTheModel("the first object deleted");
    EXPECT_EQ(CObjectHandle::LiveCount(), 3);
    handles_[4]->Set(nullptr);
    model_[4] = -1;
    CObjectManager::Instance()->Release();
    alive_[size_t(second)] = false;
    CheckAgainstTheModel("released");
    EXPECT_EQ(CObjectHandle::LiveCount(), 0);
}

}  // namespace
