// The firmware's command handlers and the dispatcher that picks one by request byte 0.
#pragma once

#include <cstdint>

#include "sim/virtual_instrument.h"

// What the instrument does with one request: the reply (if any) and how long it works on it.
struct Answer {
    Payload reply{};
    bool replies = true;
    uint64_t busyUs = 0;
};

Answer Dispatch(SimInstrument &inst, const Payload &request);

// Each handler fills the reply (byte 1 already echoes the command code) and returns whether
// the instrument answers at all.
using CommandHandler = bool (*)(SimInstrument &inst, const uint8_t *request, uint8_t *reply);

bool HandleIdentityQuery(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleHardwareInformation(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleUnlockChallenge(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleUnlockResponse(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleClose(SimInstrument &inst, const uint8_t *request, uint8_t *reply);

bool HandleReadInternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleWriteInternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleReadExternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleWriteExternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply);

bool HandleSetFirstUseTime(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleLED(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleAnalogSensor(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleDiffuser(SimInstrument &inst, const uint8_t *request, uint8_t *reply);
bool HandleBootLoader(SimInstrument &inst, const uint8_t *request, uint8_t *reply);

// Firmware versions from which the instrument offers a command.
constexpr uint16_t kFirstUseCommandsFirmware = 528;
constexpr uint16_t kCapacityQueryFirmware = 538;
