// Shared by the file suites: reading through the C entry points into owned objects, and a folder
// of the running test's own.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace orvc_test {

struct FreeCgats {
    void operator()(OrvcCgats_t *cgats) const { OrvcCgatsFree(cgats); }
};
using Cgats = std::unique_ptr<OrvcCgats_t, FreeCgats>;

// The status of reading text as source, the document, and the reason of a failure.
struct CgatsRead {
    OrvcStatus_t status;
    Cgats cgats;
    std::string why;
};

inline CgatsRead ReadCgats(const std::string &text, const char *source = "test.cgats")
{
    OrvcCgats_t *cgats = nullptr;
    char why[512] = "";
    const OrvcStatus_t status =
        OrvcCgatsRead(text.data(), text.size(), source, &cgats, why, sizeof why);
    return {status, Cgats(cgats), why};
}

inline std::string Cell(OrvcCgats_t *cgats, uint32_t table, uint32_t set, uint32_t field)
{
    const char *cell = OrvcCgatsCell(OrvcCgatsTableAt(cgats, table), set, field);
    return cell == nullptr ? "<none>" : cell;
}

// A folder for the running test, removed when it ends.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 (std::string("orvc_") + info->test_suite_name() + "_" + info->name() + "_" +
                  std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const char *name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

} // namespace orvc_test
