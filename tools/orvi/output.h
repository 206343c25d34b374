// Results as records of named fields, written as text, CSV (header row first) or JSON Lines.
// A field may hold no value (a quantity that is not defined for this reading).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace orvi::tool {

// Cgats is written by the commands that define a CGATS table of their own (measure, flicker and
// the display evaluations).
enum class OutputFormat {
    Text,
    Csv,
    Json,
    Cgats
};

// Throws UsageError when the format is Cgats and the command (by name) has no table of its own,
// so that the command is refused before it measures or changes anything.
void RefuseCgatsUnlessWritten(const std::string &command, OutputFormat format);

// No value: null in JSON, an empty cell in CSV, "—" in text.
using NoValue = std::monostate;

struct Field {
    using Value = std::variant<double, int64_t, std::string, NoValue>;
    std::string name;
    Value value;
    std::string unit; // shown in text output only
};

using Record = std::vector<Field>;

class RecordWriter {
public:
    // Throws UsageError for OutputFormat::Cgats.
    RecordWriter(OutputFormat format, std::ostream &out);
    void Write(const Record &record);
    // Records of the same fields: an aligned table in text, one record each otherwise.
    void WriteTable(const std::vector<Record> &records);
    // Records of other fields follow: in CSV a blank line and their own header row.
    void StartTable();

private:
    void WriteText(const Record &record);
    void WriteCsv(const Record &record);
    void WriteJson(const Record &record);
    void WriteTextTable(const std::vector<Record> &records);

    OutputFormat format;
    std::ostream &out;
    bool headerWritten = false;
    bool csvWritten = false;
    bool textRecordWritten = false;
};

// Shortest text that reads back as the same double ("nan" and "inf" spelled out).
std::string ExactNumber(double value);

// The number with this many decimals, as printf's "%.*f" writes it.
std::string Fixed(double value, int decimals);

// A figure's value, or no value when it is not defined or was left out (NaN).
Field::Value Maybe(bool defined, double value);

} // namespace orvi::tool
