#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "link/command_channel.h"
#include "support/scripted_backend.h"
#include "support/wire_names.h"

using namespace orvi;

namespace orvi_test {
namespace {

using Bytes = std::vector<uint8_t>;

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override { scripted.interfaces = {{}}; }
    void TearDown() override { OrviSetHidBackend(nullptr); }

    // A device object on the scripted backend, attached to its first interface.
    std::unique_ptr<CZandelHIDDevice> Attached()
    {
        const OrviHidBackend_t backend = scripted.Backend();
        EXPECT_EQ(OrviSetHidBackend(&backend), OrviSuccess);
        auto device = std::make_unique<CZandelHIDDevice>();
        EXPECT_TRUE(device->Attach(0x1209, 0x0001, 0));
        return device;
    }

    // 65 request bytes 1, 2, ..., 65: the last one must never reach the wire.
    static Bytes Request()
    {
        Bytes request(65);
        for (size_t i = 0; i < request.size(); ++i) {
            request[i] = static_cast<uint8_t>(i + 1);
        }
        return request;
    }

    ScriptedBackend scripted;
};

TEST_F(ChannelTest, FramesOneReportEachWay)
{
    auto device = Attached();
    Bytes payload(64);
    for (size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<uint8_t>(0x80 + i);
    }
    scripted.reads = {ScriptedBackend::Reply(payload)};
    const Bytes request = Request();
    Bytes reply(65, 0xAA);
    uint32_t written = 0;
    uint32_t replyLength = 0;
    ASSERT_EQ(device->SendGetData(request.data(), &written, reply.data(), &replyLength, 1000),
              LinkResult::Ok);

    ASSERT_EQ(scripted.writes.size(), 1u);
    Bytes expectedWire(request.begin(), request.begin() + 64);
    expectedWire.insert(expectedWire.begin(), 0);
    EXPECT_EQ(scripted.writes[0], expectedWire);
    EXPECT_EQ(written, 65u);
    Bytes expectedReply = payload;
    expectedReply.push_back(0);
    EXPECT_EQ(reply, expectedReply);
    EXPECT_EQ(replyLength, 65u);
}

// Whatever lengths an interface reports, the channel reads at most 65 request bytes, writes at
// most 65 reply bytes and zero-fills what a short report does not carry.
TEST_F(ChannelTest, OddReportLengthsStayInsideTheCallersBuffers)
{
    const struct {
        uint16_t input;
        uint16_t output;
    } cases[] = {{0, 0}, {1, 1}, {10, 12}, {66, 66}, {300, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << "/" << c.output);
        scripted = ScriptedBackend{};
        scripted.interfaces = {{.inputLength = c.input, .outputLength = c.output}};
        auto device = Attached();
        Bytes incoming(c.input, 0x55);
        if (c.input > 0) {
            incoming[0] = 0;
        }
        scripted.reads = {{0, incoming}};
        const Bytes request = Request();
        Bytes reply(65, 0xAA);
        uint32_t written = 0;
        uint32_t replyLength = 0;
        ASSERT_EQ(device->SendGetData(request.data(), &written, reply.data(), &replyLength, 10),
                  LinkResult::Ok);

        const Bytes &wire = scripted.writes.at(0);
        ASSERT_EQ(wire.size(), c.output);
        const size_t copied = std::min<size_t>(c.input, 65);
        for (size_t i = 1; i < wire.size(); ++i) {
            EXPECT_EQ(wire[i], i <= copied ? request[i - 1] : 0) << "wire byte " << i;
        }
        for (size_t i = 0; i < reply.size(); ++i) {
            EXPECT_EQ(reply[i], i + 1 < copied ? 0x55 : 0) << "reply byte " << i;
        }
        EXPECT_EQ(replyLength, copied);
    }
}

// Link results through the commander to DoCommand's statuses.
TEST_F(ChannelTest, DoCommandMapsLinkResultsAndStatusBytes)
{
    const struct {
        const char *name;
        int32_t writeResult;
        ScriptedRead read;
        LinkResult channelResult;
        int status;
        bool attachedAfter;
    } cases[] = {
        {"success", 0, ScriptedBackend::Reply({0x00, kClose}), LinkResult::Ok, OrviSuccess, true},
        {"status 0x05", 0, ScriptedBackend::Reply({0x05}), LinkResult::Ok, 5, true},
        {"status 0x42", 0, ScriptedBackend::Reply({0x42}), LinkResult::Ok, 66, true},
        {"read time-out", 0, {-2, {}}, LinkResult::Timeout, OrviErrCommandTimeout, false},
        {"read failure", 0, {-1, {}}, LinkResult::Failure, OrviErrCommandFailed, true},
        {"write failure", -1, {}, LinkResult::Failure, OrviErrCommandFailed, false},
    };
    const Bytes request = Request();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool throughDoCommand : {false, true}) {
            scripted = ScriptedBackend{};
            scripted.interfaces = {{}};
            scripted.writeResults = {c.writeResult};
            scripted.reads = {c.read};
            auto device = Attached();
            Bytes reply(65, 0xAA);
            uint32_t written = 0;
            uint32_t replyLength = 99;
            if (throughDoCommand) {
                EXPECT_EQ(DoCommand(*device, request.data(), 64, reply.data(), &replyLength, 1000),
                          c.status);
            } else {
                EXPECT_EQ(
                    device->SendGetData(request.data(), &written, reply.data(), &replyLength, 1000),
                    c.channelResult);
            }
            EXPECT_EQ(device->commander.IsAttached(), c.attachedAfter);
            if (c.writeResult != 0) {
                EXPECT_TRUE(scripted.readLengths.empty()); // no read after a failed write
            } else if (c.read.result != 0) {
                EXPECT_EQ(replyLength, 0u);
            } else {
                EXPECT_EQ(reply[0], c.read.report[1]); // the reply is there even with a status
            }
        }
    }
}

// After a failed read its reply may still come: the next request waits for it first, and a wait
// that ends without it is no time-out of the link, which stays open.
TEST_F(ChannelTest, StaleReplyWaitThatEndsEmptyKeepsTheLink)
{
    scripted.reads = {{-1, {}}, {-2, {}}, ScriptedBackend::Reply({0x00, kClose})};
    auto device = Attached();
    const Bytes request = Request();
    Bytes reply(65);
    uint32_t replyLength = 0;
    EXPECT_EQ(DoCommand(*device, request.data(), 64, reply.data(), &replyLength, 1000),
              OrviErrCommandFailed);
    EXPECT_EQ(DoCommand(*device, request.data(), 64, reply.data(), &replyLength, 1000),
              OrviSuccess);
    EXPECT_TRUE(device->commander.IsAttached());
    EXPECT_EQ(scripted.writes.size(), 2u);
    EXPECT_EQ(scripted.readLengths.size(), 3u) << "the failed read, the stale wait, the reply";
}

TEST_F(ChannelTest, ClosedOrNeverFoundLinkFailsWithoutWriting)
{
    const Bytes request = Request();
    Bytes reply(65);
    uint32_t replyLength = 0;

    scripted.reads = {}; // the first command times out and closes the link
    auto timedOut = Attached();
    EXPECT_EQ(DoCommand(*timedOut, request.data(), 64, reply.data(), &replyLength, 1000),
              OrviErrCommandTimeout);
    EXPECT_EQ(DoCommand(*timedOut, request.data(), 64, reply.data(), &replyLength, 1000),
              OrviErrCommandFailed);
    uint32_t written = 0;
    EXPECT_EQ(timedOut->SendData(request.data(), &written), LinkResult::Failure);
    EXPECT_EQ(scripted.writes.size(), 1u);

    scripted.interfaces.clear();
    auto neverFound = std::make_unique<CZandelHIDDevice>();
    EXPECT_FALSE(neverFound->Attach(0x1209, 0x0001, 0));
    EXPECT_EQ(DoCommand(*neverFound, request.data(), 64, reply.data(), &replyLength, 1000),
              OrviErrCommandFailed);
    EXPECT_EQ(neverFound->SendGetData(request.data(), &written, reply.data(), &replyLength, 1),
              LinkResult::Failure);
    EXPECT_EQ(scripted.writes.size(), 1u);
    EXPECT_STREQ(neverFound->GetDevicePath(), "");
}

TEST_F(ChannelTest, SendDataWritesOneReportAndReadsNothing)
{
    auto device = Attached();
    const Bytes request = Request();
    uint32_t written = 0;
    EXPECT_EQ(device->SendData(request.data(), &written), LinkResult::Ok);
    EXPECT_EQ(written, 65u);
    ASSERT_EQ(scripted.writes.size(), 1u);
    EXPECT_EQ(scripted.writes[0][1], request[0]);
    EXPECT_TRUE(scripted.readLengths.empty());
}

TEST_F(ChannelTest, DevicePausesUseTheTransportClock)
{
    auto device = Attached();
    device->Pause(10);
    device->WaitNoPendingInstallEvents(1000);
    EXPECT_EQ(scripted.sleptMs, 10u);
}

} // namespace
} // namespace orvi_test
