// Test fixtures on a fresh virtual bus.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "orvi_virtual.h"

namespace orvi_test {

using Report = std::array<uint8_t, 65>;

// An installed bus with no instruments and nothing registered; the device defaults and the
// unlock key are restored afterwards.
class EmptyBusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    OrviVirtualBus_t *bus = nullptr;
};

// One instrument, registered with the SDK.
class VirtualInstrumentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Called after the instrument is plugged in and before OrviInitialize registers it.
    virtual void Configure(OrviVirtualInstrument_t *) {}

    // Every request the instrument received since the last ClearLog, report-ID byte first.
    std::vector<Report> Requests() const;
    void ClearLog() { OrviVirtualClearLog(instrument); }
    OrviMeasurementStateBlock_t *Block() const;

    OrviVirtualBus_t *bus = nullptr;
    OrviVirtualInstrument_t *instrument = nullptr;
    void *handle = nullptr;
};

// The same, opened fully (unlocked, calibration loaded) before each test.
class OpenInstrumentTest : public VirtualInstrumentTest {
protected:
    void SetUp() override;
};

} // namespace orvi_test
