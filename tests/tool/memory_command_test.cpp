// memory dump, restore and reset against a virtual instrument whose memory outlives each run of
// the tool, with the instrument's faults injected between runs.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "orvi_virtual.h"
#include "support/wire_names.h"
#include "tool/tool_run.h"

namespace {

using orvi_test::ParseJsonLines;
using orvi_test::RunTool;

using orvi_test::kReadExternal;
using orvi_test::kWriteExternal;
constexpr uint16_t kExternalSize = 8192;

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The image with one byte of its external record changed and the checksum made to hold again.
std::vector<uint8_t> WithRecordByte(std::vector<uint8_t> image, size_t address, uint8_t value)
{
    const int delta = value - image[address];
    image[address] = value;
    const uint16_t checksum = static_cast<uint16_t>(image[2] + (image[3] << 8) + delta);
    image[2] = static_cast<uint8_t>(checksum);
    image[3] = static_cast<uint8_t>(checksum >> 8);
    return image;
}

// A bus of one factory-calibrated instrument, installed so that the tool (run without
// --simulate) finds it; its memory keeps what each run did.
class MemoryCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus = OrviVirtualBusCreate();
        instrument = OrviVirtualBusAddInstrument(bus, 0, 0);
        ASSERT_EQ(OrviVirtualBusInstall(bus), OrviSuccess);
        folder = orvi_test::FreshTestFolder("orvi_memory_test_");
        factory = Memory();
    }
    void TearDown() override
    {
        OrviSetHidBackend(nullptr);
        OrviVirtualBusDestroy(bus);
        std::filesystem::remove_all(folder);
    }
    std::string Path(const char *name) const { return (folder / name).string(); }
    std::vector<uint8_t> Memory(int memory = OrviVirtualExternalMemory) const
    {
        std::vector<uint8_t> image(memory == OrviVirtualExternalMemory ? kExternalSize : 256);
        OrviVirtualReadMemory(instrument, memory, 0, static_cast<uint16_t>(image.size()),
                              image.data());
        return image;
    }
    // A dump of the external memory as it is now, made by the tool.
    std::string Dump(const char *name)
    {
        const auto run = RunTool({"memory", "dump", Path(name)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Path(name);
    }
    orvi_test::ToolRun Restore(const std::string &file, std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments = {"memory", "restore", file, "--yes"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunTool(arguments);
    }

    OrviVirtualBus_t *bus = nullptr;
    OrviVirtualInstrument_t *instrument = nullptr;
    std::filesystem::path folder;
    std::vector<uint8_t> factory;
};

TEST_F(MemoryCommandTest, RestoreRefusesImagesThatDoNotFitUnlessForced)
{
    std::mt19937 random(20);
    std::vector<uint8_t> noise(kExternalSize);
    for (uint8_t &byte : noise) {
        byte = static_cast<uint8_t>(random());
    }
    WriteFile(Path("noise.bin"), noise);
    const auto refused = Restore(Path("noise.bin"), {"--backup", Path("backup.bin")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Contains(refused.err, "checksum does not hold")) << refused.err;
    EXPECT_EQ(Memory(), factory);
    EXPECT_FALSE(std::filesystem::exists(Path("backup.bin")))
        << "nothing is done before the checks";

    // An internal image of another instrument (serial number) is refused too.
    std::vector<uint8_t> internal = Memory(OrviVirtualInternalMemory);
    const std::vector<uint8_t> own = internal;
    internal[16] = 'X';
    WriteFile(Path("other.bin"), internal);
    const auto other = RunTool(
        {"memory", "restore", "--memory", "internal", Path("other.bin"), "--yes", "--no-backup"});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(Contains(other.err, "serial number")) << other.err;
    EXPECT_EQ(Memory(OrviVirtualInternalMemory), own);

    // Other sensor sensitivities over an intact record: another instrument's, or an older
    // calibration. Over an erased record they are what there is to restore.
    const std::vector<uint8_t> otherSensors = WithRecordByte(factory, 1000, 0x3F);
    WriteFile(Path("sensors.bin"), otherSensors);
    const auto sensors = Restore(Path("sensors.bin"), {"--no-backup"});
    EXPECT_EQ(sensors.exitCode, 1);
    EXPECT_TRUE(Contains(sensors.err, "other sensor sensitivities")) << sensors.err;
    EXPECT_EQ(Memory(), factory);
    ASSERT_EQ(RunTool({"memory", "reset", "--yes", "--no-backup"}).exitCode, 0);
    EXPECT_EQ(Restore(Path("sensors.bin"), {"--no-backup"}).exitCode, 0);
    EXPECT_EQ(Memory(), otherSensors);

    const auto forced = Restore(Path("noise.bin"), {"--force", "--no-backup"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(Memory(), noise);
}

// An instrument whose serial number is erased takes any instrument's internal image: there is
// nothing to compare the image's serial number with.
TEST_F(MemoryCommandTest, InternalImageForAnInstrumentWithoutASerialNumberIsWritten)
{
    std::vector<uint8_t> image = Memory(OrviVirtualInternalMemory);
    const std::vector<uint8_t> noSerial(20, 0xFF);
    OrviVirtualWriteMemory(instrument, OrviVirtualInternalMemory, 16, 20, noSerial.data());
    image[16] = 'X';
    WriteFile(Path("internal.bin"), image);
    const auto run = RunTool(
        {"memory", "restore", "--memory", "internal", Path("internal.bin"), "--yes", "--no-backup"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Memory(OrviVirtualInternalMemory), image);
}

TEST_F(MemoryCommandTest, RestoreBacksUpFirstAndReadsBack)
{
    const std::string image = Dump("image.bin");
    std::vector<uint8_t> changed = factory;
    changed[8000] ^= 0x5A; // outside the record: the image still fits
    OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 0, kExternalSize, changed.data());

    const auto run = Restore(image, {"--backup", Path("before.bin")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, Path("before.bin"))) << run.out;
    EXPECT_EQ(ReadFile(Path("before.bin")), changed);
    EXPECT_EQ(Memory(), factory);
    EXPECT_EQ(Restore(image, {"--backup", Path("before.bin")}).exitCode, 2)
        << "a backup never overwrites a file";
}

TEST_F(MemoryCommandTest, DefaultBackupIsNamedAfterTheInstrument)
{
    const std::string image = Dump("image.bin");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const auto run = Restore(image);
    std::filesystem::current_path(previous);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int backups = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("orvi-backup-OV2-24-000001-external-", 0) == 0) {
            ++backups;
            EXPECT_TRUE(Contains(run.out, name)) << run.out;
            EXPECT_EQ(ReadFile(entry.path().string()), factory);
        }
    }
    EXPECT_EQ(backups, 1);
}

struct WriteFault {
    const char *name;
    OrviVirtualFault_t fault;
    uint8_t status;
    uint32_t chunk;    // chunks of 32 bytes written before the fault
    bool otherSensors; // a forced restore of an image with other sensor sensitivities
};

// The arguments of the restore command the tool advises in `err`, without the program's name.
std::vector<std::string> AdvisedRestore(const std::string &err)
{
    const std::string lead = "put the backup back with 'orvi ";
    const size_t start = err.find(lead);
    if (start == std::string::npos) {
        return {};
    }
    std::istringstream words(err.substr(start + lead.size(), err.find('\'', start + lead.size()) -
                                                                 start - lead.size()));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

TEST_F(MemoryCommandTest, RestoreStoppedPartWaySaysHowToPutTheBackupBack)
{
    const WriteFault kFaults[] = {
        {"time-out", OrviVirtualFaultTimeout, 0, 1, false},
        {"failed write", OrviVirtualFaultWriteFail, 0, 150, false},
        {"status 0xCD", OrviVirtualFaultStatus, 0xCD, 75, false},
        {"wrong echo", OrviVirtualFaultWrongEcho, 0, 20, false},
        // Past the record: the instrument now holds the other sensitivities with their checksum.
        {"forced, other sensors, after the record", OrviVirtualFaultStatus, 0xCD, 200, true},
    };
    WriteFile(Path("other.bin"), WithRecordByte(factory, 5790, 'Q')); // a stored matrix's name
    WriteFile(Path("sensors.bin"), WithRecordByte(factory, 1000, 0x3F));
    for (const WriteFault &fault : kFaults) {
        SCOPED_TRACE(fault.name);
        OrviVirtualLoadFactoryImage(instrument);
        std::filesystem::remove(Path("backup.bin"));
        OrviVirtualInjectFault(instrument, kWriteExternal, fault.fault, fault.status, fault.chunk,
                               1);
        const auto run =
            fault.otherSensors
                ? Restore(Path("sensors.bin"), {"--force", "--backup", Path("backup.bin")})
                : Restore(Path("other.bin"), {"--backup", Path("backup.bin")});
        OrviVirtualClearFaults(instrument);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, "incomplete")) << run.err;
        EXPECT_NE(Memory(), factory);
        // The command the tool gives is the one that works.
        std::vector<std::string> advised = AdvisedRestore(run.err);
        ASSERT_FALSE(advised.empty()) << run.err;
        EXPECT_EQ(advised.back(), Path("backup.bin"));
        advised.push_back("--no-backup");
        const auto back = RunTool(advised);
        EXPECT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(Memory(), factory);
    }
}

TEST_F(MemoryCommandTest, WritesThatDoNotTakeAreCaughtByTheReadBack)
{
    std::vector<uint8_t> changed = factory;
    for (const size_t address : {7005, 7000, 7008}) {
        changed[address] ^= 0xFF;
    }
    WriteFile(Path("changed.bin"), changed);
    OrviVirtualIgnoreWrites(instrument, OrviVirtualExternalMemory, 6990, 7010);
    const auto run = Restore(Path("changed.bin"), {"--backup", Path("backup.bin")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "did not keep")) << run.err;
    EXPECT_TRUE(Contains(run.err, "3 bytes differ, the first at address 7000")) << run.err;
}

// The reply of an external read of `length` bytes at `address`, from the image.
std::array<uint8_t, 64> ExternalReadReply(const std::vector<uint8_t> &image, uint16_t address,
                                          uint8_t length)
{
    std::array<uint8_t, 64> reply{};
    reply[1] = kReadExternal;
    reply[2] = static_cast<uint8_t>(address >> 8);
    reply[3] = static_cast<uint8_t>(address);
    reply[4] = length;
    std::copy_n(image.begin() + address, length, reply.begin() + 5);
    return reply;
}

TEST_F(MemoryCommandTest, DumpRefusesReadsThatDisagree)
{
    // The external reads of one clean dump: the open's record read, the dump's two reads, then
    // the record check's read of the instrument's memory (OrviCheckMemoryImage).
    OrviVirtualClearLog(instrument);
    Dump("clean.bin");
    uint32_t reads = 0;
    for (uint32_t i = 0; i < OrviVirtualLogCount(instrument); ++i) {
        uint8_t report[65];
        OrviVirtualLogEntry(instrument, i, report);
        reads += report[1] == kReadExternal;
    }
    constexpr uint32_t kImageReads = 139;
    constexpr uint8_t kChunk = 59;
    ASSERT_GT(reads, 3 * kImageReads);
    // The open's record read answered as the memory holds, then the first chunk of the dump's
    // first read answered with one byte changed.
    const uint32_t recordReads = reads - 3 * kImageReads;
    for (uint32_t i = 0; i < recordReads; ++i) {
        const uint16_t address = static_cast<uint16_t>(i * kChunk);
        const uint8_t length = static_cast<uint8_t>(std::min<uint32_t>(kChunk, 6030 - address));
        OrviVirtualQueueReply(instrument, kReadExternal,
                              ExternalReadReply(factory, address, length).data());
    }
    std::array<uint8_t, 64> changed = ExternalReadReply(factory, 0, kChunk);
    changed[5 + 40] ^= 0x01;
    OrviVirtualQueueReply(instrument, kReadExternal, changed.data());
    const auto run = RunTool({"memory", "dump", Path("changed.bin")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "two reads")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("changed.bin")));

    // A short reply is no disagreement: the read goes on from the bytes delivered.
    OrviVirtualInjectFault(instrument, kReadExternal, OrviVirtualFaultShortRead, 0, recordReads,
                           1);
    const auto shortRun = RunTool({"memory", "dump", Path("short.bin")});
    ASSERT_EQ(shortRun.exitCode, 0) << shortRun.err;
    EXPECT_EQ(ReadFile(Path("short.bin")), factory);
}

TEST_F(MemoryCommandTest, DumpOfABrokenRecordNeedsForceAndSaysSo)
{
    std::vector<uint8_t> broken = factory;
    broken[1000] ^= 0x10;
    OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 0, kExternalSize, broken.data());
    const auto refused = RunTool({"memory", "dump", Path("broken.bin")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Contains(refused.err, "checksum does not hold")) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(Path("broken.bin")));
    const auto forced = RunTool({"memory", "dump", "--force", Path("broken.bin")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(Contains(forced.out, "checksum does not hold")) << forced.out;
    EXPECT_EQ(ReadFile(Path("broken.bin")), broken);
}

TEST_F(MemoryCommandTest, FilesThatCannotBeWrittenExitWithTheSystemsReason)
{
    const auto missing = RunTool({"memory", "dump", Path("no-such-folder/image.bin")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Contains(missing.err, "writing " + Path("no-such-folder/image.bin") + ": "))
        << missing.err;
#if !defined(_WIN32)
    const auto full = RunTool({"memory", "dump", "--memory", "internal", "--force", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(Contains(full.err, "No space left on device")) << full.err;
    const auto external = RunTool({"memory", "dump", "--force", "/dev/full"});
    EXPECT_EQ(external.exitCode, 1) << external.err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    // A symbolic link keeps naming the file, which gets the new contents.
    WriteFile(Path("target.bin"), {9});
    std::filesystem::create_symlink(Path("target.bin"), Path("link.bin"));
    EXPECT_EQ(RunTool({"memory", "dump", "--force", Path("link.bin")}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.bin")));
    EXPECT_EQ(ReadFile(Path("target.bin")), factory);
    std::filesystem::remove(Path("link.bin"));
    std::filesystem::remove(Path("target.bin"));
#endif
    // A file the dump replaces is never left half written, and no temporary stays behind.
    WriteFile(Path("old.bin"), {1, 2, 3});
    EXPECT_EQ(RunTool({"memory", "dump", "--force", Path("old.bin")}).exitCode, 0);
    EXPECT_EQ(ReadFile(Path("old.bin")), factory);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(MemoryCommandTest, ErasedCalibrationIsNamedAndNotMeasured)
{
    const auto reset = RunTool({"memory", "reset", "--yes", "--backup", Path("backup.bin")});
    ASSERT_EQ(reset.exitCode, 0) << reset.err;
    EXPECT_EQ(ReadFile(Path("backup.bin")), factory);

    const auto info = RunTool({"--format", "json", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const auto identity = ParseJsonLines(info.out).at(0);
    EXPECT_EQ(identity.at("capabilities"), "none");
    EXPECT_TRUE(Contains(identity.at("calibration_record"), "erased")) << info.out;
    for (const char *command : {"measure", "ambient"}) {
        const auto run = RunTool({command});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(Contains(run.err, "the instrument's calibration is erased; restore a backup"))
            << run.err;
    }
    EXPECT_EQ(Restore(Path("backup.bin"), {"--no-backup"}).exitCode, 0);
    EXPECT_EQ(RunTool({"measure"}).exitCode, 0);
}

TEST_F(MemoryCommandTest, ResetStoppedPartWaySaysHowToPutTheBackupBack)
{
    OrviVirtualInjectFault(instrument, kWriteExternal, OrviVirtualFaultTimeout, 0, 10, 1);
    const auto run = RunTool({"memory", "reset", "--yes", "--backup", Path("backup.bin")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "incomplete; put the backup back with 'orvi memory restore "
                                  "--memory external --yes " +
                                      Path("backup.bin")))
        << run.err;
    EXPECT_EQ(ReadFile(Path("backup.bin")), factory);
}

} // namespace
