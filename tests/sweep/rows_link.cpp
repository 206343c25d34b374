// The raw channel, open, close, identity and the registry's end.
#include <cstring>

#include "support/wire_names.h"
#include "sweep/sweep_table.h"

namespace sweep {

std::vector<Step> FullOpenSteps()
{
    return Join({
        Repeat(6, PassedOver(OrviErrCommandFailed)), // quick open from the closed state
        {Ends(false)},                               // hardware information
        Repeat(3, Ends(false)),                      // firmware version, version text, protocol
        {Ends(true)},                                // unlock challenge, echo checked
        Repeat(2, Ends(false)),                      // unlock response, lock status
        Repeat(8, Ends(true)),                       // internal record, 32-byte chunks
        Repeat(103, Ends(true)),                     // external record, 59-byte chunks
    });
}

namespace {

using orvi_test::kHardwareInformation;

// Request 0x10 with the reply in the area; a reply is copied even when its status byte is set.
int32_t RawHardwareInformation(void *handle, uint8_t *area, bool untranslated)
{
    uint8_t request[65] = {kHardwareInformation};
    return untranslated ? OrviFuncSendGetData(handle, request, 64, area, 65, 1000)
                        : OrviFuncDoCommand(handle, request, 64, area, 65);
}

Untouched ReplyOnLinkFailure()
{
    return [](Fault fault, size_t) {
        const bool replied = fault == Fault::kStatus || fault == Fault::kWrongEcho;
        return Span{0, replied ? 0u : 65u};
    };
}

} // namespace

std::vector<Row> LinkRows()
{
    std::vector<Row> rows;
    rows.push_back({
        .name = "OrviFuncDoCommand",
        .call = [](void *h, uint8_t *area) { return RawHardwareInformation(h, area, false); },
        .steps = {Ends(false)},
        .untouched = ReplyOnLinkFailure(),
    });
    rows.push_back({
        .name = "OrviFuncSendGetData",
        .call = [](void *h, uint8_t *area) { return RawHardwareInformation(h, area, true); },
        .steps = {Results(OrviErrLinkTimeout, OrviErrFailure, OrviSuccess, OrviSuccess)},
        .untouched = ReplyOnLinkFailure(),
    });
    rows.push_back({
        .name = "OrviFuncSendData",
        .call =
            [](void *h, uint8_t *) {
                uint8_t request[65] = {kHardwareInformation};
                return OrviFuncSendData(h, request, 64);
            },
        // Nothing is read: a request that is never answered is no failure here.
        .steps = {Results(OrviSuccess, OrviErrFailure, OrviSuccess, OrviSuccess)},
        // After a status byte or a wrong echo the reply waits unread for the next exchange.
        .probe = {OrviSuccess, OrviErrCommandFailed, std::nullopt, std::nullopt},
    });
    for (const char *name : {"OrviDeviceQuickOpen", "OrviFuncOpenCalibratorRaw"}) {
        const bool raw = std::strcmp(name, "OrviFuncOpenCalibratorRaw") == 0;
        rows.push_back({
            .name = name,
            .start = Start::kClosed,
            .call =
                [raw](void *h, uint8_t *) {
                    return raw ? OrviFuncOpenCalibratorRaw(h, nullptr, nullptr)
                               : OrviDeviceQuickOpen(h);
                },
            .steps = Repeat(6, Ends(false)),
        });
    }
    rows.push_back({
        .name = "OrviDeviceOpen",
        .start = Start::kClosed,
        .call = [](void *h, uint8_t *) { return OrviDeviceOpen(h); },
        .steps = FullOpenSteps(),
    });
    rows.push_back({
        .name = "OrviFCTOpen",
        .start = Start::kClosed,
        .call = [](void *h, uint8_t *) { return OrviFCTOpen(h); },
        .steps = FullOpenSteps(),
    });
    rows.push_back({
        .name = "OrviDeviceClose",
        .call = [](void *h, uint8_t *) { return OrviDeviceClose(h); },
        .steps = {PassedOver(OrviSuccess)},
    });
    rows.push_back({
        .name = "OrviDestroy",
        .call = [](void *, uint8_t *) { return OrviDestroy(); },
        .steps = {PassedOver(OrviSuccess)},
        .endsRegistry = true,
    });
    rows.push_back({
        .name = "OrviGetDeviceInfo",
        .call =
            [](void *h, uint8_t *area) {
                return OrviGetDeviceInfo(h, reinterpret_cast<OrviDeviceInfo_t *>(area));
            },
        .steps = Repeat(5, Ends(false)),
        // Each query fills one field; the fields behind a failure stay as they were.
        .untouched = FromPiece({offsetof(OrviDeviceInfo_t, identityText10),
                                offsetof(OrviDeviceInfo_t, identityBytes11),
                                offsetof(OrviDeviceInfo_t, identityText12),
                                offsetof(OrviDeviceInfo_t, identityText13),
                                offsetof(OrviDeviceInfo_t, lockFlag)},
                               sizeof(OrviDeviceInfo_t)),
    });
    rows.push_back({
        .name = "OrviFuncGetVersionString",
        .call =
            [](void *h, uint8_t *area) {
                return OrviFuncGetVersionString(h, reinterpret_cast<char *>(area));
            },
        .steps = {Ends(false)},
        .untouched = Whole(63),
    });
    rows.push_back({
        .name = "OrviFuncGetHardwareInformation",
        .call = [](void *h,
                   uint8_t *area) { return OrviFuncGetHardwareInformation(h, area, area + 1); },
        .steps = {Ends(false)},
        .untouched = Whole(2),
    });
    rows.push_back({
        .name = "OrviFuncGetFWVersion",
        .call =
            [](void *h, uint8_t *area) {
                return OrviFuncGetFWVersion(h, reinterpret_cast<uint16_t *>(area));
            },
        .steps = {Ends(false)},
        .untouched = Whole(2),
    });
    rows.push_back({
        .name = "OrviGetSerialNumber",
        .call =
            [](void *h, uint8_t *area) {
                return OrviGetSerialNumber(h, reinterpret_cast<char *>(area));
            },
        .steps = Repeat(8, Ends(true)),
        .untouched = Whole(21),
    });
    rows.push_back({
        .name = "OrviFuncGetDeviceNumber",
        .call =
            [](void *h, uint8_t *area) {
                return OrviFuncGetDeviceNumber(h, reinterpret_cast<uint32_t *>(area));
            },
        .steps = {Ends(true)},
        .untouched = Whole(4),
    });
    rows.push_back({
        .name = "OrviFuncSetDeviceNumber",
        .call = [](void *h, uint8_t *) { return OrviFuncSetDeviceNumber(h, 4242); },
        .steps = {Ends(true)},
    });
    return rows;
}

} // namespace sweep
