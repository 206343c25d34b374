#include "measure/acquisition.h"

#include <cmath>
#include <limits>

#include "base/little_endian.h"
#include "link/command_channel.h"
#include "measure/sensor_conversions.h"
#include "measure/settings.h"
#include "link/protocol.h"

namespace orvi {

namespace {

constexpr uint16_t kBacklightSyncBit = 0x8000;
constexpr uint16_t kBacklightFrequencyMask = 0x7FFF;
constexpr double kMeasurementMarginMs = 2000.0;

// Instruments at protocol level 0 speak most significant byte first and space their replies wider.
struct WireOrder {
    bool bigEndian;
    int firstValue;
    int valueStride;
};

WireOrder OrderFor(uint16_t protocolLevel)
{
    if (protocolLevel == 0) {
        return {true, 4, 8};
    }
    return {false, 2, 4};
}

template <class T>
void PutValue(uint8_t *bytes, T value, bool bigEndian)
{
    if (bigEndian) {
        StoreBig(value, bytes);
    } else {
        StoreLittle(value, bytes);
    }
}

uint32_t GetValue(const uint8_t *bytes, bool bigEndian)
{
    return bigEndian ? LoadBig<uint32_t>(bytes) : LoadLittle<uint32_t>(bytes);
}

void GetThreeValues(const uint8_t *reply, WireOrder order, uint32_t values[3])
{
    for (int channel = 0; channel < 3; ++channel) {
        values[channel] =
            GetValue(reply + order.firstValue + order.valueStride * channel, order.bigEndian);
    }
}

// One acquisition exchange that waits for a measurement of measuringSeconds: 0x81 is a rejected
// acquisition; 0x10 to the all-in-one command means the instrument is locked.
OrviStatus_t Exchange(CQuor2OrviCalibrator &instrument, const uint8_t *request, uint8_t *reply,
                      double measuringSeconds, bool allInOne)
{
    uint32_t replyLength = 0;
    const OrviStatus_t status = DoCommand(instrument, request, kPayloadLength, reply, &replyLength,
                                          MeasurementWaitMs(instrument.Block(), measuringSeconds));
    if (status == kStatusAcquisitionRejected) {
        return OrviErrAcquisitionRejected;
    }
    if (allInOne && status == kStatusLocked) {
        return OrviErrInstrumentLocked;
    }
    return status;
}

void ClearThree(uint32_t values[3])
{
    values[0] = values[1] = values[2] = 0;
}

} // namespace

uint32_t MeasurementWaitMs(const OrviMeasurementStateBlock_t &block, double measuringSeconds)
{
    const double neededMs = measuringSeconds * 1000.0 + kMeasurementMarginMs;
    // Also a NaN or negative time: the block's time-out then stands.
    if (!(neededMs > block.commandTimeoutMs)) {
        return block.commandTimeoutMs;
    }
    constexpr double kLongest = std::numeric_limits<uint32_t>::max();
    return neededMs >= kLongest ? std::numeric_limits<uint32_t>::max()
                                : static_cast<uint32_t>(std::ceil(neededMs));
}

OrviStatus_t AcquireFrequency(CQuor2OrviCalibrator &instrument, uint32_t ticks, uint8_t option,
                              uint32_t counts[3])
{
    ClearThree(counts);
    const WireOrder order = OrderFor(instrument.Block().protocolLevel);
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    request[0] = kFrequencyCommand;
    PutValue(request + kFrequencyTicksField, ticks, order.bigEndian);
    request[kFrequencyOptionField] = option;
    const OrviStatus_t status =
        Exchange(instrument, request, reply, ticks / kTicksPerSecond, false);
    if (status != OrviSuccess) {
        return status;
    }
    GetThreeValues(reply, order, counts);
    return OrviSuccess;
}

OrviStatus_t AcquireFrequencyOverIntegrationTime(CQuor2OrviCalibrator &instrument,
                                                 uint32_t counts[3], double frequencies[3])
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    const double seconds = block.integrationTime;
    block.integrationTicks = IntegrationTicks(seconds);
    const OrviStatus_t status = AcquireFrequency(instrument, block.integrationTicks, 0, counts);
    if (status != OrviSuccess) {
        return status;
    }
    for (int i = 0; i < 3; ++i) {
        frequencies[i] = FrequencyFromEdgeCount(counts[i], seconds);
    }
    return OrviSuccess;
}

OrviStatus_t AcquirePeriod(CQuor2OrviCalibrator &instrument, const uint16_t edges[3], uint8_t mask,
                           uint8_t option, uint32_t ticks[3])
{
    ClearThree(ticks);
    const WireOrder order = OrderFor(instrument.Block().protocolLevel);
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    request[0] = kPeriodCommand;
    for (int channel = 0; channel < 3; ++channel) {
        PutValue(request + kPeriodEdgesField + 2 * channel, edges[channel], order.bigEndian);
    }
    request[kPeriodMaskField] = mask;
    request[kPeriodOptionField] = option;
    // The edge counts were fitted to the target time; how long they take is the light's affair.
    const OrviStatus_t status =
        Exchange(instrument, request, reply, instrument.Block().targetLCDTime, false);
    if (status != OrviSuccess) {
        return status;
    }
    GetThreeValues(reply, order, ticks);
    return OrviSuccess;
}

OrviStatus_t AcquireAIO(CQuor2OrviCalibrator &instrument, uint32_t ticks, uint8_t option,
                        uint32_t cycles[3], uint32_t cycleTicks[3])
{
    instrument.backlightFrequency &= kBacklightFrequencyMask;
    uint16_t backlightWord = instrument.backlightFrequency;
    if (instrument.backlightFrequencySync != 0) {
        backlightWord |= kBacklightSyncBit;
    }
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    request[0] = kAIOCommand;
    StoreLittle(ticks, request + kAIOTicksField);
    request[kAIOOptionField] = option;
    request[kAIOChannelsField] = kAllChannels;
    StoreLittle(backlightWord, request + kAIOBacklightField);
    // Synchronised to the backlight, the instrument may measure up to one backlight period longer.
    double seconds = ticks / kTicksPerSecond;
    if (instrument.backlightFrequencySync != 0 && instrument.backlightFrequency != 0) {
        seconds += 1.0 / instrument.backlightFrequency;
    }
    const OrviStatus_t status = Exchange(instrument, request, reply, seconds, true);
    if (status != OrviSuccess) {
        return status;
    }
    const WireOrder cycleOrder = OrderFor(1);
    GetThreeValues(reply, cycleOrder, cycles);
    GetThreeValues(reply + kAIOCycleTicksReply, cycleOrder, cycleTicks);
    return OrviSuccess;
}

} // namespace orvi
