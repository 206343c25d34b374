#include "tool/tool_run.h"

#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tools/orvi/app.h"

using namespace orvi::tool;

namespace orvi_test {

ToolRun RunTool(const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv = {"orvi"};
    for (const std::string &argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunOrvi(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

std::filesystem::path FreshTestFolder(const std::string &prefix)
{
    // The same test may run at once in other builds on this machine: one suffix per process.
    static const std::string run = std::to_string(std::random_device{}());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + run);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

namespace {

std::string JsonToken(const std::string &line, size_t &i)
{
    std::string token;
    if (line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\') {
                ++i;
            }
            token += line[i];
        }
        ++i;
        return token;
    }
    while (i < line.size() && line[i] != ',' && line[i] != '}') {
        token += line[i++];
    }
    return token;
}

} // namespace

std::vector<JsonObject> ParseJsonLines(const std::string &text)
{
    std::vector<JsonObject> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        JsonObject object;
        size_t i = 1; // past '{'
        while (i < line.size() && line[i] != '}') {
            const std::string name = JsonToken(line, i);
            ++i; // ':'
            object[name] = JsonToken(line, i);
            if (line[i] == ',') {
                ++i;
            }
        }
        objects.push_back(object);
    }
    return objects;
}

std::vector<std::map<std::string, std::string>> ParseCsv(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::stringstream stream(line);
        std::string cell;
        while (std::getline(stream, cell, ',')) {
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    std::vector<std::map<std::string, std::string>> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> record;
        for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) {
            record[rows[0][c]] = rows[r][c];
        }
        records.push_back(record);
    }
    return records;
}

void ToolFileTest::SetUp()
{
    folder = FreshTestFolder("orvi_tool_test_");
}

void ToolFileTest::TearDown()
{
    std::filesystem::remove_all(folder);
}

std::string ToolFileTest::Path(const std::string &name) const
{
    return (folder / name).string();
}

std::string ToolFileTest::Write(const std::string &name, const std::string &text) const
{
    const std::string path = Path(name);
    std::ofstream(path) << text;
    return path;
}

} // namespace orvi_test
