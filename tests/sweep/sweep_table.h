// The fault sweep's table: for every export that talks to the instrument, how to call it, the
// exchanges it makes, and what each fault at each exchange must make of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orvi.h"
#include "orvi_virtual.h"

namespace sweep {

enum class Fault {
    kTimeout,
    kWriteFail,
    kStatus,
    kWrongEcho
};
constexpr std::array<Fault, 4> kFaults = {Fault::kTimeout, Fault::kWriteFail, Fault::kStatus,
                                          Fault::kWrongEcho};
const char *FaultName(Fault fault);

// An instrument status byte that no command issuer translates, so it comes back as it is.
constexpr uint8_t kStatusByte = 0x42;
constexpr int32_t kStatusResult = kStatusByte;
// A result left open because the export does not examine the statuses of the calls it makes:
// any of its result numbers 0, 1 or 2.
constexpr int32_t kAnyResultNumber = INT32_MIN;

// The export's result when a fault hits one exchange, by fault kind.
struct Step {
    std::array<int32_t, 4> result;
    int32_t For(Fault fault) const { return result[static_cast<size_t>(fault)]; }
};

// The failure ends the call with the exchange's status; a wrong echo gives -510 where the
// issuer checks it, else the call goes on as if nothing happened and returns `normal`.
Step Ends(bool echoChecked, int32_t normal = 0);
// The failure is passed over: a status byte or a wrong echo changes nothing, while after a
// time-out or a failed write the link is closed and the call returns `afterLinkLost`.
Step PassedOver(int32_t afterLinkLost, int32_t normal = 0);
Step Results(int32_t timeout, int32_t writeFail, int32_t status, int32_t wrongEcho);
// The same step `count` times.
std::vector<Step> Repeat(size_t count, Step step);
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts);
// A full open from the closed state on hardware 2.0: the quick open's six identity queries
// (their failures are not tested), hardware information, firmware version, version text,
// protocol level, the unlock handshake and lock status, the internal record and the external
// record.
std::vector<Step> FullOpenSteps();

// The bytes of the caller's area that a failing call must leave as they were.
struct Span {
    size_t offset = 0;
    size_t size = 0;
};
using Untouched = std::function<Span(Fault fault, size_t exchange)>;
// The first `size` bytes, whatever the fault and the exchange.
Untouched Whole(size_t size);
// Bytes from boundaries[exchange] up to `size`: outputs filled piece by piece, one piece per
// exchange, keep what was never reached.
Untouched FromPiece(std::vector<size_t> boundaries, size_t size);

enum class Start {
    kClosed,  // registered, never opened
    kOpen,    // fully opened
    kFactory, // OrviFCTInitialize done
};

// How the instrument answers a command after the faulted call, by fault kind: a status
// (0 usable, -523 the link is gone), or nothing to check. The default: a status byte or a
// wrong echo leaves it usable, a time-out or a failed write leaves it without a link.
using ProbeResults = std::array<std::optional<int32_t>, 4>;
constexpr ProbeResults kLinkProbe = {OrviErrCommandFailed, OrviErrCommandFailed, OrviSuccess,
                                     OrviSuccess};

constexpr size_t kAreaSize = 16384;

// The caller's area as the output type an export takes (the area is aligned for any of them).
template <typename T>
T *As(uint8_t *area)
{
    return reinterpret_cast<T *>(area);
}

struct Row {
    std::string name{};
    Start start = Start::kOpen;
    // Before the instrument is registered, and after the start state is reached.
    std::function<void(OrviVirtualInstrument_t *)> configure{};
    std::function<void(OrviVirtualInstrument_t *)> prepare{};
    // The export, with `area` (kAreaSize bytes) as the caller's storage for its outputs.
    std::function<int32_t(void *handle, uint8_t *area)> call{};
    int32_t normal = OrviSuccess;
    // One entry per exchange of a call without faults, in order.
    std::vector<Step> steps{};
    Untouched untouched{};
    ProbeResults probe = kLinkProbe;
    // The call ends the registry (the handle is gone afterwards), so no probe.
    bool endsRegistry = false;
};

std::vector<Row> LinkRows();
std::vector<Row> MemoryRows();
std::vector<Row> MeasureRows();
std::vector<Row> FactoryRows();

} // namespace sweep
