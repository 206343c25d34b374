// The open state of an instrument object, kept in the openState field of its measurement state
// block (where callers of OrviGetMeasurementStateBlock read it as 0, 1 or 2).
#pragma once

#include <cstdint>

#include "orvi.h"

namespace orvi {

enum class OpenState : uint32_t {
    Closed = 0,     // never opened, closed, or handed to the boot loader
    Open = 1,       // fully opened and unlocked: every command may be sent
    Identified = 2, // quick-opened, or fully opened but still locked
};

inline OpenState GetOpenState(const OrviMeasurementStateBlock_t &block)
{
    return static_cast<OpenState>(block.openState);
}

inline void SetOpenState(OrviMeasurementStateBlock_t &block, OpenState state)
{
    block.openState = static_cast<uint32_t>(state);
}

// Fully opened: what most operations ask for before they send anything.
inline bool IsOpen(const OrviMeasurementStateBlock_t &block)
{
    return GetOpenState(block) == OpenState::Open;
}

inline bool IsClosed(const OrviMeasurementStateBlock_t &block)
{
    return GetOpenState(block) == OpenState::Closed;
}

} // namespace orvi
