#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "colour/default_cmf.h"
#include "instrument/instrument.h"
#include "base/module_folder.h"
#include "support/scripted_backend.h"
#include "support/wire_names.h"

using namespace orvi;

namespace orvi_test {
namespace {

class InstrumentObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted.interfaces = {{}};
        const OrviHidBackend_t backend = scripted.Backend();
        ASSERT_EQ(OrviSetHidBackend(&backend), OrviSuccess);
        instrument = std::make_unique<CQuor2OrviCalibrator>();
        ASSERT_TRUE(instrument->Attach(0x1209, 0x0001, 0));
    }
    void TearDown() override
    {
        instrument.reset();
        OrviSetHidBackend(nullptr);
    }

    ScriptedBackend scripted;
    std::unique_ptr<CQuor2OrviCalibrator> instrument;
};

TEST_F(InstrumentObjectTest, StartsClosedWithItsDefaults)
{
    EXPECT_EQ(instrument->Block().openState, 0u);
    EXPECT_EQ(instrument->hardwareMajor, 1);
    EXPECT_EQ(instrument->hardwareMinor, 0);
    EXPECT_EQ(instrument->firmwareVersion, 0);
    EXPECT_EQ(instrument->backlightFrequency, 60);
    EXPECT_EQ(instrument->backlightFrequencySync, 0);
    EXPECT_EQ(instrument->catalogueCount, 0u);
    EXPECT_EQ(instrument->currentEntry, nullptr);
    EXPECT_EQ(instrument->calibrationBuffer, nullptr);
    EXPECT_STREQ(instrument->lastDisplayFile, "");
    EXPECT_EQ(std::memcmp(instrument->emissiveCMF, DefaultCMF, sizeof DefaultCMF), 0);
    EXPECT_EQ(std::memcmp(instrument->ambientCMF, DefaultCMF, sizeof DefaultCMF), 0);

    char folder[kFolderTextSize] = {};
    LibraryModuleFolder(folder, sizeof folder);
    EXPECT_STRNE(folder, "");
    EXPECT_STREQ(instrument->supportFolder, folder);
}

TEST_F(InstrumentObjectTest, CloseSendsTheCloseCommandOnlyWhenNotClosed)
{
    for (uint32_t state : {0u, 1u, 2u}) {
        SCOPED_TRACE(state);
        scripted.writes.clear();
        scripted.reads = {ScriptedBackend::Reply({0x00, kClose})};
        instrument->Block().openState = state;
        instrument->CloseInstrument();
        EXPECT_EQ(instrument->Block().openState, 0u);
        if (state == 0) {
            EXPECT_TRUE(scripted.writes.empty());
            continue;
        }
        ASSERT_EQ(scripted.writes.size(), 1u);
        std::vector<uint8_t> expected(65, 0);
        expected[1] = kClose;
        EXPECT_EQ(scripted.writes[0], expected);
        EXPECT_TRUE(instrument->commander.IsAttached()); // the link stays for a later open
    }
}

TEST_F(InstrumentObjectTest, CloseSucceedsWhenTheInstrumentDoesNotAnswer)
{
    instrument->Block().openState = 1;
    scripted.reads = {ScriptedBackend::Reply({0x42})};
    instrument->CloseInstrument();
    EXPECT_EQ(instrument->Block().openState, 0u);
    instrument->Block().openState = 1;
    scripted.reads.clear(); // time-out
    instrument->CloseInstrument();
    EXPECT_EQ(instrument->Block().openState, 0u);
}

TEST_F(InstrumentObjectTest, CatalogueHoldsCopiesUpToItsCapacityAndClearFreesThem)
{
    CalibrationEntry entry{};
    for (uint32_t i = 0; i < kCatalogueCapacity; ++i) {
        entry.index = static_cast<int16_t>(i);
        ASSERT_NE(instrument->AppendToCatalogue(entry), nullptr);
    }
    EXPECT_EQ(instrument->AppendToCatalogue(entry), nullptr);
    ASSERT_EQ(instrument->catalogueCount, kCatalogueCapacity);
    EXPECT_NE(instrument->catalogue[5], &entry);
    EXPECT_EQ(instrument->catalogue[5]->index, 5);
    instrument->currentEntry = instrument->catalogue[2];
    instrument->ClearCatalogue();
    EXPECT_EQ(instrument->catalogueCount, 0u);
    EXPECT_EQ(instrument->currentEntry, nullptr);
    for (CalibrationEntry *listed : instrument->catalogue) {
        EXPECT_EQ(listed, nullptr);
    }
    // Entries left at destruction are freed too (the sanitizer build reports a leak otherwise).
    ASSERT_NE(instrument->AppendToCatalogue(entry), nullptr);
}

TEST_F(InstrumentObjectTest, DestructionClosesTheLinkWithoutACommand)
{
    instrument->Block().openState = 1;
    instrument->calibrationBuffer = std::make_unique<uint8_t[]>(16);
    instrument->calibrationBufferLength = 16;
    instrument.reset();
    EXPECT_TRUE(scripted.writes.empty());
    ASSERT_EQ(scripted.closed.size(), 1u);
    EXPECT_EQ(scripted.closed[0], &scripted.interfaces[0]);
}

} // namespace
} // namespace orvi_test
