// The virtual instrument's state and the contracts between its parts: the bus and its clock,
// the firmware (identity, lock, memories, peripherals), the light in front of the sensors, and
// the handlers that answer request reports.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "orvi_virtual.h"
#include "sim/flicker_waveform.h"
#include "sim/memory_map.h"
#include "sim/sim_random.h"

constexpr size_t kPayloadSize = 64;    // request and reply bytes behind the report-ID byte
constexpr size_t kWireReportSize = 65; // one HID report, report-ID byte first
constexpr int kSpectrumSamples = 351;  // 380..730 nm at 1 nm
constexpr uint32_t kInstrumentClockHz = 12000000; // the sensors' timing clock

using Payload = std::array<uint8_t, kPayloadSize>;
using WireReport = std::array<uint8_t, kWireReportSize>;

// Status bytes the firmware answers with.
constexpr uint8_t kStatusOk = 0x00;
constexpr uint8_t kStatusFirstUseTimeSet = 0x01;
constexpr uint8_t kStatusUnknownCommand = 0x02;
constexpr uint8_t kStatusLocked = 0x10;
constexpr uint8_t kStatusHardwareInfoRefused = 0x80;
constexpr uint8_t kStatusAcquisitionRejected = 0x81;
constexpr uint8_t kStatusMemoryFailed = 0xCD;

// Mean capture level per cd/m^2 by default: a 100 cd/m^2 display fully modulated at a 20 % duty
// cycle peaks at 250, just inside the 8-bit range.
constexpr double kDefaultCaptureCountsPerCandela = 0.5;

// The light in front of the sensors and how the sensors see it.
struct SimLight {
    std::array<double, kSpectrumSamples> radiance{}; // W/(sr m^2 nm); all zero is darkness
    SimFlicker flicker;
    int captureModel = OrviVirtualCaptureInstantaneous;
    double captureCountsPerCandela = kDefaultCaptureCountsPerCandela;
    double noiseRelative = 0.001; // standard deviation of each pulse frequency, as a fraction
    uint32_t noiseSeed = 1;
    SimRandom noise{1};
    std::array<uint8_t, 256> capturedSamples{}; // the last backlight capture, read out piecewise
};

// Identity answers; set through the C API, never changed by commands.
struct SimIdentity {
    std::string versionString = "Orvi Colorimeter 5.40";
    uint16_t protocolLevel = 5;
    std::string text10 = "Orvi Colorimeter";
    std::string text12 = "Orvi Instruments";
    std::string text13 = "Three-sensor colorimeter";
    std::array<uint8_t, 2> bytes11{0x02, 0x00};
    uint8_t hardwareMajor = 2;
    uint8_t hardwareMinor = 0;
    uint16_t firmwareVersion = 540;
    bool hardwareInfoRefused = false;
    std::array<uint8_t, 8> unlockKey{0x4F, 0x72, 0x76, 0x69, 0x55, 0x6E, 0x6C, 0x6B};
};

// What the firmware keeps and commands change. A refused command (injected status fault) must
// leave all of it as it was, so it is one copyable block.
struct SimFirmware {
    std::array<uint8_t, kInternalMemorySize> internalMemory{};
    std::array<uint8_t, kExternalMemorySize> externalMemory{};
    bool locked = true;
    bool challengeIssued = false;
    std::array<uint8_t, 62> challenge{}; // reply bytes 2..63 of the last 0x99
    uint64_t firstUseTime = ~0ull;       // all ones: not set
    std::array<uint8_t, 4> led{};        // last LED command: mode, time 1, time 2, count
    bool present = true;                 // false after the boot loader took it off the bus
};

// Peripheral readings, set through the C API.
struct SimPeripherals {
    uint8_t diffuserPosition = 0;
    bool diffuserInPlace = false; // the sensors see the light through the diffuser
    std::array<uint16_t, 93> analogBuffer{};
    uint8_t analogCount = 93;
    uint16_t analogSingle = 801;
    uint8_t directConnectHighestIndex = 20;
};

// Memory faults of one memory: write ranges that do not take, and addresses that are one cell
// (the second of each pair is wired to the first).
struct SimMemoryFaults {
    std::vector<std::pair<uint16_t, uint16_t>> ignoredWrites; // inclusive ranges
    std::vector<std::pair<uint16_t, uint16_t>> aliases;       // (cell, alias)
};

struct SimFault {
    int command; // request byte 0 it applies to, -1 for any
    OrviVirtualFault_t fault;
    uint8_t statusByte;
    uint32_t skip;
    uint32_t count;
};

struct SimScriptedReply {
    int command;
    Payload reply;
};

struct SimPendingReply {
    Payload payload;
    uint64_t readyAtUs;          // bus time from which the host can read it
    bool failsFirstRead = false; // OrviVirtualFaultReadFail: the first read of it fails
};

// One channel's tone response: how a drive value 0..1 becomes a linear light level 0..1.
struct SimToneResponse {
    int curve = OrviVirtualToneSrgb;
    double gamma = 2.4; // the exponent of the power law and of BT.1886
};

// What the display shows: a colour over the whole screen, a centred window or one grid cell,
// black elsewhere.
struct SimDisplayContent {
    std::array<double, 3> rgb{};
    int area = OrviVirtualAreaFull;
    double windowPercent = 100.0;
    uint32_t columns = 1, rows = 1, column = 0, row = 0;
};

// A change of the content, from which the screen moves along the response curve.
struct SimDisplayChange {
    uint64_t atUs;
    double responseUs; // the response time in force when it was made
    SimDisplayContent content;
};

struct OrviVirtualDisplay_t {
    OrviVirtualBus_t *bus = nullptr;
    // Each primary at full drive, scaled so that the three add up to a white of 1 cd/m^2 at the
    // white point.
    std::array<std::array<double, kSpectrumSamples>, 3> primaries{};
    std::array<std::array<double, kSpectrumSamples>, 3> primaryShapes{}; // as the caller set them
    double whiteX = 0.3127, whiteY = 0.3290;
    double whiteLuminance = 120.0; // cd/m^2 at RGB 1, 1, 1 (black included)
    double blackLuminance = 0.12;  // cd/m^2 at RGB 0, 0, 0
    std::array<SimToneResponse, 3> tone{};
    double interaction = 0.01;
    double responseUs = 20000.0;
    double luminanceFalloff = 0.15; // luminance lost at the corners, as a fraction of the centre's
    double colourShift = 0.04;      // red gain rise (and blue gain fall) from left to right edge
    double noiseRelative = 0.0;
    SimRandom noise{1};
    std::vector<SimDisplayChange> changes; // oldest first; never empty
    bool closed = false;                   // its patch source refuses patches
};
using SimDisplay = OrviVirtualDisplay_t;

struct OrviVirtualInstrument_t {
    OrviVirtualBus_t *bus = nullptr;
    uint32_t position = 0; // place on the bus, from 0
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string devicePath;
    bool openable = true;
    uint32_t plugGeneration = 0; // grows at every re-plug; older connections are dead

    SimIdentity identity;
    SimFirmware firmware;
    SimPeripherals peripherals;
    SimMemoryFaults memoryFaults[2]; // OrviVirtualInternalMemory, OrviVirtualExternalMemory
    SimLight light;
    // When set, the light is what this display shows at (displayX, displayY) of its screen.
    SimDisplay *display = nullptr;
    double displayX = 0.5, displayY = 0.5;

    std::deque<SimFault> faults;
    std::deque<SimScriptedReply> scriptedReplies;
    SimRandom faultRandom{0x5EED};
    SimRandom challengeRandom{0xC4A1};

    std::vector<WireReport> log;
    std::deque<SimPendingReply> replies;
    uint64_t nextOutFrame = 0; // latency model: first USB frame still free in each direction
    uint64_t nextInFrame = 0;
};
using SimInstrument = OrviVirtualInstrument_t;

// One open of an instrument by the backend; the device pointer the host holds.
struct SimConnection {
    SimInstrument *instrument;
    uint32_t plugGeneration;
    bool open;
};

struct OrviVirtualBus_t {
    // Held by every entry from outside (the C API and the backend), so one bus may be driven from
    // several threads; waits in real time release it (sim/bus_clock.h).
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<SimInstrument>> instruments;
    std::vector<std::unique_ptr<SimConnection>> connections; // kept until the bus goes
    std::vector<std::unique_ptr<SimDisplay>> displays;
    uint64_t timeUs = 0;
    bool latencyModel = false;
    bool realTime = false;
    // In real time, bus time realTimeOriginUs is the wall-clock moment realTimeOrigin.
    uint64_t realTimeOriginUs = 0;
    std::chrono::steady_clock::time_point realTimeOrigin{};
};
using SimBus = OrviVirtualBus_t;

inline uint64_t NowUs(const SimInstrument &inst)
{
    return inst.bus->timeUs;
}

// Takes the instrument off the bus as a pulled cable does: unread replies are lost, and it
// powers up locked when plugged in again.
void Unplug(SimInstrument &inst);

// Acquisition and backlight capture (0x01, 0x02, 0x04, 0x92), answered by the light and sensor
// model. `reply` is zeroed on entry; the handler fills all 64 bytes it means (status in byte 0)
// and stores in *busyMicroseconds how long the instrument measures before the reply is ready
// (the bus clock is still at the request's time when it is called). Returns false when byte 0
// is not one of its commands. The dispatcher answers these commands with kStatusLocked itself
// while the instrument is locked, so the handler sees them only on an unlocked instrument.
bool HandleLightCommand(SimInstrument &inst, const uint8_t request[kPayloadSize],
                        uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds);

// The sensitivity curves (rows R, G, B of 351 values, 380..730 nm) and the ambient factor that a
// factory-calibrated instrument carries in its external memory.
void FactorySensitivityCurves(float curves[3 * kSpectrumSamples],
                              float ambientFactor[kSpectrumSamples]);
