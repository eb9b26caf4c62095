/*
 * Supplies two interchangeable time sources: one reads the steady clock and really blocks in
 * Sleep, the other is a counter that its own Sleep moves forward.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

class CClockReal : public IClock {
public:
    // Counts from the construction of this clock and keeps the low 32 bits, so it wraps to 0 after
    // about 49.7 days.
    uint32_t Milliseconds() override {
        auto since = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Sleeping moves time on at once; nothing else does, so every run sees the same times.
class CClockVirtual : public IClock {
public:
    explicit CClockVirtual(uint32_t start) : now_(start) {}
    uint32_t Milliseconds() override { return now_; }
    void Sleep(uint32_t ms) override { now_ += ms; }

private:
    uint32_t now_;
};

}  // namespace

std::unique_ptr<IClock> CreateRealClock() { return std::make_unique<CClockReal>(); }
std::unique_ptr<IClock> CreateVirtualClock(uint32_t startMs) { return std::make_unique<CClockVirtual>(startMs); }
