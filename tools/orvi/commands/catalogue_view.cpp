#include "tools/orvi/commands/catalogue_view.h"

#include <cstring>

#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

const char *KindName(uint32_t type, int16_t index)
{
    switch (type) {
    case CalMatrix:
        return index < 0 ? "identity" : "stored matrix";
    case CalGenericCMF:
        return "generic";
    case CalMappedDisplay:
        return "display type";
    case CalUserDisplay:
        return "user display data";
    default:
        return "other";
    }
}

// Text of a fixed-width field, never read past its width.
std::string FieldText(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

struct Catalogue {
    uint32_t count = 0;
    CalibrationEntry **entries = nullptr;
    CalibrationEntry *current = nullptr;
};

Catalogue ReadCatalogue(void *handle)
{
    Catalogue catalogue;
    Check(OrviGetCalibrationList(handle, &catalogue.count, &catalogue.entries),
          "reading the calibration list");
    Check(OrviGetCalibration(handle, &catalogue.current), "reading the current calibration");
    return catalogue;
}

} // namespace

void WriteCatalogue(void *handle, RecordWriter &writer)
{
    const Catalogue catalogue = ReadCatalogue(handle);
    std::vector<Record> rows;
    for (uint32_t i = 0; i < catalogue.count; ++i) {
        const CalibrationEntry &entry = *catalogue.entries[i];
        rows.push_back({{"calibration", int64_t{i}, ""},
                        {"current", int64_t{catalogue.entries[i] == catalogue.current}, ""},
                        {"kind", std::string(KindName(entry.type, entry.index)), ""},
                        {"label", FieldText(entry.label, sizeof entry.label), ""},
                        {"name", FieldText(entry.name, sizeof entry.name), ""}});
    }
    writer.WriteTable(rows);
}

void ChooseCalibration(void *handle, const std::string &choice)
{
    const Catalogue catalogue = ReadCatalogue(handle);
    for (uint32_t i = 0; i < catalogue.count; ++i) {
        CalibrationEntry *entry = catalogue.entries[i];
        if (choice == std::to_string(i) || choice == FieldText(entry->label, sizeof entry->label) ||
            choice == FieldText(entry->name, sizeof entry->name)) {
            Check(OrviSetCalibration(handle, entry), "choosing calibration " + choice);
            return;
        }
    }
    throw UsageError("no calibration '" + choice + "' in the catalogue (see 'orvi calibrations')");
}

} // namespace orvi::tool
