#include "measure/peripherals.h"

#include <algorithm>
#include <cmath>

#include "base/little_endian.h"
#include "link/command_channel.h"
#include "link/protocol.h"

namespace orvi {

namespace {

constexpr uint8_t kLEDCodeBlink = 1;
constexpr uint8_t kLEDCodeSlowBlink = 3;
constexpr uint32_t kBootLoaderSettleMs = 5000;
constexpr uint32_t kInstallWaitMs = 30000;
constexpr uint8_t kAnalogSingleParameter8 = 190;
constexpr uint16_t kAnalogSingleParameter16 = 0x3402; // request bytes 3 and 4: 2, 52

struct Exchange {
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};

    OrviStatus_t Run(CQuor2OrviCalibrator &instrument, uint32_t timeoutMs)
    {
        uint32_t replyLength = 0;
        return DoCommand(instrument, request, kPayloadLength, reply, &replyLength, timeoutMs);
    }
};

OrviStatus_t SendLED(CQuor2OrviCalibrator &instrument, uint8_t code, uint8_t time1, uint8_t time2,
                     uint8_t count)
{
    Exchange exchange;
    exchange.request[0] = kLEDCommand;
    exchange.request[kLEDModeField] = code;
    exchange.request[kLEDFirstTimeField] = time1;
    exchange.request[kLEDSecondTimeField] = time2;
    exchange.request[kLEDCountField] = count;
    return exchange.Run(instrument, kCommandTimeoutMs);
}

// Unit of the second time for a mode code; 0 when the code sends no second time.
double SecondTimeUnit(uint8_t code)
{
    switch (code) {
    case kLEDCodeBlink:
        return kLEDShortUnitSeconds;
    case kLEDCodeSlowBlink:
        return kLEDLongUnitSeconds;
    default:
        return 0.0;
    }
}

} // namespace

uint8_t LEDCodeFromMode(uint32_t mode)
{
    return (mode == kLEDCodeBlink || mode == kLEDCodeSlowBlink) ? static_cast<uint8_t>(mode) : 0;
}

uint32_t LEDModeFromCode(uint8_t code)
{
    return LEDCodeFromMode(code);
}

bool LEDTimeToUnits(double seconds, double unitSeconds, uint8_t *units)
{
    const double whole = std::trunc(seconds / unitSeconds + 0.5);
    if (!(whole >= 0.0 && whole <= 255.0)) {
        return false; // negative, above 255, or not a number
    }
    *units = static_cast<uint8_t>(whole);
    return true;
}

OrviStatus_t SetLEDControl(CQuor2OrviCalibrator &instrument, uint32_t mode, double time1,
                           double time2, uint8_t count)
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    if (IsClosed(block)) {
        return OrviErrDeviceNotOpen;
    }
    const uint8_t code = LEDCodeFromMode(mode);
    block.ledMode = code;
    uint8_t units1 = 0;
    if (!LEDTimeToUnits(time1, kLEDShortUnitSeconds, &units1)) {
        return OrviErrInvalidArgument;
    }
    block.ledTime1 = units1;
    uint8_t units2 = 0;
    const double secondUnit = SecondTimeUnit(code);
    if (secondUnit != 0.0) {
        if (!LEDTimeToUnits(time2, secondUnit, &units2)) {
            return OrviErrInvalidArgument;
        }
        block.ledTime2 = units2;
    }
    block.ledCount = count;
    return SendLED(instrument, code, units1, units2, count);
}

OrviStatus_t GetLEDControlSettings(CQuor2OrviCalibrator &instrument, uint32_t *mode, double *time1,
                                   double *time2, uint8_t *count)
{
    const OrviMeasurementStateBlock_t &block = instrument.Block();
    if (!IsOpen(block)) {
        return OrviErrDeviceNotOpen;
    }
    *mode = LEDModeFromCode(block.ledMode);
    *time1 = block.ledTime1 * kLEDShortUnitSeconds;
    *time2 = block.ledTime2 * SecondTimeUnit(block.ledMode);
    *count = block.ledCount;
    return OrviSuccess;
}

OrviStatus_t SetLEDRaw(CQuor2OrviCalibrator &instrument, uint8_t value)
{
    return SendLED(instrument, value, 0, 0, 0);
}

OrviStatus_t ReadDiffuserPosition(CQuor2OrviCalibrator &instrument, uint8_t *position)
{
    Exchange exchange;
    exchange.request[0] = kDiffuserCommand;
    const OrviStatus_t status = exchange.Run(instrument, kCommandTimeoutMs);
    if (status == OrviSuccess) {
        *position = exchange.reply[kDiffuserPositionReply];
    }
    return status;
}

OrviStatus_t ReadAnalogBlock(CQuor2OrviCalibrator &instrument, uint8_t selector, uint8_t parameter8,
                             uint16_t parameter16, uint16_t *out)
{
    Exchange exchange;
    exchange.request[0] = kAnalogCommand;
    exchange.request[kAnalogSelectorField] = selector;
    exchange.request[kAnalogParameter8Field] = parameter8;
    StoreLittle(parameter16, exchange.request + kAnalogParameter16Field);
    const OrviStatus_t status = exchange.Run(instrument, instrument.Block().commandTimeoutMs);
    if (status != OrviSuccess) {
        return status;
    }
    if (selector == kAnalogSizeQuery) {
        out[0] = exchange.reply[kAnalogValuesReply];
        return OrviSuccess;
    }
    for (uint32_t i = 0; i < kAnalogBlockValues; ++i) {
        out[i] = LoadBig<uint16_t>(exchange.reply + kAnalogValuesReply + 2 * i);
    }
    return OrviSuccess;
}

OrviStatus_t GetAnalogSensorBufferSize(CQuor2OrviCalibrator &instrument, uint16_t *size)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    return ReadAnalogBlock(instrument, kAnalogSizeQuery, 0, 0, size);
}

OrviStatus_t MeasureAnalogSensor(CQuor2OrviCalibrator &instrument, uint8_t parameter8,
                                 uint16_t parameter16, uint16_t *out)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    uint16_t valid = 0;
    OrviStatus_t status = ReadAnalogBlock(instrument, kAnalogSizeQuery, 0, 0, &valid);
    if (status != OrviSuccess) {
        return status;
    }
    uint16_t buffer[kAnalogMaxValues] = {};
    for (uint8_t selector = 0; selector < kAnalogBlockCount; ++selector) {
        status = ReadAnalogBlock(instrument, selector, parameter8, parameter16,
                                 buffer + selector * kAnalogBlockValues);
        if (status != OrviSuccess) {
            return status;
        }
    }
    std::copy_n(buffer, std::min<uint32_t>(valid, kAnalogMaxValues), out);
    return OrviSuccess;
}

OrviStatus_t MeasureAnalogSensorSingle(CQuor2OrviCalibrator &instrument, uint16_t *value)
{
    // The single reading is block 0 with fixed parameters; its value is the block's first.
    uint16_t values[kAnalogBlockValues];
    const OrviStatus_t status =
        ReadAnalogBlock(instrument, 0, kAnalogSingleParameter8, kAnalogSingleParameter16, values);
    if (status == OrviSuccess) {
        *value = values[0];
    }
    return status;
}

OrviStatus_t EnterBootLoaderMode(CQuor2OrviCalibrator &instrument)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    uint8_t request[kReportLength] = {};
    request[0] = kBootLoaderCommand;
    StoreLittle(kBootLoaderConfirmation, request + kBootLoaderConfirmationField);
    uint32_t written = 0;
    const LinkResult sent = instrument.SendData(request, &written);
    if (sent == LinkResult::Timeout) {
        return OrviErrCommandTimeout;
    }
    if (sent != LinkResult::Ok) {
        return OrviErrCommandFailed;
    }
    SetOpenState(instrument.Block(), OpenState::Closed);
    instrument.Pause(kBootLoaderSettleMs);
    instrument.WaitNoPendingInstallEvents(kInstallWaitMs);
    return OrviSuccess;
}

} // namespace orvi
