// The instrument's wire protocol: report sizes, command bytes and sub-codes, the status bytes the
// library acts on, memory sizes, the instrument's clock and the default USB ids. Every file that
// talks to the instrument takes its bytes from here.
#pragma once

#include <cstdint>

#include "orvi.h"

namespace orvi {

// The USB ids enumerated unless the caller overrides them.
constexpr uint16_t kDefaultVendorId = 0x1209;
constexpr uint16_t kDefaultProductId = 0x0001;

// Every request and reply: the report-ID byte and 64 payload bytes. Request byte 0 is the
// command; the reply echoes it in its byte 1 (byte 0 is the status byte).
constexpr uint32_t kReportLength = 65;
constexpr uint32_t kPayloadLength = 64;
constexpr uint32_t kReplyStatusByte = 0;
constexpr uint32_t kReplyEchoByte = 1;

// Command bytes.
constexpr uint8_t kIdentityCommand = 0x00; // request byte 1: one of the identity sub-codes below
constexpr uint8_t kFrequencyCommand = 0x01;
constexpr uint8_t kPeriodCommand = 0x02;
constexpr uint8_t kAIOCommand = 0x04;
// The acquisition requests' fields, by request byte.
constexpr uint32_t kFrequencyTicksField = 1;  // 0x01: 4 bytes, integration ticks
constexpr uint32_t kFrequencyOptionField = 5; // 0x01: the option byte
constexpr uint32_t kPeriodEdgesField = 1;     // 0x02: 3 x 2 bytes, edge counts per channel
constexpr uint32_t kPeriodMaskField = 7;      // 0x02: the channel mask
constexpr uint32_t kPeriodOptionField = 8;    // 0x02: the option byte
constexpr uint32_t kAIOTicksField = 1;        // 0x04: 4 bytes, integration ticks
constexpr uint32_t kAIOOptionField = 5;       // 0x04: the option byte
constexpr uint32_t kAIOChannelsField = 6;     // 0x04: the channels
constexpr uint32_t kAIOBacklightField = 7;    // 0x04: 2 bytes, backlight frequency and sync bit
constexpr uint32_t kAIOCycleTicksReply = 12;  // 0x04 reply: the cycle ticks after the cycles
constexpr uint8_t kWriteInternalCommand = 0x07;
constexpr uint8_t kReadInternalCommand = 0x08;
constexpr uint8_t kSetFirstUseCommand = 0x0F;
constexpr uint8_t kHardwareInformationCommand = 0x10;
constexpr uint8_t kReadExternalCommand = 0x12;
constexpr uint8_t kWriteExternalCommand = 0x13;
// The memory commands' fields. The internal address is one byte, the external one two bytes,
// high byte first; an internal reply echoes request bytes 0..2 in its bytes 1..3.
constexpr uint32_t kMemoryAddressField = 1;    // 0x07, 0x08, 0x12, 0x13
constexpr uint32_t kInternalLengthField = 2;   // 0x07, 0x08
constexpr uint32_t kInternalEchoedBytes = 3;   // 0x07, 0x08: command, address, length
constexpr uint32_t kInternalDataField = 3;     // 0x07: the data
constexpr uint32_t kInternalDataReply = 4;     // 0x08 reply: the data
constexpr uint32_t kExternalLengthField = 3;   // 0x12, 0x13
constexpr uint32_t kExternalDataField = 4;     // 0x13: the data
constexpr uint32_t kExternalCountReply = 4;    // 0x12, 0x13 reply: the bytes read or written
constexpr uint32_t kExternalDataReply = 5;     // 0x12 reply: the data
constexpr uint32_t kFirstUseTimeField = 1;     // 0x0F: 8 bytes, the time
constexpr uint32_t kHardwareRevisionReply = 1; // 0x10 reply: major (high nibble), minor (low)
constexpr uint8_t kLEDCommand = 0x21;
// The LED request's fields.
constexpr uint32_t kLEDModeField = 1;
constexpr uint32_t kLEDFirstTimeField = 2;
constexpr uint32_t kLEDSecondTimeField = 3;
constexpr uint32_t kLEDCountField = 4;
constexpr uint8_t kCaptureCommand = 0x92;
constexpr uint8_t kAnalogCommand = 0x93;
// The analog request's fields, and its reply: the size (one byte), or the block's values, two
// bytes each, high byte first.
constexpr uint32_t kAnalogSelectorField = 1;    // the block, or the size query
constexpr uint32_t kAnalogParameter8Field = 2;  // 1 byte
constexpr uint32_t kAnalogParameter16Field = 3; // 2 bytes
constexpr uint32_t kAnalogValuesReply = 2;
constexpr uint8_t kDiffuserCommand = 0x94;
constexpr uint32_t kDiffuserPositionReply = 1;
constexpr uint8_t kUnlockChallengeCommand = 0x99;
constexpr uint32_t kUnlockChallengeReply = 2; // 0x99 reply: the challenge, to the payload's end
constexpr uint8_t kUnlockResponseCommand = 0x9A;
constexpr uint32_t kUnlockResponseField = 1; // 0x9A: the response
constexpr uint32_t kUnlockVerdictReply = 2;  // 0x9A reply: kUnlockAccepted, or not
constexpr uint8_t kCloseCommand = 0x9B;
constexpr uint8_t kBootLoaderCommand = 0xEE;
constexpr uint32_t kBootLoaderConfirmationField = 1; // 0xEE: 4 bytes

// Sub-codes of the identity command.
constexpr uint8_t kSubVersionString = 0x00;
constexpr uint8_t kSubProtocolLevel = 0x01;
constexpr uint8_t kSubIdentityText10 = 0x10;
constexpr uint8_t kSubIdentityBytes11 = 0x11;
constexpr uint8_t kSubIdentityText12 = 0x12;
constexpr uint8_t kSubIdentityText13 = 0x13;
constexpr uint8_t kSubLockStatus = 0x20;
constexpr uint8_t kSubFirmwareVersion = 0x31;
constexpr uint8_t kSubFirstUseTime = 0x36;
constexpr uint8_t kSubDirectConnectCapacity = 0x39;
// The identity exchanges' fields: the sub-code in the request; in the reply a text, a non-zero
// byte for a sub-code the instrument does not answer, or the value.
constexpr uint32_t kIdentitySubCodeField = 1;
constexpr uint32_t kIdentityTextReply = 2;       // a text, to the payload's end
constexpr uint32_t kIdentityUnansweredReply = 2; // protocol level, lock status
constexpr uint32_t kIdentityValueReply = 3; // level, version, 0x11 bytes, lock flag, first-use time
constexpr uint32_t kDirectConnectCapacityReply = 5; // 0x39: the capacity less one

// Status bytes (reply byte 0) the library tells apart; a status byte the library passes on
// reaches the caller as the positive status of the same value.
constexpr OrviStatus_t StatusByte(uint8_t byte)
{
    return static_cast<OrviStatus_t>(byte);
}
constexpr OrviStatus_t kStatusFirstUseAlreadySet = StatusByte(0x01); // a first-use time is stored
constexpr OrviStatus_t kStatusLocked = StatusByte(0x10); // all-in-one acquisition, internal write
constexpr OrviStatus_t kStatusBusy = StatusByte(0x50);   // memory commands: not ready yet
constexpr OrviStatus_t kStatusBusyWriting = StatusByte(0x51); // memory commands: still writing
constexpr OrviStatus_t kStatusHardwareInfoRefused = StatusByte(0x80);
constexpr OrviStatus_t kStatusAcquisitionRejected = StatusByte(0x81); // settings refused
constexpr OrviStatus_t kStatusMemoryCommandFailed = StatusByte(0xCD);
// The verdict byte of an accepted unlock response.
constexpr uint8_t kUnlockAccepted = 0x77;

// The two memories, in bytes.
constexpr uint32_t kInternalMemorySize = 256;
constexpr uint32_t kExternalMemorySize = 8192;

// The instrument's 12 MHz clock, which counts acquisition times and periods.
constexpr double kTicksPerSecond = 1.2e7;
constexpr double kTickSeconds = 8.333333333333334e-8; // one tick

// The backlight capture: five capture exchanges fill 256 one-byte samples, 60 from each reply's
// byte 3 on. The first request carries the sampling interval in byte 1; byte 2 of each request
// is 64 to start the capture, then the piece's position in fours.
constexpr uint32_t kBacklightSampleCount = 256;
constexpr uint32_t kCaptureExchanges = 5;
constexpr uint32_t kCaptureSamplesPerReply = 60;
constexpr uint32_t kCaptureReplySampleOffset = 3;
constexpr uint8_t kCapturePosition[kCaptureExchanges] = {64, 15, 30, 45, 60};
// The sampling interval counts in units of 100 us.
constexpr double kCaptureIntervalUnitSeconds = 1e-4;

// The request of one capture exchange (exchange from 0) into a kReportLength-byte buffer.
inline void BuildCaptureRequest(uint32_t exchange, uint8_t interval, uint8_t *request)
{
    for (uint32_t i = 0; i < kReportLength; ++i) {
        request[i] = 0;
    }
    request[0] = kCaptureCommand;
    request[1] = exchange == 0 ? interval : 0;
    request[2] = kCapturePosition[exchange];
}

// How many samples the reply of a capture exchange carries (the last one 16).
constexpr uint32_t CaptureSamplesInReply(uint32_t exchange)
{
    const uint32_t first = exchange * kCaptureSamplesPerReply;
    return kBacklightSampleCount - first < kCaptureSamplesPerReply ? kBacklightSampleCount - first
                                                                   : kCaptureSamplesPerReply;
}

} // namespace orvi
