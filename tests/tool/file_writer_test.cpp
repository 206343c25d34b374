// The tool's file writer: an exclusive temporary beside the target, synced before the rename, and
// the target untouched when any step fails.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tool/tool_run.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/tool_error.h"

using namespace orvi::tool;

namespace {

std::string ReadText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts every directory entry, subfolders and links included, so a leftover temporary of any kind
// raises the number.
size_t FilesIn(const std::filesystem::path &folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

// What the replaced calls do; plain functions reach it through these.
FileWriterCalls systemCalls;
// Holds the name of the step that is to fail; the replaced calls compare it by content with
// "write", "sync" and "close".
const char *failingCall = "";
std::filesystem::path plantedVictim;
int syncs = 0;
int fdSynced = -1;
int fdClosed = -1;

int PlantThenCreate(const char *path)
{
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // taken and is not planted over.
    if (!plantedVictim.empty() && !std::filesystem::exists(std::filesystem::symlink_status(path))) {
#if defined(_WIN32)
        std::ofstream(path) << "planted";
#else
        std::filesystem::create_symlink(plantedVictim, path);
#endif
        // Clearing the path limits the plant to one attempt, so a retry under another name can
        // succeed; the test also reads the empty path as proof that the plant happened.
        plantedVictim.clear();
    }
    return systemCalls.createExclusive(path);
}

long long MaybeFailingWrite(int fd, const void *data, size_t size)
{
    if (std::string(failingCall) == "write") {
        errno = ENOSPC;
        return -1;
    }
    return systemCalls.write(fd, data, size);
}

int MaybeFailingSync(int fd)
{
    ++syncs;
    fdSynced = fd;
    if (std::string(failingCall) == "sync") {
        errno = EIO;
        return -1;
    }
    return systemCalls.sync(fd);
}

int MaybeFailingClose(int fd)
{
    fdClosed = fd;
    // The real close runs even when a failure is to be reported, otherwise the descriptor would
    // leak and Windows could refuse to delete the temporary.
    const int result = systemCalls.close(fd);
    if (std::string(failingCall) == "close") {
        errno = EIO;
        return -1;
    }
    return result;
}

class FileWriterTest : public orvi_test::ToolFileTest {
protected:
    void SetUp() override
    {
        ToolFileTest::SetUp();
        // The setter hands back the calls it replaces; the wrappers forward to them and TearDown
        // reinstalls them, so this must run before the first write of a test.
        systemCalls = SetFileWriterCalls(
            {PlantThenCreate, MaybeFailingWrite, MaybeFailingSync, MaybeFailingClose});
        // These globals outlive the fixture object, so one test's failing step or counts would
        // otherwise carry into the next.
        failingCall = "";
        plantedVictim.clear();
        syncs = 0;
        fdSynced = fdClosed = -1;
    }
    void TearDown() override
    {
        SetFileWriterCalls(systemCalls);
        ToolFileTest::TearDown();
    }
};

TEST_F(FileWriterTest, SyncsTheTemporaryBeforeTheRename)
{
    const std::string target = Write("image.bin", "old");
    WriteFileAtomically(target, std::string_view("new contents"));
    EXPECT_EQ(ReadText(target), "new contents");
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(fdSynced, fdClosed) << "the file synced is the file written";
    EXPECT_EQ(FilesIn(folder), 1u) << "no temporary stays behind";
}

TEST_F(FileWriterTest, AFileOrLinkPlantedUnderTheTemporarysNameIsNeitherFollowedNorReplaced)
{
    const std::string victim = Write("victim.txt", "keep me");
    const std::string target = Write("image.bin", "old");
#if !defined(_WIN32)
    // The name the writer used before it chose its names at random.
    std::filesystem::create_symlink(victim, target + ".orvi-tmp");
#endif
    // The replaced create call consumes this, because the test cannot know the chosen name in
    // advance.
    plantedVictim = victim; // and one planted under the very name chosen, just before it is created
    WriteFileAtomically(target, std::string_view("new"));
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(victim), "keep me");
    EXPECT_TRUE(plantedVictim.empty()) << "the plant was made";
}

TEST_F(FileWriterTest, AFailingStepLeavesTheTargetAsItWasAndNoTemporary)
{
    for (const char *call : {"write", "sync", "close"}) {
        SCOPED_TRACE(call);
        // Each round writes "old" afresh, so a target damaged in one round cannot affect the next.
        const std::string target = Write("image.bin", "old");
        failingCall = call;
        try {
            WriteFileAtomically(target, std::string_view("new"));
            ADD_FAILURE() << "no failure reported";
        } catch (const ToolFailure &failure) {
            // The message must name the target the caller passed, not the temporary.
            EXPECT_NE(std::string(failure.what()).find("writing " + target + ": "),
                      std::string::npos)
                << failure.what();
        }
        EXPECT_EQ(ReadText(target), "old");
        // The one entry is image.bin itself; a second would be an abandoned temporary.
        EXPECT_EQ(FilesIn(folder), 1u);
    }
}

} // namespace
