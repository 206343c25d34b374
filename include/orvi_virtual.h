/**
 * @file orvi_virtual.h
 * @brief Orvi virtual instrument: a firmware model of the Orvi colorimeter for development
 * without hardware.
 *
 * It answers every command of the instrument byte for byte, keeps its own memories, light
 * sensors and clock, and can be told to misbehave.
 *
 * Typical use:
 * @code
 *     OrviVirtualBus_t *bus = OrviVirtualBusCreate();
 *     OrviVirtualInstrument_t *inst = OrviVirtualBusAddInstrument(bus, 0, 0);   // default ids
 *     OrviVirtualSetLightBlackbody(inst, 6504.0, 100.0);
 *     OrviVirtualBusInstall(bus);            // the SDK now talks to the bus
 *     OrviInitialize(); ... OrviDestroy();
 *     OrviSetHidBackend(NULL); OrviVirtualBusDestroy(bus);
 * @endcode
 *
 * Instruments belong to their bus and live until the bus is destroyed. Destroy a bus only after
 * OrviDestroy has closed every instrument object that was created on it.
 *
 * Threads: every function here, and every function of the bus's HID backend, may be called from
 * any thread at any time, also while the SDK uses the bus from other threads; each call is atomic
 * with respect to the others on the same bus. Only OrviVirtualBusDestroy() must not overlap any
 * other use of its bus.
 *
 * Every function accepts a null bus or instrument and then does nothing (or returns 0, -1 or a
 * null pointer, as its result allows). Arguments out of range are ignored, never stored.
 *
 * A new instrument answers like a factory-fresh one: hardware revision 2.0, firmware 540,
 * protocol level 5, locked, the SDK's built-in unlock key, factory calibration in its memories.
 * Commands it does not know are answered with status byte 0x02 and the command code echoed.
 * While it is locked it refuses the measurement commands (0x01, 0x02, 0x04, 0x92) with status
 * byte 0x10; identity, memory and peripheral commands work in either state.
 */
#ifndef ORVI_VIRTUAL_H
#define ORVI_VIRTUAL_H

#include "orvi.h"

/** @cond INTERNAL */
#if defined(_WIN32)
#  if defined(ORVI_BUILDING_VIRTUAL)
#    define ORVI_VIRTUAL_API __declspec(dllexport)
#  elif defined(ORVI_STATIC)
#    define ORVI_VIRTUAL_API
#  else
#    define ORVI_VIRTUAL_API __declspec(dllimport)
#  endif
#else
#  define ORVI_VIRTUAL_API __attribute__((visibility("default")))
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/**
 * @defgroup virtual_bus The bus
 * @brief Instruments in a stable order, one clock for all of them.
 * @{
 */

/** A virtual USB bus: its instruments and its clock. Opaque. */
typedef struct OrviVirtualBus_t OrviVirtualBus_t;
/** One virtual instrument, owned by its bus. Opaque. */
typedef struct OrviVirtualInstrument_t OrviVirtualInstrument_t;

/* ---------------------------------------------------------------------------------------------
 * The bus: instruments in a stable order, one clock for all of them
 * ------------------------------------------------------------------------------------------- */

/**
 * @brief A new, empty bus whose clock stands at 0.
 * @returns The bus; the caller destroys it with OrviVirtualBusDestroy().
 */
ORVI_VIRTUAL_API OrviVirtualBus_t *OrviVirtualBusCreate(void);
/**
 * @brief Destroy a bus and its instruments. Call it only after OrviDestroy() has closed every
 * instrument object created on it, and after OrviSetHidBackend() moved away from its backend.
 * @param bus The bus, or null (nothing happens).
 */
ORVI_VIRTUAL_API void OrviVirtualBusDestroy(OrviVirtualBus_t *bus);

/**
 * @brief Plug in a factory-calibrated, locked instrument. It is listed after the instruments
 * already on the bus; its device number and serial number differ from those of the instruments
 * before it.
 * @param bus The bus.
 * @param vendorId USB vendor id; 0 takes the SDK's default, 0x1209.
 * @param productId USB product id; 0 takes the SDK's default, 0x0001.
 * @returns The instrument, owned by the bus until it is destroyed; null for a null bus.
 */
ORVI_VIRTUAL_API OrviVirtualInstrument_t *
OrviVirtualBusAddInstrument(OrviVirtualBus_t *bus, uint16_t vendorId, uint16_t productId);
/**
 * @brief Number of instruments on the bus, present or not.
 * @param bus The bus.
 * @returns The count; 0 for a null bus.
 */
ORVI_VIRTUAL_API uint32_t OrviVirtualBusCount(const OrviVirtualBus_t *bus);
/**
 * @brief The instrument at a bus position.
 * @param bus The bus.
 * @param position From 0, in the order they were added.
 * @returns The instrument, or null for a null bus or a position not below the count.
 */
ORVI_VIRTUAL_API OrviVirtualInstrument_t *OrviVirtualBusInstrument(OrviVirtualBus_t *bus,
                                                                   uint32_t position);

/**
 * @brief A backend for OrviSetHidBackend() that routes reports to this bus; its sleep advances
 * the bus clock.
 *
 * The backend's open counts the present, openable instruments with the ids asked for, in bus
 * order, and reports 65-byte reports both ways. Its write takes only whole 65-byte reports with
 * report-ID byte 0; its read returns the oldest reply not yet read, or, when none is ready within
 * the time-out, lets the whole time-out pass on the bus clock and returns -2.
 * @param bus The bus; it must outlive every instrument object created through the backend.
 * @param[out] backend Filled in; unchanged for a null bus.
 */
ORVI_VIRTUAL_API void OrviVirtualBusGetBackend(OrviVirtualBus_t *bus, OrviHidBackend_t *backend);
/**
 * @brief OrviSetHidBackend() with the backend of OrviVirtualBusGetBackend(): instrument objects
 * created by later OrviInitialize() calls talk to this bus.
 * @param bus The bus.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument for a null bus (the backend in use stays).
 */
ORVI_VIRTUAL_API OrviStatus_t OrviVirtualBusInstall(OrviVirtualBus_t *bus);

/**
 * @brief The bus clock. Exchanges, measurements and the SDK's pauses advance it; nothing here
 * ever sleeps for real.
 * @param bus The bus.
 * @returns Microseconds since the bus was created; 0 for a null bus.
 */
ORVI_VIRTUAL_API uint64_t OrviVirtualBusTimeUs(const OrviVirtualBus_t *bus);

/**
 * @brief Let time pass on the bus: the virtual clock moves on at once; in real-time mode the call
 * waits that long. For waits of the caller's own, such as a display's settling time.
 * @param bus The bus; null does nothing.
 * @param microseconds How long.
 */
ORVI_VIRTUAL_API void OrviVirtualBusAdvance(OrviVirtualBus_t *bus, uint64_t microseconds);

/**
 * @brief Turn the latency model of a full-speed USB HID device on or off (off by default).
 *
 * With it on: one report each way per 1 ms frame, the reply in the frame after the request,
 * measurement replies when their measuring time has passed; a write returns at the end of the
 * frame that carried it. With it off, only measuring, read time-outs and the SDK's pauses take
 * time.
 * @param bus The bus.
 * @param enabled Non-zero turns it on.
 */
ORVI_VIRTUAL_API void OrviVirtualBusSetLatencyModel(OrviVirtualBus_t *bus, int enabled);

/**
 * @brief Turn real-time mode on or off (off by default): the bus takes in wall time what its
 * model says a command takes.
 *
 * The bus clock then follows the wall clock, and whatever moves it on (measuring, the latency
 * model's frames, read time-outs, the SDK's pauses through the backend's sleep) is waited for,
 * without holding up calls on other instruments of the bus, so work on several instruments can be
 * seen to overlap in wall time as on hardware. The clock goes on from its current value either
 * way. Meant for benchmarks and demonstrations: tests keep the virtual clock, which never sleeps.
 * @param bus The bus; null does nothing.
 * @param enabled Non-zero turns real time on, 0 back to the virtual clock.
 */
ORVI_VIRTUAL_API void OrviVirtualBusSetRealTime(OrviVirtualBus_t *bus, int enabled);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Presence on the bus
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_presence Presence on the bus
 * @brief Unopenable instruments, the boot loader's unplugging and replugging, device paths.
 * @{
 */

/**
 * @brief Make an instrument openable or not. An unopenable instrument is listed by the system but
 * cannot be opened, so it is not counted by enumeration.
 * @param inst The instrument.
 * @param openable Non-zero: openable (the default).
 */
ORVI_VIRTUAL_API void OrviVirtualSetOpenable(OrviVirtualInstrument_t *inst, int openable);
/**
 * @brief Plug the instrument in again after the boot loader or OrviVirtualUnplug() took it off
 * the bus (or while it is on the bus, as a quick unplug and replug). It comes back locked, and
 * devices opened before are dead (write and read fail) until opened again. Entering the boot
 * loader (command 0xEE with confirmation bytes AD 10 07 B0) is never answered; a wrong
 * confirmation is ignored.
 * @param inst The instrument.
 */
ORVI_VIRTUAL_API void OrviVirtualReplug(OrviVirtualInstrument_t *inst);
/**
 * @brief Unplug the instrument, as a pulled cable does. It leaves the bus, its unread replies are
 * lost, and devices opened on it are dead (write and read fail); OrviVirtualReplug() plugs it in
 * again, locked. Nothing else of it changes.
 * @param inst The instrument; null does nothing.
 */
ORVI_VIRTUAL_API void OrviVirtualUnplug(OrviVirtualInstrument_t *inst);
/**
 * @brief Whether the instrument is on the bus.
 * @param inst The instrument.
 * @returns 1 while it is on the bus, 0 after it entered its boot loader or was unplugged (and for
 *          null).
 */
ORVI_VIRTUAL_API int OrviVirtualIsPresent(const OrviVirtualInstrument_t *inst);
/**
 * @brief Set the device path the backend reports for this instrument.
 * @param inst The instrument.
 * @param path Any length (the backend's open cuts it to its buffer); copied. Default
 *        "virtual-hid/vvvv:pppp/n": the ids in hexadecimal and the bus position. Null: empty.
 */
ORVI_VIRTUAL_API void OrviVirtualSetDevicePath(OrviVirtualInstrument_t *inst, const char *path);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Identity and lock
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_identity Identity and lock
 * @brief What the instrument reports about itself, and its unlock key.
 * @{
 */

/**
 * @brief Set the version text of identity sub-code 0x00.
 * @param inst The instrument.
 * @param text Copied; up to 62 characters reach the host. Null: empty.
 */
ORVI_VIRTUAL_API void OrviVirtualSetVersionString(OrviVirtualInstrument_t *inst, const char *text);
/**
 * @brief Set the protocol level of identity sub-code 0x01 (default 5; below 5 a full open is
 * refused).
 * @param inst The instrument.
 * @param level The level.
 */
ORVI_VIRTUAL_API void OrviVirtualSetProtocolLevel(OrviVirtualInstrument_t *inst, uint16_t level);
/**
 * @brief Set the text of identity sub-code 0x10, 0x12 or 0x13.
 * @param inst The instrument.
 * @param subCode 0x10, 0x12 or 0x13; other sub-codes are ignored.
 * @param text Copied; up to 61 characters reach the host. Null: empty.
 */
ORVI_VIRTUAL_API void OrviVirtualSetIdentityText(OrviVirtualInstrument_t *inst, uint8_t subCode,
                                                 const char *text);
/**
 * @brief Set reply bytes 3 and 4 of identity sub-code 0x11.
 * @param inst The instrument.
 * @param first Reply byte 3.
 * @param second Reply byte 4.
 */
ORVI_VIRTUAL_API void OrviVirtualSetIdentityBytes11(OrviVirtualInstrument_t *inst, uint8_t first,
                                                    uint8_t second);
/**
 * @brief Set the hardware revision, reported by command 0x10 as major << 4 | minor (default 2.0).
 * @param inst The instrument.
 * @param major Kept to 0..15.
 * @param minor Kept to 0..15.
 */
ORVI_VIRTUAL_API void OrviVirtualSetHardwareRevision(OrviVirtualInstrument_t *inst, uint8_t major,
                                                     uint8_t minor);
/**
 * @brief Set the firmware version of identity sub-code 0x31 (default 540). It also decides which
 * commands the firmware has: the first-use time commands (0x0F, 0x00 0x36) from 528, the
 * direct-connect capacity query (0x00 0x39) from 538.
 * @param inst The instrument.
 * @param version The version.
 */
ORVI_VIRTUAL_API void OrviVirtualSetFirmwareVersion(OrviVirtualInstrument_t *inst,
                                                    uint16_t version);
/**
 * @brief Make the instrument answer the hardware-information command (0x10) with status byte
 * 0x80.
 * @param inst The instrument.
 * @param refused Non-zero refuses; 0 answers (the default).
 */
ORVI_VIRTUAL_API void OrviVirtualSetHardwareInfoRefused(OrviVirtualInstrument_t *inst, int refused);
/**
 * @brief Set the key the instrument checks unlock responses against (default: the SDK's built-in
 * key). Every challenge (0x99) is new, and only the next response (0x9A) can answer it: accepted,
 * the reply's byte 2 is 0x77 and the instrument unlocks; otherwise byte 2 is 0 and the lock stays
 * as it was. The close command (0x9B) locks it again.
 * @param inst The instrument.
 * @param key 8 bytes, copied.
 */
ORVI_VIRTUAL_API void OrviVirtualSetUnlockKey(OrviVirtualInstrument_t *inst, const uint8_t key[8]);
/**
 * @brief Whether the instrument is locked.
 * @param inst The instrument.
 * @returns 1 locked (and for null), 0 unlocked.
 */
ORVI_VIRTUAL_API int OrviVirtualIsLocked(const OrviVirtualInstrument_t *inst);
/**
 * @brief Lock or unlock the instrument directly.
 * @param inst The instrument.
 * @param locked Non-zero locks.
 */
ORVI_VIRTUAL_API void OrviVirtualSetLocked(OrviVirtualInstrument_t *inst, int locked);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Memories (read and written directly, without the wire)
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_memory Memories
 * @brief The instrument's internal (256 bytes) and external (8192 bytes) memory, read and written
 * directly, without the wire; memory faults.
 * @{
 */

/** The two memories. */
enum {
    OrviVirtualInternalMemory = 0, /**< The 256-byte internal memory. */
    OrviVirtualExternalMemory = 1  /**< The 8192-byte external memory. */
};

/**
 * @brief Read bytes of a memory. Aliased addresses read their one cell.
 * @param inst The instrument.
 * @param memory #OrviVirtualInternalMemory or #OrviVirtualExternalMemory.
 * @param address First address.
 * @param length Number of bytes.
 * @param[out] out Receives the bytes; unchanged on failure.
 * @returns 0, or -1 when the range leaves the memory (or for null arguments).
 */
ORVI_VIRTUAL_API int OrviVirtualReadMemory(const OrviVirtualInstrument_t *inst, int memory,
                                           uint16_t address, uint16_t length, uint8_t *out);
/**
 * @brief Write bytes of a memory. These writes take even in ranges whose wire writes are
 * ignored; aliased addresses write their one cell.
 * @param inst The instrument.
 * @param memory #OrviVirtualInternalMemory or #OrviVirtualExternalMemory.
 * @param address First address.
 * @param length Number of bytes.
 * @param data The bytes.
 * @returns 0, or -1 when the range leaves the memory (nothing written; also for null arguments).
 */
ORVI_VIRTUAL_API int OrviVirtualWriteMemory(OrviVirtualInstrument_t *inst, int memory,
                                            uint16_t address, uint16_t length, const uint8_t *data);
/**
 * @brief Put both memories back to the factory calibration, and clear the first-use time kept by
 * the instrument itself.
 * @param inst The instrument.
 */
ORVI_VIRTUAL_API void OrviVirtualLoadFactoryImage(OrviVirtualInstrument_t *inst);
/**
 * @brief Erase both memories (every byte 0xFF), and clear the first-use time kept by the
 * instrument itself.
 * @param inst The instrument.
 */
ORVI_VIRTUAL_API void OrviVirtualEraseMemories(OrviVirtualInstrument_t *inst);
/**
 * @brief Replace the three stored sensitivity curves and update the stored checksum to match.
 * @param inst The instrument.
 * @param curves 3 x 351 floats, rows R, G, B, element k at 380 + k nm.
 */
ORVI_VIRTUAL_API void OrviVirtualSetSensitivities(OrviVirtualInstrument_t *inst,
                                                  const float curves[1053]);
/**
 * @brief Memory write commands on [first, last] are acknowledged, but the bytes there do not
 * change. Accesses past the end of a memory, or longer than one report carries, answer status
 * 0xCD and change nothing.
 * @param inst The instrument.
 * @param memory #OrviVirtualInternalMemory or #OrviVirtualExternalMemory.
 * @param first First address of the range.
 * @param last Last address of the range (inclusive).
 */
ORVI_VIRTUAL_API void OrviVirtualIgnoreWrites(OrviVirtualInstrument_t *inst, int memory,
                                              uint16_t first, uint16_t last);
/**
 * @brief Make addresses a and b one cell (a's), on the wire and in OrviVirtualReadMemory().
 * @param inst The instrument.
 * @param memory #OrviVirtualInternalMemory or #OrviVirtualExternalMemory.
 * @param a The address whose cell both use.
 * @param b The address that becomes an alias of a.
 */
ORVI_VIRTUAL_API void OrviVirtualAliasAddresses(OrviVirtualInstrument_t *inst, int memory,
                                                uint16_t a, uint16_t b);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Faults on demand and scripted replies
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_faults Faults on demand and scripted replies
 * @brief Time-outs, failed writes, status bytes, wrong echoes and random replies on chosen
 * requests; replies of the caller's own.
 * @{
 */

/** What the instrument does with a faulted request. */
typedef enum OrviVirtualFault_t {
    OrviVirtualFaultTimeout =
        1, /**< Logged and acted on (a memory write takes), but never answered. */
    OrviVirtualFaultWriteFail = 2, /**< The backend's write returns -1; not logged, not acted on. */
    OrviVirtualFaultStatus =
        3, /**< Logged, refused: nothing changes, and the normal reply carries the status byte in byte 0. */
    OrviVirtualFaultWrongEcho =
        4, /**< Logged and acted on; reply byte 1 (and for memory commands the echoed address and length bytes 2 and 3) do not match the request. */
    OrviVirtualFaultRandom =
        5, /**< Logged and acted on; the reply is 64 bytes from a generator with a fixed seed per bus position, so a run repeats exactly. */
    OrviVirtualFaultShortRead =
        6, /**< Logged and answered normally, except that a reply to an external memory read (0x12) reports and carries only the first half of the bytes asked for. */
    OrviVirtualFaultReadFail =
        7, /**< Logged and acted on; the backend's next read returns -1 (as an interrupted read does) and leaves the reply queued, so it arrives late, at the read after. */
    OrviVirtualFaultUnplug =
        8 /**< Logged, not acted on; the instrument leaves the bus before it answers, as OrviVirtualUnplug() does. */
} OrviVirtualFault_t;

/**
 * @brief Apply a fault to requests of one command.
 *
 * Faults queue in the order they are added: each request goes to the oldest fault that matches
 * it, so a later fault for the same command starts when the earlier one is used up, while faults
 * for other commands run alongside.
 * @param inst The instrument.
 * @param command Request byte 0 to match, or -1 for any request.
 * @param fault What to do with a matching request.
 * @param statusByte The status byte of #OrviVirtualFaultStatus; unused by the others.
 * @param skip Matching requests to let pass normally first.
 * @param count Matching requests to fault; 0 adds nothing.
 */
ORVI_VIRTUAL_API void OrviVirtualInjectFault(OrviVirtualInstrument_t *inst, int command,
                                             OrviVirtualFault_t fault, uint8_t statusByte,
                                             uint32_t skip, uint32_t count);
/**
 * @brief Remove the queued faults, the scripted replies and the memory faults.
 * @param inst The instrument.
 */
ORVI_VIRTUAL_API void OrviVirtualClearFaults(OrviVirtualInstrument_t *inst);
/**
 * @brief Answer the next request of a command with exactly these bytes instead of the model's
 * reply; the instrument still acts on the request. Scripted replies queue in order; a request
 * that a fault takes leaves them queued.
 * @param inst The instrument.
 * @param command Request byte 0 to match, or -1 for any request.
 * @param reply 64 bytes, copied.
 */
ORVI_VIRTUAL_API void OrviVirtualQueueReply(OrviVirtualInstrument_t *inst, int command,
                                            const uint8_t reply[64]);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Request log: every request report written to the instrument, report-ID byte first
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_log Request log
 * @brief Every request report written to the instrument, report-ID byte first. The log grows
 * until it is cleared; a failed write (#OrviVirtualFaultWriteFail, or a report the backend
 * refuses) is not in it.
 * @{
 */

/**
 * @brief Number of requests logged.
 * @param inst The instrument.
 * @returns The count; 0 for null.
 */
ORVI_VIRTUAL_API uint32_t OrviVirtualLogCount(const OrviVirtualInstrument_t *inst);
/**
 * @brief Copy one logged request.
 * @param inst The instrument.
 * @param index From 0, oldest first.
 * @param[out] report 65 bytes, report-ID byte first; unchanged on failure.
 * @returns 0, or -1 when index is not below the count.
 */
ORVI_VIRTUAL_API int OrviVirtualLogEntry(const OrviVirtualInstrument_t *inst, uint32_t index,
                                         uint8_t report[65]);
/**
 * @brief Empty the log.
 * @param inst The instrument.
 */
ORVI_VIRTUAL_API void OrviVirtualClearLog(OrviVirtualInstrument_t *inst);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Light in front of the sensors (spectral radiance, W/(sr m^2 nm), 380..730 nm at 1 nm)
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_light Light in front of the sensors
 * @brief The spectral radiance the sensors see (W/(sr·m²·nm), 380..730 nm at 1 nm), noise and
 * backlight flicker. Values that are negative or not numbers count as 0.
 *
 * Each sensor's pulse frequency is its dark frequency plus the light weighted by its stored
 * sensitivity (the light's part following its flicker), and saturates at 1 MHz, the sensors' full
 * scale, however bright the light.
 * @{
 */

/**
 * @brief Set the light to a spectrum of the caller's.
 * @param inst The instrument.
 * @param radiance 351 values, element k at 380 + k nm, copied; null: darkness.
 */
ORVI_VIRTUAL_API void OrviVirtualSetLightSpectrum(OrviVirtualInstrument_t *inst,
                                                  const double radiance[351]);
/**
 * @brief Set the light to a Planckian radiator scaled to a luminance.
 * @param inst The instrument.
 * @param kelvin Colour temperature in kelvin.
 * @param luminance cd/m².
 */
ORVI_VIRTUAL_API void OrviVirtualSetLightBlackbody(OrviVirtualInstrument_t *inst, double kelvin,
                                                   double luminance);
/**
 * @brief Set the light to CIE illuminant D65 (its 5 nm table interpolated linearly) scaled to a
 * luminance.
 * @param inst The instrument.
 * @param luminance cd/m².
 */
ORVI_VIRTUAL_API void OrviVirtualSetLightD65(OrviVirtualInstrument_t *inst, double luminance);
/**
 * @brief Set the light to the bus's model display, its primaries driven linearly.
 * @param inst The instrument.
 * @param red Drive of primary 0, 0..1.
 * @param green Drive of primary 1, 0..1.
 * @param blue Drive of primary 2, 0..1.
 * @param luminance cd/m² of full white (1, 1, 1).
 */
ORVI_VIRTUAL_API void OrviVirtualSetLightDisplay(OrviVirtualInstrument_t *inst, double red,
                                                 double green, double blue, double luminance);
/**
 * @brief The model display's primary spectrum at full drive, for a white of the luminance given
 * (the spectra of display-data files for tests).
 * @param primary 0 red, 1 green, 2 blue.
 * @param luminance cd/m² of full white.
 * @param[out] radiance 351 values; nothing is written for null.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplayPrimary(int primary, double luminance,
                                                double radiance[351]);
/**
 * @brief Darkness in front of the sensors.
 * @param inst The instrument.
 */
ORVI_VIRTUAL_API void OrviVirtualSetDark(OrviVirtualInstrument_t *inst);
/**
 * @brief Set the relative noise of each pulse frequency and the seed of its generator.
 * @param inst The instrument.
 * @param relative Standard deviation as a fraction; 0 (or a value not above 0) turns it off; the
 *        default is a small seeded noise.
 * @param seed Seed of the noise generator, so runs repeat exactly.
 */
ORVI_VIRTUAL_API void OrviVirtualSetNoise(OrviVirtualInstrument_t *inst, double relative,
                                          uint32_t seed);

/** Waveforms of OrviVirtualSetFlicker(). */
enum {
    OrviVirtualSteady = 0, /**< No flicker. */
    OrviVirtualSquare = 1, /**< Pulse-width modulation. */
    OrviVirtualSine = 2    /**< Sinusoidal modulation. */
};
/**
 * @brief Set the backlight flicker of the light. The capture command samples it (see
 * OrviVirtualSetCaptureModel()), and the sensors' pulse trains follow it: the light's share of
 * each channel's frequency rises and falls with the waveform while the dark signal stays. A
 * frequency or period acquisition whose window is not a whole number of flicker periods therefore
 * counts more or less light depending on the phase at which it opens, as a real instrument does;
 * the all-in-one acquisition with backlight synchronisation stretches its window to whole periods
 * of the frequency the host sends, so the flicker averages out.
 *
 * The sine swings the light by ±depth around its mean; the square wave is at its on level for
 * dutyCycle of each period and at (1 - depth) of that level for the rest, with the mean kept (a
 * duty cycle of 0 or 1 is steady light). The waveform runs on the bus clock from time 0.
 * @param inst The instrument.
 * @param waveform #OrviVirtualSteady, #OrviVirtualSquare or #OrviVirtualSine; other values:
 *        steady.
 * @param frequencyHz Flicker frequency in Hz; not above 0: none.
 * @param depth 0..1, the modulation relative to the mean level (clamped).
 * @param dutyCycle 0..1, for the square wave (clamped).
 */
ORVI_VIRTUAL_API void OrviVirtualSetFlicker(OrviVirtualInstrument_t *inst, int waveform,
                                            double frequencyHz, double depth, double dutyCycle);

/** Sample models of OrviVirtualSetCaptureModel(). */
enum {
    OrviVirtualCaptureInstantaneous = 0, /**< A sample is the light at the start of its interval. */
    OrviVirtualCaptureIntegrated = 1     /**< A sample is the light counted over its interval. */
};
/**
 * @brief Set what one sample of the capture command is, and its gain.
 *
 * A sample is gain × luminance (cd/m²) × the flicker level, rounded to the nearest count and held
 * to 0..255. With #OrviVirtualCaptureInstantaneous (the default) the level is taken at the start
 * of the sample's interval; with #OrviVirtualCaptureIntegrated it is the mean over the interval,
 * as a light-to-frequency sensor counting pulses for the interval would see it, so a flicker
 * whose period divides the interval disappears from the samples. The intervals start half a
 * microsecond into the bus clock's microsecond: the waveform runs on the same clock, and a sample
 * that fell exactly on one of its edges would be decided by rounding alone. The default gain of 0.5 counts
 * per cd/m² keeps a 100 cd/m² display fully modulated at a 20 % duty cycle (peak 500 cd/m²)
 * inside the 8-bit range; steady light clips from 510 cd/m² on. When noise is on, each sample
 * gets a seeded noise of 0.5 counts standard deviation.
 * @param inst The instrument.
 * @param model #OrviVirtualCaptureInstantaneous or #OrviVirtualCaptureIntegrated; other values:
 *        instantaneous.
 * @param countsPerCandela Mean sample level per cd/m²; not above 0 or not a number: 0.5.
 */
ORVI_VIRTUAL_API void OrviVirtualSetCaptureModel(OrviVirtualInstrument_t *inst, int model,
                                                 double countsPerCandela);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * The virtual display: a screen the instruments are hung in front of
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_display The virtual display
 * @brief A spectral model of an LCD-like screen that instruments are hung in front of, with its
 * exact colours available as ground truth.
 *
 * The screen's light at a position for device values R, G, B (each 0..1) is
 *
 *     U(x, y) * [ Lb * sum_c g_c P_c  +  (Lw - Lb) * sum_c g_c l'_c P_c ]
 *
 * where P_c is primary c at full drive, the three scaled together to a white of 1 cd/m² at the
 * white point; Lw and Lb the white and black luminance; l_c the channel's tone response of its
 * device value; l'_c = l_c * (1 - k * (sum of the other two l) / 2) / (1 - k) with k the
 * channel interaction (white keeps its luminance and comes out a little darker than the sum of
 * its primaries, as on a real panel); g_c the colour shift across the screen (g_red = 1 + s (x - 0.5), g_green = 1,
 * g_blue = 1 - s (x - 0.5)); and U = 1 - f r² the luminance falloff, r the distance from the
 * centre with r = 1 in the corners. Positions run 0..1 from the left and from the top; the centre
 * is 0.5, 0.5.
 *
 * A new colour reaches the screen along 3u² - 2u³ of u = (time since the change) / response
 * time, from the light shown at the moment of the change: a reading that starts a response time
 * or more after the last change sees the new colour exactly; one that starts earlier sees the
 * light averaged over its window, part old, part new. The instrument's backlight flicker
 * (OrviVirtualSetFlicker()) modulates the display's light as it does any light, and the
 * instrument's noise applies to its sensors as always; the display's own noise varies its light
 * from one reading to the next.
 *
 * A new display: the model primaries of OrviVirtualDisplayPrimary() balanced to D65
 * (x, y = 0.3127, 0.3290), white 120 cd/m², black 0.12 cd/m², the sRGB tone response on every
 * channel, interaction 0.01, response time 20 ms, luminance falloff 0.15, colour shift 0.04, no
 * noise, showing black since bus time 0.
 * @{
 */

/** A virtual display, owned by its bus. Opaque. */
typedef struct OrviVirtualDisplay_t OrviVirtualDisplay_t;

/** Tone responses of OrviVirtualDisplaySetToneResponse(). */
enum {
    OrviVirtualTonePower = 0, /**< l = V^gamma. */
    OrviVirtualToneSrgb = 1,  /**< The sRGB curve (IEC 61966-2-1); gamma is not used. */
    OrviVirtualToneBt1886 = 2 /**< ITU-R BT.1886 with the display's own white and black:
                                    Lb + (Lw - Lb) l = a (max(V + b, 0))^gamma. */
};

/** What the display shows the colour on; the rest of the screen is black. */
enum {
    OrviVirtualAreaFull = 0,   /**< The whole screen. */
    OrviVirtualAreaWindow = 1, /**< A centred window of the screen's shape and a stated area. */
    OrviVirtualAreaCell = 2    /**< One cell of a grid of columns x rows. */
};

/**
 * @brief Add a display, with the defaults above, to the bus.
 * @param bus The bus.
 * @returns The display, owned by the bus until it is destroyed; null for a null bus.
 */
ORVI_VIRTUAL_API OrviVirtualDisplay_t *OrviVirtualBusAddDisplay(OrviVirtualBus_t *bus);
/**
 * @brief Hang the instrument in front of a display: from now on its light is what the display
 * shows at that position. Setting any light (OrviVirtualSetLightSpectrum() and the others,
 * OrviVirtualSetDark()) takes it off the display again, as does a null display.
 * @param inst The instrument.
 * @param display A display of the same bus, or null; a display of another bus is ignored.
 * @param x Position from the left edge, 0..1 (clamped).
 * @param y Position from the top edge, 0..1 (clamped).
 */
ORVI_VIRTUAL_API void OrviVirtualPlaceOnDisplay(OrviVirtualInstrument_t *inst,
                                                OrviVirtualDisplay_t *display, double x, double y);
/**
 * @brief Set the primaries' spectral shapes; they are scaled to the white point.
 * @param display The display.
 * @param spectra 3 x 351 values, rows red, green, blue, element k at 380 + k nm, copied
 *        (negative and non-finite values count as 0); null: the model primaries.
 * @returns 0, or -1 (nothing changes) when no positive mix of them gives the white point.
 */
ORVI_VIRTUAL_API int OrviVirtualDisplaySetPrimaries(OrviVirtualDisplay_t *display,
                                                    const double spectra[1053]);
/**
 * @brief Set the white point, the chromaticity of RGB 1, 1, 1 in the centre of the screen.
 * @param display The display.
 * @param x CIE 1931 x.
 * @param y CIE 1931 y.
 * @returns 0, or -1 (nothing changes) when the primaries cannot mix it or x, y is not a
 *          chromaticity.
 */
ORVI_VIRTUAL_API int OrviVirtualDisplaySetWhitePoint(OrviVirtualDisplay_t *display, double x,
                                                     double y);
/**
 * @brief Set the luminance of white (RGB 1, 1, 1) and black (RGB 0, 0, 0) in the centre.
 * @param display The display.
 * @param white cd/m², above 0.
 * @param black cd/m², from 0 to below white; a pair out of range is ignored.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetLuminance(OrviVirtualDisplay_t *display, double white,
                                                     double black);
/**
 * @brief Set the tone response of one channel or of all three.
 * @param display The display.
 * @param channel 0 red, 1 green, 2 blue, or -1 for all.
 * @param curve #OrviVirtualTonePower, #OrviVirtualToneSrgb or #OrviVirtualToneBt1886.
 * @param gamma The exponent of the power law and of BT.1886, 0.1..10.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetToneResponse(OrviVirtualDisplay_t *display, int channel,
                                                        int curve, double gamma);
/**
 * @brief Set the channel interaction k (see the model above).
 * @param display The display.
 * @param interaction 0..0.5.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetInteraction(OrviVirtualDisplay_t *display,
                                                       double interaction);
/**
 * @brief Set the time a new colour takes to reach the screen.
 * @param display The display.
 * @param milliseconds 0 (at once) or more; applies to changes from now on.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetResponseTime(OrviVirtualDisplay_t *display,
                                                        double milliseconds);
/**
 * @brief Set the non-uniformity across the screen (see the model above).
 * @param display The display.
 * @param luminanceFalloff f, 0..1: the fraction of the centre's luminance lost in the corners.
 * @param colourShift s, -1..1: how much the red gain rises and the blue gain falls from the left
 *        edge to the right edge.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetUniformity(OrviVirtualDisplay_t *display,
                                                      double luminanceFalloff, double colourShift);
/**
 * @brief Set the display's own noise: each reading sees its light times 1 + e, e normal with
 * this standard deviation.
 * @param display The display.
 * @param relative The standard deviation, 0 (off) to 0.5.
 * @param seed Seed of its generator, so runs repeat exactly.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetNoise(OrviVirtualDisplay_t *display, double relative,
                                                 uint32_t seed);
/**
 * @brief Show a colour from now on (bus time) and start the move towards it.
 * @param display The display.
 * @param red Device value 0..1 (clamped).
 * @param green Device value 0..1 (clamped).
 * @param blue Device value 0..1 (clamped).
 * @param area #OrviVirtualAreaFull, #OrviVirtualAreaWindow or #OrviVirtualAreaCell; other values:
 *        the whole screen.
 * @param windowPercent #OrviVirtualAreaWindow: the window's area in percent of the screen's
 *        (0..100, clamped), centred, of the screen's shape.
 * @param columns #OrviVirtualAreaCell: the grid's columns (at least 1).
 * @param rows #OrviVirtualAreaCell: the grid's rows (at least 1).
 * @param column #OrviVirtualAreaCell: the cell's column, from 0 at the left.
 * @param row #OrviVirtualAreaCell: the cell's row, from 0 at the top.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplayShow(OrviVirtualDisplay_t *display, double red,
                                             double green, double blue, int area,
                                             double windowPercent, uint32_t columns, uint32_t rows,
                                             uint32_t column, uint32_t row);
/**
 * @brief The display's exact, settled light for a colour shown at a position, as CIE 1931 XYZ
 * in cd/m² through the built-in observer (380..730 nm at 1 nm): ground truth for tests. Neither
 * noise nor flicker nor the response time enter.
 * @param display The display.
 * @param red Device value 0..1 (clamped).
 * @param green Device value 0..1 (clamped).
 * @param blue Device value 0..1 (clamped).
 * @param x Position from the left edge, 0..1 (clamped).
 * @param y Position from the top edge, 0..1 (clamped).
 * @param[out] xyz X, Y, Z.
 * @returns 0, or -1 for a null display or xyz.
 */
ORVI_VIRTUAL_API int OrviVirtualDisplayTrueXYZ(const OrviVirtualDisplay_t *display, double red,
                                               double green, double blue, double x, double y,
                                               double xyz[3]);

/** A patch source of liborvi-colour (orvi_colour.h). */
struct OrvcPatchSource_t;

/**
 * @brief Fill in a patch source (orvi_colour.h) that shows each patch on this display at once
 * (OrviVirtualDisplayShow() with the patch's RGB and area) and answers 0, or -300
 * (OrvcErrPatchSource) with a sentence while the display is closed. Pair it with
 * OrviVirtualBusWait() as the patch loop's wait, so settling passes on the bus clock. It keeps
 * nothing to release; it is valid while the bus lives.
 * @param display The display.
 * @param[out] source Filled in; unchanged for a null display.
 * @returns 0, or -1 for a null display or source.
 */
ORVI_VIRTUAL_API int OrviVirtualDisplayPatchSource(OrviVirtualDisplay_t *display,
                                                   struct OrvcPatchSource_t *source);
/**
 * @brief Close the display's patch window, or open it again (open by default): while closed its
 * patch source refuses every patch, as a window the user closed. What the screen shows stays.
 * @param display The display.
 * @param closed Non-zero closes.
 */
ORVI_VIRTUAL_API void OrviVirtualDisplaySetClosed(OrviVirtualDisplay_t *display, int closed);
/**
 * @brief OrviVirtualBusAdvance() in milliseconds, in the form of the patch loop's wait function:
 * pass the bus as its context.
 * @param bus An OrviVirtualBus_t; null does nothing.
 * @param milliseconds How long.
 */
ORVI_VIRTUAL_API void OrviVirtualBusWait(void *bus, uint32_t milliseconds);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Peripherals
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup virtual_peripherals Peripherals
 * @brief Diffuser, LED, analog sensor, direct-connect capacity and first-use time.
 * @{
 */

/**
 * @brief Set the diffuser position byte of command 0x94 (default 0).
 * @param inst The instrument.
 * @param position The byte.
 */
ORVI_VIRTUAL_API void OrviVirtualSetDiffuserPosition(OrviVirtualInstrument_t *inst,
                                                     uint8_t position);
/**
 * @brief Put the diffuser over the sensors (ambient measurement) or take it away (default).
 *
 * With the diffuser in place the light is a uniform source of the set radiance L filling the
 * half-space in front of the instrument, so the irradiance on the diffuser is E = pi L (a light
 * of 100 cd/m² gives 314.16 lx), and each sensor sees E through the diffuser as the ambient
 * factor stored in its external memory says: pulse frequency = dark + sum over k of
 * sensitivity[k] * ambientFactor[k] * E[k]. That is how the factory calibration defines the
 * ambient factor (response to irradiance over response to radiance), so the library's ambient
 * matrix turns these frequencies into X, Y, Z with Y the illuminance in lux. The position byte
 * of command 0x94 does not change with it.
 * @param inst The instrument; nothing happens when it is null.
 * @param inPlace Nonzero: the diffuser is over the sensors; 0: the open aperture.
 */
ORVI_VIRTUAL_API void OrviVirtualSetDiffuserInPlace(OrviVirtualInstrument_t *inst, int inPlace);
/**
 * @brief The last LED command the instrument received.
 * @param inst The instrument.
 * @param[out] led Mode code, first time, second time, count (all 0 before the first).
 */
ORVI_VIRTUAL_API void OrviVirtualGetLED(const OrviVirtualInstrument_t *inst, uint8_t led[4]);
/**
 * @brief Set the analog buffer.
 * @param inst The instrument.
 * @param values count values, copied; at most 93 are kept, the rest read 0.
 * @param count What the size query reports, also above 93.
 */
ORVI_VIRTUAL_API void OrviVirtualSetAnalogBuffer(OrviVirtualInstrument_t *inst,
                                                 const uint16_t *values, uint8_t count);
/**
 * @brief Set the value of the single analog reading (default 801).
 * @param inst The instrument.
 * @param value The reading.
 */
ORVI_VIRTUAL_API void OrviVirtualSetAnalogSingle(OrviVirtualInstrument_t *inst, uint16_t value);
/**
 * @brief Set the highest direct-connect slot index answered by command 0x00 0x39 (default 20).
 * @param inst The instrument.
 * @param highestIndex The index; the SDK reports one more as the maximum count.
 */
ORVI_VIRTUAL_API void OrviVirtualSetDirectConnectHighestIndex(OrviVirtualInstrument_t *inst,
                                                              uint8_t highestIndex);
/**
 * @brief The first-use time kept by the instrument itself. Command 0x0F sets it once; while it
 * is set, 0x0F answers status byte 0x01.
 * @param inst The instrument.
 * @returns The time; all ones when not set (and for null).
 */
ORVI_VIRTUAL_API uint64_t OrviVirtualGetFirstUseTime(const OrviVirtualInstrument_t *inst);

/** @} */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVI_VIRTUAL_H */
