// IClock: milliseconds and sleeping. CClockReal uses the system clock; CClockVirtual
// advances at once when asked to sleep, so headless runs are fast and repeatable.
#pragma once

#include <cstdint>
#include <memory>

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

std::unique_ptr<IClock> CreateRealClock();
std::unique_ptr<IClock> CreateVirtualClock(uint32_t startMs = 0);
