#include "tools/orvi/cgats_readings.h"

#include "tools/orvi/flicker_report.h"

#include <stdexcept>

#include "tools/orvi/cgats.h"

namespace {

struct CgatsText {
    std::string operator()(double v) const { return CgatsDecimal(v); }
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

} // namespace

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
    CgatsTable table = NewCgatsTable("CGATS.17", "Orvi colorimeter readings");
    table.keywords.insert(table.keywords.end(), {{"INSTRUMENTATION", "Orvi colorimeter"},
                                                 {"LUMINANCE_UNIT", "cd/m2 (XYZ_Y, XYY_CAPY)"},
                                                 {"CCT_UNIT", "K"}});
    for (const Column &column : kColumns) {
        table.fields.emplace_back(column.cgats);
    }
    for (const Record &reading : readings) {
        std::vector<std::string> cells;
        for (const Column &column : kColumns) {
            cells.push_back(FieldText(reading, column.record));
        }
        table.rows.push_back(std::move(cells));
    }
    return FormatCgats(table);
}

std::string FlickerCgats(const OrvcFlickerResult_t &result, const std::vector<uint8_t> &samples,
                         uint8_t interval)
{
    const bool measured = result.verdict == OrvcFlickerMeasured;
    const auto number = [&](double value) { return measured ? CgatsDecimal(value) : "nan"; };
    const double sampleRate = 10000.0 / interval;
    CgatsTable table = NewCgatsTable("CGATS.17", "Orvi colorimeter backlight capture");
    table.keywords.insert(table.keywords.end(),
                          {{"INSTRUMENTATION", "Orvi colorimeter"},
                           {"FLICKER_FREQUENCY_HZ", number(result.frequencyHz)},
                           {"FLICKER_PERCENT", number(result.percentFlicker)},
                           {"FLICKER_CONTRAST_PERCENT", number(result.contrastPercent)},
                           {"FLICKER_RMS_PERCENT", number(result.rmsPercent)},
                           {"FLICKER_INDEX", number(result.flickerIndex)},
                           {"FLICKER_IEEE1789", measured ? Ieee1789Name(result.ieee1789) : "none"},
                           {"FLICKER_VERDICT", VerdictName(result.verdict)},
                           {"FLICKER_RANGE", RangeName(FlickerRange(result))},
                           {"SAMPLE_RATE_HZ", CgatsDecimal(sampleRate)}});
    table.fields = {"SAMPLE_ID", "TIME_MS", "LEVEL"};
    for (size_t i = 0; i < samples.size(); ++i) {
        table.rows.push_back({std::to_string(i + 1),
                              CgatsDecimal(1000.0 * static_cast<double>(i) / sampleRate),
                              std::to_string(samples[i])});
    }
    return FormatCgats(table);
}
