// Test objects for the object manager's tests: each one writes what happens to it (update, draw,
// near-player call, notification, destruction) into a shared log, so a test can check the order
// of a whole pass and see exactly which objects the manager deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_base.h"

struct ProbeLog {
    std::vector<std::string> lines;
    int destroyed = 0;

    // The lines that start with the given word, without it: Lines("update") -> {"a", "b"}.
    std::vector<std::string> Lines(const std::string& word) const {
        std::vector<std::string> picked;
        for (const std::string& line : lines) {
            if (line.rfind(word + " ", 0) == 0) picked.push_back(line.substr(word.size() + 1));
        }
        return picked;
    }
};

class Probe : public CObjectBase {
public:
    Probe(ProbeLog* log, std::string probeName, int objectKind) : name(std::move(probeName)), log_(log) {
        kind = objectKind;
    }
    ~Probe() override {
        log_->lines.push_back("deleted " + name);
        ++log_->destroyed;
    }

    void Update() override {
        log_->lines.push_back("update " + name);
        riddenSeen = ridden;
        if (onUpdate) onUpdate(*this);
    }
    // Writes down the lighting state the object was drawn under (-1 without a device).
    void Draw(SceneContext* context) override {
        long lighting = -1;
        if (context && context->directX && context->directX->device) {
            lighting = context->directX->device->GetRenderState(D3DRS_LIGHTING);
        }
        log_->lines.push_back("draw " + name + " lighting=" + std::to_string(lighting));
    }
    void OnNearPlayer() override { log_->lines.push_back("near " + name); }
    void Receive(CObjectBase* sender, std::string message) override {
        const auto* from = dynamic_cast<const Probe*>(sender);
        const std::string sent = from ? from->name : "?";
        log_->lines.push_back("receive " + name + " from " + sent + " '" + message + "'");
    }

    std::function<void(Probe&)> onUpdate;
    int riddenSeen = -1;
    std::string name;

private:
    ProbeLog* log_;
};
