#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "orvi_virtual.h"
#include "interface/registry.h"
#include "support/scripted_backend.h"
#include "support/virtual_instrument_fixture.h"
#include "support/wire_names.h"

using namespace orvi;

using orvi_test::kClose;

namespace {

// A bus of several virtual instruments, none registered until the test initialises.
class RegistryTest : public orvi_test::EmptyBusTest {
protected:
    OrviVirtualInstrument_t *Add(const char *path, uint16_t productId = kDefaultProductId,
                                 bool openable = true)
    {
        OrviVirtualInstrument_t *inst =
            OrviVirtualBusAddInstrument(bus, kDefaultVendorId, productId);
        OrviVirtualSetDevicePath(inst, path);
        OrviVirtualSetOpenable(inst, openable ? 1 : 0);
        return inst;
    }

    static void *Handle(uint32_t index)
    {
        void *handle = nullptr;
        EXPECT_EQ(OrviGetDeviceHandle(index, &handle), OrviSuccess);
        return handle;
    }

    // The device paths of the registered instruments, in registry order.
    static std::vector<std::string> RegisteredPaths()
    {
        std::vector<std::string> paths;
        for (uint32_t i = 0; i < OrviGetNumberOfDevices(); ++i) {
            char path[64] = {};
            EXPECT_EQ(OrviFuncGetDevicePath(Handle(i), path, sizeof path), OrviSuccess);
            paths.emplace_back(path);
        }
        return paths;
    }
};

TEST_F(RegistryTest, RegistersMatchingOpenableInstrumentsInBusOrder)
{
    Add("first");
    OrviVirtualInstrument_t *foreign = Add("other product", 0x0002);
    Add("unopenable", kDefaultProductId, false);
    Add("second");
    Add("third");
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(RegisteredPaths(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(OrviVirtualLogCount(foreign), 0u);
}

TEST_F(RegistryTest, NothingToRegisterLeavesTheRegistryEmpty)
{
    Add("other product", 0x0002);
    Add("unopenable", kDefaultProductId, false);
    EXPECT_EQ(OrviInitialize(), OrviErrNoDeviceFound);
    EXPECT_EQ(OrviGetNumberOfDevices(), 0u);
    void *handle = &handle;
    EXPECT_EQ(OrviGetDeviceHandle(0, &handle), OrviErrNoDeviceFound);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(RegistryTest, ReinitialisationAppendsOnlyInstrumentsBeyondTheRegisteredOnes)
{
    Add("first");
    Add("second");
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    void *first = Handle(0);
    void *second = Handle(1);
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(OrviGetNumberOfDevices(), 2u);

    Add("third");
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(RegisteredPaths(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(Handle(0), first);
    EXPECT_EQ(Handle(1), second);
}

TEST_F(RegistryTest, ARebuiltRegistryGivesEveryInstrumentANewHandle)
{
    // A handle kept across OrviDestroy must never come to name a new instrument.
    Add("first");
    Add("second");
    std::vector<void *> handles;
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(OrviInitialize(), OrviSuccess);
        for (void *kept : handles) {
            ASSERT_NE(kept, Handle(0));
            ASSERT_NE(kept, Handle(1));
            char path[8] = {};
            EXPECT_EQ(OrviFuncGetDevicePath(kept, path, sizeof path), OrviErrInvalidDeviceHandle);
        }
        handles.push_back(Handle(0));
        handles.push_back(Handle(1));
        ASSERT_EQ(OrviDestroy(), OrviSuccess);
    }
}

// Interfaces of a scripted backend, the first of them openable only once the enumeration has
// begun: it shifts the later indices onto an instrument found before.
class LateOpenableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted.interfaces = {{.openable = false, .path = "late"}, {.path = "b"}, {.path = "c"}};
        const OrviHidBackend_t backend = scripted.Backend();
        ASSERT_EQ(OrviSetHidBackend(&backend), OrviSuccess);
    }
    void TearDown() override
    {
        OrviDestroy();
        OrviSetHidBackend(nullptr);
    }

    static std::vector<std::string> RegisteredPaths()
    {
        std::vector<std::string> paths;
        for (uint32_t i = 0; i < OrviGetNumberOfDevices(); ++i) {
            void *handle = nullptr;
            char path[16] = {};
            EXPECT_EQ(OrviGetDeviceHandle(i, &handle), OrviSuccess);
            EXPECT_EQ(OrviFuncGetDevicePath(handle, path, sizeof path), OrviSuccess);
            paths.emplace_back(path);
        }
        return paths;
    }

    orvi_test::ScriptedBackend scripted;
};

TEST_F(LateOpenableTest, AnInstrumentShiftedOntoALaterIndexIsRegisteredOnce)
{
    scripted.opened = [this](uint32_t) { scripted.interfaces[0].openable = true; };
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    // Index 1 is "b" again: passed over and its second link closed; the enumeration goes on.
    EXPECT_EQ(RegisteredPaths(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(scripted.closed,
              std::vector<orvi_test::ScriptedInterface *>{&scripted.interfaces[1]});
}

TEST_F(LateOpenableTest, AnInstrumentRegisteredByAnEarlierCallIsNotRegisteredAgain)
{
    scripted.interfaces.pop_back();
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    ASSERT_EQ(RegisteredPaths(), std::vector<std::string>{"b"});
    scripted.interfaces[0].openable = true;
    // Starts at index 1, which is "b" now; "late" sits at an index already covered.
    EXPECT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(RegisteredPaths(), std::vector<std::string>{"b"});
}

TEST_F(RegistryTest, HandleIndexOutOfRangeStoresNull)
{
    Add("first");
    Add("second");
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    for (uint32_t index : {2u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        void *handle = &handle;
        EXPECT_EQ(OrviGetDeviceHandle(index, &handle), OrviErrNoDeviceFound);
        EXPECT_EQ(handle, nullptr);
    }
}

TEST_F(RegistryTest, OverriddenIdsActOnTheNextInitialisation)
{
    Add("default ids");
    Add("product 2", 0x0002);
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(RegisteredPaths(), std::vector<std::string>{"default ids"});

    // Zero ids, and ids whose low 16 bits are zero, keep the current ones.
    const struct {
        uint32_t vendorId;
        uint32_t productId;
        uint16_t expectedVendor;
        uint16_t expectedProduct;
    } cases[] = {{0, 0, 0x1209, 0x0001},
                 {0x10000, 0x20000, 0x1209, 0x0001},
                 {0x11209, 0x0002, 0x1209, 0x0002},
                 {0, 0, 0x1209, 0x0002}};
    for (const auto &c : cases) {
        EXPECT_EQ(OrviOverrideDeviceDefaults(c.vendorId, c.productId, nullptr), OrviSuccess);
        EXPECT_EQ(EnumerationVendorId(), c.expectedVendor);
        EXPECT_EQ(EnumerationProductId(), c.expectedProduct);
    }
    EXPECT_EQ(RegisteredPaths(), std::vector<std::string>{"default ids"}); // kept its link

    ASSERT_EQ(OrviDestroy(), OrviSuccess);
    EXPECT_EQ(EnumerationProductId(), 0x0002); // overrides outlive OrviDestroy
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(RegisteredPaths(), std::vector<std::string>{"product 2"});
}

TEST_F(RegistryTest, NullKeyRestoresTheBuiltInKey)
{
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    OrviOverrideDeviceDefaults(0, 0, key);
    EXPECT_EQ(std::memcmp(CurrentUnlockKey().data(), key, 8), 0);
    OrviOverrideDeviceDefaults(0, 0, nullptr);
    const uint8_t builtIn[8] = {0x4F, 0x72, 0x76, 0x69, 0x55, 0x6E, 0x6C, 0x6B};
    EXPECT_EQ(std::memcmp(CurrentUnlockKey().data(), builtIn, 8), 0);
}

TEST_F(RegistryTest, DestroySendsTheCloseCommandToEveryOpenInstrumentOnly)
{
    OrviVirtualInstrument_t *instruments[3] = {Add("a"), Add("b"), Add("c")};
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    const uint32_t states[3] = {1, 0, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        OrviMeasurementStateBlock_t *block = nullptr;
        ASSERT_EQ(OrviFuncGetCalDataBlock(Handle(i), &block), OrviSuccess);
        block->openState = states[i];
        OrviVirtualClearLog(instruments[i]);
    }
    void *stale = Handle(0);

    ASSERT_EQ(OrviDestroy(), OrviSuccess);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (states[i] == 0) {
            EXPECT_EQ(OrviVirtualLogCount(instruments[i]), 0u);
            continue;
        }
        ASSERT_EQ(OrviVirtualLogCount(instruments[i]), 1u);
        uint8_t request[65] = {};
        ASSERT_EQ(OrviVirtualLogEntry(instruments[i], 0, request), 0);
        uint8_t expected[65] = {};
        expected[1] = kClose;
        EXPECT_EQ(std::memcmp(request, expected, sizeof expected), 0);
    }
    EXPECT_EQ(OrviGetNumberOfDevices(), 0u);
    OrviMeasurementStateBlock_t *block = nullptr;
    EXPECT_EQ(OrviFuncGetCalDataBlock(stale, &block), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(OrviDestroy(), OrviSuccess); // and again on the empty registry

    ASSERT_EQ(OrviInitialize(), OrviSuccess); // rebuilt from scratch
    EXPECT_EQ(RegisteredPaths(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ToolkitVersionTest, CopiesTheTextOnlyWhenGivenABuffer)
{
    const char *text = OrviGetToolkitVersion(nullptr);
    EXPECT_STREQ(text, "Orvi SDK 1.4.0.9515");
    char buffer[24];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(OrviGetToolkitVersion(buffer), text);
    EXPECT_STREQ(buffer, "Orvi SDK 1.4.0.9515");
    EXPECT_EQ(buffer[20], 'x'); // 20 bytes copied, nothing more
}

// The number packs major, minor and patch a byte each, and the library is the header's version.
TEST(ToolkitVersionTest, NumberIsTheHeadersVersion)
{
    static_assert(ORVI_MAKE_VERSION(1, 5, 0) == 0x010500);
    static_assert(ORVI_MAKE_VERSION(2, 0, 0) > ORVI_MAKE_VERSION(1, 255, 255));
    EXPECT_EQ(OrviGetVersion(), static_cast<uint32_t>(ORVI_VERSION));
}

} // namespace
