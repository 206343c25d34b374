#include "tools/orvi/output.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

// The commands with a CGATS table of their own (flicker's needs --samples, which it checks).
constexpr const char *kCgatsCommands[] = {"measure", "flicker",    "contrast",  "greyscale",
                                          "verify",  "uniformity", "whitepoint"};

[[noreturn]] void RefuseCgats()
{
    throw UsageError("--format cgats is for measure, flicker --samples, contrast, greyscale, "
                     "verify, uniformity and whitepoint");
}

std::string HumanNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string JsonString(const std::string &text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string CsvCell(const std::string &text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

struct ValueText {
    bool human;
    std::string operator()(double v) const { return human ? HumanNumber(v) : ExactNumber(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(const std::string &v) const { return v; }
    std::string operator()(NoValue) const { return human ? "—" : ""; }
};

// A unit is shown beside a value, never beside the mark of no value.
bool HasUnit(const Field &field)
{
    return !field.unit.empty() && !std::holds_alternative<NoValue>(field.value);
}

std::string JsonValue(const Field &field)
{
    if (const double *number = std::get_if<double>(&field.value)) {
        // JSON has no NaN or infinity: they become null.
        return std::isfinite(*number) ? ExactNumber(*number) : "null";
    }
    if (const int64_t *integer = std::get_if<int64_t>(&field.value)) {
        return std::to_string(*integer);
    }
    if (const std::string *text = std::get_if<std::string>(&field.value)) {
        return JsonString(*text);
    }
    return "null";
}

} // namespace

std::string ExactNumber(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void RefuseCgatsUnlessWritten(const std::string &command, OutputFormat format)
{
    if (format != OutputFormat::Cgats) {
        return;
    }
    for (const char *name : kCgatsCommands) {
        if (command == name) {
            return;
        }
    }
    RefuseCgats();
}

RecordWriter::RecordWriter(OutputFormat format, std::ostream &out) : format(format), out(out)
{
    if (format == OutputFormat::Cgats) {
        RefuseCgats();
    }
}

void RecordWriter::Write(const Record &record)
{
    switch (format) {
    case OutputFormat::Text:
        WriteText(record);
        break;
    case OutputFormat::Csv:
        WriteCsv(record);
        break;
    case OutputFormat::Json:
        WriteJson(record);
        break;
    case OutputFormat::Cgats: // refused by the constructor
        break;
    }
    out.flush();
}

void RecordWriter::WriteTable(const std::vector<Record> &records)
{
    if (format != OutputFormat::Text) {
        for (const Record &record : records) {
            Write(record);
        }
        return;
    }
    WriteTextTable(records);
    out.flush();
}

void RecordWriter::WriteTextTable(const std::vector<Record> &records)
{
    if (records.empty()) {
        return;
    }
    std::vector<std::vector<std::string>> cells(records.size() + 1);
    for (const Field &field : records[0]) {
        cells[0].push_back(field.name);
    }
    for (size_t r = 0; r < records.size(); ++r) {
        for (const Field &field : records[r]) {
            std::string text = std::visit(ValueText{true}, field.value);
            cells[r + 1].push_back(HasUnit(field) ? text + " " + field.unit : text);
        }
    }
    std::vector<size_t> widths(cells[0].size(), 0);
    for (const auto &row : cells) {
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            widths[c] = row[c].size() > widths[c] ? row[c].size() : widths[c];
        }
    }
    if (textRecordWritten) {
        out << '\n';
    }
    for (const auto &row : cells) {
        for (size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            const bool last = c + 1 == row.size();
            out << row[c] << (last ? "" : std::string(widths[c] - row[c].size() + 2, ' '));
        }
        out << '\n';
    }
    textRecordWritten = true;
}

void RecordWriter::WriteText(const Record &record)
{
    size_t width = 0;
    for (const Field &field : record) {
        width = field.name.size() > width ? field.name.size() : width;
    }
    if (textRecordWritten) {
        out << '\n';
    }
    for (const Field &field : record) {
        out << field.name << ':' << std::string(width - field.name.size() + 1, ' ')
            << std::visit(ValueText{true}, field.value);
        if (HasUnit(field)) {
            out << ' ' << field.unit;
        }
        out << '\n';
    }
    textRecordWritten = true;
}

void RecordWriter::StartTable()
{
    headerWritten = false;
}

void RecordWriter::WriteCsv(const Record &record)
{
    if (!headerWritten) {
        if (csvWritten) {
            out << '\n';
        }
        for (size_t i = 0; i < record.size(); ++i) {
            out << (i ? "," : "") << CsvCell(record[i].name);
        }
        out << '\n';
        headerWritten = true;
    }
    for (size_t i = 0; i < record.size(); ++i) {
        out << (i ? "," : "") << CsvCell(std::visit(ValueText{false}, record[i].value));
    }
    out << '\n';
    csvWritten = true;
}

void RecordWriter::WriteJson(const Record &record)
{
    out << '{';
    for (size_t i = 0; i < record.size(); ++i) {
        out << (i ? "," : "") << JsonString(record[i].name) << ':' << JsonValue(record[i]);
    }
    out << "}\n";
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Field::Value Maybe(bool defined, double value)
{
    return defined && !std::isnan(value) ? Field::Value(value) : Field::Value(NoValue{});
}

} // namespace orvi::tool
