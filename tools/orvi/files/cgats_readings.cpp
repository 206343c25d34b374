#include "tools/orvi/files/cgats_readings.h"

#include <ctime>
#include <memory>
#include <stdexcept>
#include <utility>

#include "orvi_colour.h"
#include "tools/orvi/commands/flicker_report.h"

namespace orvi::tool {

namespace {

struct CgatsText {
    std::string operator()(double v) const { return CgatsNumber(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(const std::string &v) const { return v; }
    std::string operator()(NoValue) const { return "nan"; }
};

std::string FieldText(const Record &record, const std::string &name)
{
    for (const Field &field : record) {
        if (field.name == name) {
            return std::visit(CgatsText{}, field.value);
        }
    }
    throw std::logic_error("a reading without the field " + name);
}

using Keywords = std::vector<std::pair<std::string, std::string>>;

void Require(OrvcStatus_t status, const char *why)
{
    if (status != OrvcOk) {
        throw std::runtime_error(std::string("writing CGATS: ") + why);
    }
}

// A table of this tool: DESCRIPTOR, ORIGINATOR "orvi" and CREATED, then the keywords given.
void AddToolTable(OrvcCgats_t *cgats, const ToolTableParts &parts, const std::string &created)
{
    char why[512] = "";
    OrvcCgatsTable_t *table = nullptr;
    Require(OrvcCgatsAddTable(cgats, "CGATS.17", &table, why, sizeof why), why);
    Keywords all = {{"DESCRIPTOR", parts.descriptor}, {"ORIGINATOR", "orvi"}, {"CREATED", created}};
    all.insert(all.end(), parts.keywords.begin(), parts.keywords.end());
    for (const auto &[name, value] : all) {
        Require(OrvcCgatsSetKeyword(table, name.c_str(), value.c_str(), why, sizeof why), why);
    }
    std::vector<const char *> names;
    for (const std::string &field : parts.fields) {
        names.push_back(field.c_str());
    }
    Require(OrvcCgatsSetFields(table, static_cast<uint32_t>(names.size()), names.data(), why,
                               sizeof why),
            why);
    for (const auto &set : parts.sets) {
        std::vector<const char *> cells;
        for (const std::string &cell : set) {
            cells.push_back(cell.c_str());
        }
        Require(OrvcCgatsAddSet(table, cells.data(), why, sizeof why), why);
    }
}

} // namespace

std::string WrittenCgats(OrvcCgats_t *cgats)
{
    char why[512] = "";
    size_t needed = 0;
    OrvcCgatsWrite(cgats, nullptr, 0, &needed, nullptr, 0);
    std::string text(needed, '\0');
    Require(OrvcCgatsWrite(cgats, text.data(), text.size(), &needed, why, sizeof why), why);
    text.resize(needed - 1);
    return text;
}

std::string ToolTable(const std::string &descriptor, const Keywords &keywords,
                      const std::vector<std::string> &fields,
                      const std::vector<std::vector<std::string>> &sets)
{
    return ToolTables({{descriptor, keywords, fields, sets}});
}

std::string ToolTables(const std::vector<ToolTableParts> &tables)
{
    OrvcCgats_t *created = nullptr;
    Require(OrvcCgatsCreate(&created), "out of memory");
    const std::unique_ptr<OrvcCgats_t, void (*)(OrvcCgats_t *)> cgats(created, OrvcCgatsFree);
    const std::string now = CreatedNow();
    for (const ToolTableParts &parts : tables) {
        AddToolTable(created, parts, now);
    }
    return WrittenCgats(created);
}

std::string CreatedNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char created[32];
    std::strftime(created, sizeof created, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return created;
}

std::string CgatsNumber(double value)
{
    char text[ORVC_NUMBER_TEXT_SIZE];
    OrvcCgatsFormatNumber(value, text, sizeof text);
    return text;
}

std::string CgatsDefined(bool defined, double value)
{
    return defined ? CgatsNumber(value) : "nan";
}

std::string MeasureCgats(const std::vector<Record> &readings)
{
    struct Column {
        const char *cgats;
        const char *record;
    };
    constexpr Column kColumns[] = {{"SAMPLE_ID", "reading"}, {"XYZ_X", "X"}, {"XYZ_Y", "Y"},
                                   {"XYZ_Z", "Z"},           {"XYY_X", "x"}, {"XYY_Y", "y"},
                                   {"XYY_CAPY", "Y"},        {"CCT", "cct"}, {"DUV", "duv"},
                                   {"RANGE", "range"}};
    std::vector<std::string> fields;
    for (const Column &column : kColumns) {
        fields.emplace_back(column.cgats);
    }
    std::vector<std::vector<std::string>> sets;
    for (const Record &reading : readings) {
        std::vector<std::string> cells;
        for (const Column &column : kColumns) {
            cells.push_back(FieldText(reading, column.record));
        }
        sets.push_back(std::move(cells));
    }
    return ToolTable("Orvi colorimeter readings",
                     {{"INSTRUMENTATION", "Orvi colorimeter"},
                      {"LUMINANCE_UNIT", "cd/m2 (XYZ_Y, XYY_CAPY)"},
                      {"CCT_UNIT", "K"}},
                     fields, sets);
}

std::string FlickerCgats(const OrvcFlickerResult_t &result, const std::vector<uint8_t> &samples,
                         uint8_t interval)
{
    const bool measured = result.verdict == OrvcFlickerMeasured;
    const auto number = [&](double value) { return CgatsDefined(measured, value); };
    const double sampleRate = 10000.0 / interval;
    const std::string ieee = Ieee1789Name(result.ieee1789);
    std::vector<std::vector<std::string>> sets;
    for (size_t i = 0; i < samples.size(); ++i) {
        sets.push_back({std::to_string(i + 1),
                        CgatsNumber(1000.0 * static_cast<double>(i) / sampleRate),
                        std::to_string(samples[i])});
    }
    return ToolTable("Orvi colorimeter backlight capture",
                     {{"INSTRUMENTATION", "Orvi colorimeter"},
                      {"FLICKER_FREQUENCY_HZ", number(result.frequencyHz)},
                      {"FLICKER_PERCENT", number(result.percentFlicker)},
                      {"FLICKER_CONTRAST_PERCENT", number(result.contrastPercent)},
                      {"FLICKER_RMS_PERCENT", number(result.rmsPercent)},
                      {"FLICKER_INDEX", number(result.flickerIndex)},
                      {"FLICKER_IEEE1789", ieee.empty() ? "none" : ieee},
                      {"FLICKER_VERDICT", VerdictName(result.verdict)},
                      {"FLICKER_RANGE", RangeName(FlickerRange(result))},
                      {"SAMPLE_RATE_HZ", CgatsNumber(sampleRate)}},
                     {"SAMPLE_ID", "TIME_MS", "LEVEL"}, sets);
}

} // namespace orvi::tool
