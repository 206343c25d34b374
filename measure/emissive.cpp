#include "measure/emissive.h"

#include "measure/acquisition.h"
#include "measure/reading_verdict.h"
#include "measure/sensor_conversions.h"
#include "measure/settings.h"
#include "colour/tristimulus.h"
#include "colour/matrix.h"

namespace orvi {

namespace {

constexpr uint16_t kTrialEdges = 2;

using Block = OrviMeasurementStateBlock_t;

void SetEdgeCounts(Block &block, uint16_t edges)
{
    block.edgeCounts[0] = block.edgeCounts[1] = block.edgeCounts[2] = edges;
}

bool InMask(uint8_t mask, int channel)
{
    return (mask & (1u << channel)) != 0;
}

// Edge counts over the integration time, with a quarter cycle added against quantisation.
OrviStatus_t FrequencyStep(CQuor2OrviCalibrator &instrument)
{
    Block &block = instrument.Block();
    const OrviStatus_t status = AcquireFrequencyOverIntegrationTime(
        instrument, block.frequencyCounts, block.frequencyValues);
    if (status != OrviSuccess) {
        return status;
    }
    for (double &value : block.frequencyValues) {
        value += 0.25 / block.integrationTime;
    }
    return OrviSuccess;
}

void ThresholdStep(Block &block)
{
    block.lowLightFrequency = block.lowLightCycles / block.integrationTime;
}

void PeriodValues(Block &block)
{
    for (int i = 0; i < 3; ++i) {
        block.periodValues[i] = FrequencyFromPeriod(block.periodTicks[i], block.edgeCounts[i]);
    }
}

// Fits the edge counts of the channels measured with two edges to the target time; returns the
// channels worth measuring again.
uint8_t AdaptTrialChannels(Block &block)
{
    uint8_t mask = 0;
    for (int i = 0; i < 3; ++i) {
        if (block.edgeCounts[i] != kTrialEdges || block.periodTicks[i] == 0) {
            continue;
        }
        const double ticksPerEdge = static_cast<double>(block.periodTicks[i]) / block.edgeCounts[i];
        if (block.targetLCDTicks > ticksPerEdge) {
            block.edgeCounts[i] = AdaptEdgeCount(block.targetLCDTicks / ticksPerEdge);
            if (block.edgeCounts[i] != kTrialEdges) {
                mask = static_cast<uint8_t>(mask | (1u << i));
            }
        }
    }
    return mask;
}

// Period measurement of the masked channels with the block's edge counts; the others keep
// their earlier ticks.
OrviStatus_t Remeasure(CQuor2OrviCalibrator &instrument, uint8_t mask)
{
    if (mask == 0) {
        return OrviSuccess;
    }
    Block &block = instrument.Block();
    uint32_t ticks[3];
    const OrviStatus_t status = AcquirePeriod(instrument, block.edgeCounts, mask, 0, ticks);
    if (status != OrviSuccess) {
        return status;
    }
    for (int i = 0; i < 3; ++i) {
        if (InMask(mask, i)) {
            block.periodTicks[i] = ticks[i];
        }
    }
    return OrviSuccess;
}

uint8_t MaskOf(const bool channels[3])
{
    uint8_t mask = 0;
    for (int i = 0; i < 3; ++i) {
        if (channels[i]) {
            mask = static_cast<uint8_t>(mask | (1u << i));
        }
    }
    return mask;
}

// The start of the automatic procedures: their code, the frequency step, the threshold, and the
// channels at or below it (those without a single edge only when zeroCountIsLow).
OrviStatus_t FrequencyAndThreshold(CQuor2OrviCalibrator &instrument, EmissiveProcedure procedure,
                                   bool zeroCountIsLow, bool lowLight[3])
{
    Block &block = instrument.Block();
    SetProcedure(block, procedure);
    const OrviStatus_t status = FrequencyStep(instrument);
    if (status != OrviSuccess) {
        return status;
    }
    ThresholdStep(block);
    for (int i = 0; i < 3; ++i) {
        lowLight[i] = block.lowLightFrequency >= block.frequencyValues[i] &&
                      (zeroCountIsLow || block.frequencyCounts[i] != 0);
    }
    return OrviSuccess;
}

// Period values of the last period measurement become the sensor values.
void TakePeriodValues(Block &block)
{
    PeriodValues(block);
    CopyThree(block.periodValues, block.lastRGB);
}

// Re-measures the masked channels, then takes the period value of the low-light channels and
// the frequency value of the others.
OrviStatus_t FinishLowLight(CQuor2OrviCalibrator &instrument, uint8_t mask, const bool lowLight[3])
{
    const OrviStatus_t status = Remeasure(instrument, mask);
    if (status != OrviSuccess) {
        return status;
    }
    Block &block = instrument.Block();
    PeriodValues(block);
    for (int i = 0; i < 3; ++i) {
        block.lastRGB[i] = lowLight[i] ? block.periodValues[i] : block.frequencyValues[i];
    }
    return OrviSuccess;
}

OrviStatus_t AdaptivePeriod(CQuor2OrviCalibrator &instrument)
{
    Block &block = instrument.Block();
    SetEdgeCounts(block, kTrialEdges);
    OrviStatus_t status =
        AcquirePeriod(instrument, block.edgeCounts, kAllChannels, 0, block.periodTicks);
    if (status != OrviSuccess) {
        return status;
    }
    status = Remeasure(instrument, AdaptTrialChannels(block));
    if (status != OrviSuccess) {
        return status;
    }
    TakePeriodValues(block);
    return OrviSuccess;
}

OrviStatus_t Frequency(CQuor2OrviCalibrator &instrument)
{
    Block &block = instrument.Block();
    SetProcedure(block, EmissiveProcedure::Frequency);
    SetEdgeCounts(block, 0);
    const OrviStatus_t status = FrequencyStep(instrument);
    if (status != OrviSuccess) {
        return status;
    }
    CopyThree(block.frequencyValues, block.lastRGB);
    return OrviSuccess;
}

// Frequency first; channels at or below the threshold (with at least one edge) get a trial
// period measurement with two edges, adapted to the target time and repeated.
OrviStatus_t AutomaticTrial(CQuor2OrviCalibrator &instrument)
{
    bool lowLight[3];
    OrviStatus_t status =
        FrequencyAndThreshold(instrument, EmissiveProcedure::AutomaticTrial, false, lowLight);
    if (status != OrviSuccess) {
        return status;
    }
    Block &block = instrument.Block();
    SetEdgeCounts(block, 0);
    const uint8_t trialMask = MaskOf(lowLight);
    if (trialMask == 0) {
        CopyThree(block.frequencyValues, block.lastRGB);
        return OrviSuccess;
    }
    for (int i = 0; i < 3; ++i) {
        if (lowLight[i]) {
            block.edgeCounts[i] = kTrialEdges;
        }
    }
    status = AcquirePeriod(instrument, block.edgeCounts, trialMask, 0, block.periodTicks);
    if (status != OrviSuccess) {
        return status;
    }
    return FinishLowLight(instrument, AdaptTrialChannels(block), lowLight);
}

OrviStatus_t FixedPeriod(CQuor2OrviCalibrator &instrument)
{
    Block &block = instrument.Block();
    const OrviStatus_t status =
        AcquirePeriod(instrument, block.edgeCounts, kAllChannels, 0, block.periodTicks);
    if (status != OrviSuccess) {
        return status;
    }
    TakePeriodValues(block);
    return OrviSuccess;
}

// Frequency first; if any channel is at or below the threshold, every channel that counted an
// edge is period-measured with edges estimated from its count and the target time.
OrviStatus_t AutomaticEstimated(CQuor2OrviCalibrator &instrument)
{
    bool lowLight[3];
    const OrviStatus_t status =
        FrequencyAndThreshold(instrument, EmissiveProcedure::AutomaticEstimated, true, lowLight);
    if (status != OrviSuccess) {
        return status;
    }
    Block &block = instrument.Block();
    SetEdgeCounts(block, 0);
    if (MaskOf(lowLight) == 0) {
        CopyThree(block.frequencyValues, block.lastRGB);
        return OrviSuccess;
    }
    uint8_t mask = 0;
    for (int i = 0; i < 3; ++i) {
        if (block.frequencyCounts[i] != 0) {
            const double edges =
                block.frequencyCounts[i] * block.targetLCDTime / block.integrationTime;
            block.edgeCounts[i] = AdaptEdgeCount(edges);
            mask = static_cast<uint8_t>(mask | (1u << i));
        }
    }
    return FinishLowLight(instrument, mask, lowLight);
}

OrviStatus_t AllInOne(CQuor2OrviCalibrator &instrument)
{
    if (instrument.firmwareVersion < kAIOMinimumFirmware) {
        return OrviErrFunctionNotSupported;
    }
    Block &block = instrument.Block();
    block.lowLightFrequency = 0.0;
    block.integrationTicks = IntegrationTicks(block.integrationTime);
    SetProcedure(block, EmissiveProcedure::AllInOne);
    uint32_t cycleTicks[3];
    const OrviStatus_t status =
        AcquireAIO(instrument, block.integrationTicks, 0, block.frequencyCounts, cycleTicks);
    if (status != OrviSuccess) {
        return status;
    }
    // A single cycle on every channel is what the instrument reports in darkness.
    if (block.frequencyCounts[0] == 1 && block.frequencyCounts[1] == 1 &&
        block.frequencyCounts[2] == 1) {
        block.frequencyCounts[0] = block.frequencyCounts[1] = block.frequencyCounts[2] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        block.periodTicks[i] = cycleTicks[i];
        if (cycleTicks[i] > 0) {
            block.frequencyValues[i] = FrequencyFromCycles(block.frequencyCounts[i], cycleTicks[i]);
        }
    }
    CopyThree(block.frequencyValues, block.lastRGB);
    return OrviSuccess;
}

OrviStatus_t RunProcedure(CQuor2OrviCalibrator &instrument, EmissiveProcedure procedure)
{
    switch (procedure) {
    case EmissiveProcedure::AdaptivePeriod:
        return AdaptivePeriod(instrument);
    case EmissiveProcedure::Frequency:
        return Frequency(instrument);
    case EmissiveProcedure::AutomaticTrial:
        return AutomaticTrial(instrument);
    case EmissiveProcedure::FixedPeriod:
        return FixedPeriod(instrument);
    case EmissiveProcedure::AutomaticEstimated:
        return AutomaticEstimated(instrument);
    case EmissiveProcedure::AllInOne:
        return AllInOne(instrument);
    default: // NoProcedure, and any other code in the block
        return OrviErrInvalidArgument;
    }
}

// Dark correction, the current matrix, and the chromaticity record. A matrix that gives no finite
// result (an erased calibration, a singular stored matrix) gives no reading:
// OrviErrFunctionNotSupported, and the block's XYZ and Yxyz stay cleared and result untouched.
OrviStatus_t Tail(Block &block, double result[4])
{
    for (int i = 0; i < 3; ++i) {
        block.lastRGB[i] -= block.darkFrequency[i];
        if (block.lastRGB[i] < 0.0) {
            block.lastRGB[i] = 0.0;
        }
    }
    double xyz[3];
    double yxyz[4];
    ApplyColourMatrix(block.currentMatrix, block.lastRGB, xyz);
    ChromaticityRecord(xyz, yxyz);
    if (!AllFinite(xyz, 3) || !AllFinite(yxyz, 4)) {
        return OrviErrFunctionNotSupported;
    }
    CopyThree(xyz, block.lastXYZ);
    for (int i = 0; i < 4; ++i) {
        block.lastYxyz[i] = yxyz[i];
        result[i] = yxyz[i];
    }
    return OrviSuccess;
}

} // namespace

void ResetMeasurementResults(OrviMeasurementStateBlock_t &block)
{
    for (int i = 0; i < 3; ++i) {
        block.frequencyCounts[i] = 0;
        block.periodTicks[i] = 0;
        block.frequencyValues[i] = 0.0;
        block.periodValues[i] = 0.0;
        block.lastRGB[i] = 0.0;
        block.lastXYZ[i] = 0.0;
    }
    for (double &value : block.lastYxyz) {
        value = 0.0;
    }
}

OrviStatus_t MeasureEmissive(CQuor2OrviCalibrator &instrument, EmissiveProcedure procedure,
                             double result[4])
{
    Block &block = instrument.Block();
    instrument.lastReading = LastReading{};
    if (!IsOpen(block)) {
        return OrviErrDeviceNotOpen;
    }
    ResetMeasurementResults(block);
    OrviStatus_t status = RunProcedure(instrument, procedure);
    if (status != OrviSuccess) {
        return status;
    }
    const LastReading reading = EmissiveReading(block, procedure);
    status = Tail(block, result);
    if (status == OrviSuccess) {
        instrument.lastReading = reading;
    }
    return status;
}

} // namespace orvi
