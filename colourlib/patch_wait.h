// Waiting in the time of the instrument's world: the caller's wait function, or a real sleep.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace orvi::colourlib {

using WaitFunction = void (*)(void *context, uint32_t milliseconds);

inline void Wait(WaitFunction wait, void *context, uint32_t milliseconds)
{
    if (milliseconds == 0) {
        return;
    }
    if (wait != nullptr) {
        wait(context, milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

} // namespace orvi::colourlib
