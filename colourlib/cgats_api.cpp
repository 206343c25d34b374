// The C entry points of the CGATS documents: objects over the library's own tables.
#include <algorithm>
#include <deque>
#include <string>

#include "orvi_colour.h"

#include "colourlib/cgats_scan.h"
#include "colourlib/cgats_table.h"
#include "colourlib/file_error.h"
#include "colourlib/band_sets.h"

using orvi::colourlib::CgatsDocument;
using orvi::colourlib::CgatsTable;
using orvi::colourlib::FileError;
using orvi::colourlib::Guarded;

// Each table carries its own source, because functions that get only a table pointer must still
// name the file in their reasons.
struct OrvcCgatsTable_t {
    CgatsTable table;
    std::string source; // the file it was read from, for the reasons
};

// Owns its tables; the pointers from OrvcCgatsTableAt and OrvcCgatsAddTable end with OrvcCgatsFree
// and are never freed on their own.
struct OrvcCgats_t {
    std::deque<OrvcCgatsTable_t> tables; // a deque keeps the tables handed out in place
};

namespace {

std::string SourceName(const char *source)
{
    return source == nullptr ? "CGATS text" : source;
}

// Moves the parsed tables out of the document, which is left with emptied ones, and gives each a
// copy of the source name.
void Adopt(OrvcCgats_t &cgats, CgatsDocument &&document, const std::string &source)
{
    for (CgatsTable &table : document.tables) {
        cgats.tables.push_back({std::move(table), source});
    }
}

// The formatter takes a CgatsDocument, so the tables are copied back into one in their order,
// without their sources. The handle itself stays unchanged by a write.
CgatsDocument DocumentOf(const OrvcCgats_t &cgats)
{
    CgatsDocument document;
    for (const OrvcCgatsTable_t &table : cgats.tables) {
        document.tables.push_back(table.table);
    }
    return document;
}

// Parses into a fresh object and hands it over only when all of it succeeded. On failure the
// object is deleted, along with any tables adopted so far, and the caller's pointer keeps its old
// value.
template <typename Read>
OrvcStatus_t ReadInto(OrvcCgats_t **cgats, const std::string &source, char *why, size_t whySize,
                      Read read)
{
    if (cgats == nullptr) {
        return OrvcErrInvalidArgument;
    }
    // This allocation stands outside Guarded, so it must report failure by a null instead of an
    // exception.
    auto *document = new (std::nothrow) OrvcCgats_t;
    if (document == nullptr) {
        return OrvcErrFileTooLarge;
    }
    const OrvcStatus_t status = Guarded(why, whySize, [&] { Adopt(*document, read(), source); });
    if (status != OrvcOk) {
        delete document;
        return status;
    }
    *cgats = document;
    return OrvcOk;
}

// Checking the field against the format is enough for a row too: OrvcCgatsAddSet stores exactly
// one cell a field, and OrvcCgatsSetFields refuses to change the format once there are rows.
bool HasCell(const OrvcCgatsTable_t *table, uint32_t set, uint32_t field)
{
    return table != nullptr && set < table->table.rows.size() &&
           field < table->table.fields.size();
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcCgatsRead(const void *text, size_t size, const char *source,
                                               OrvcCgats_t **cgats, char *why, size_t whySize)
{
    if (text == nullptr && size > 0) {
        return OrvcErrInvalidArgument;
    }
    const std::string name = SourceName(source);
    return ReadInto(cgats, name, why, whySize, [&] {
        return orvi::colourlib::ParseCgats(
            std::string_view(static_cast<const char *>(text), text == nullptr ? 0 : size), name);
    });
}

extern "C" ORVC_API OrvcStatus_t OrvcCgatsReadFile(const char *path, OrvcCgats_t **cgats,
                                                   char *why, size_t whySize)
{
    if (path == nullptr) {
        return OrvcErrInvalidArgument;
    }
    return ReadInto(cgats, path, why, whySize, [&] {
        return orvi::colourlib::ParseCgats(
            orvi::colourlib::ReadFileBytes(path, orvi::colourlib::kCgatsMaxFileSize), path);
    });
}

// Starts a document without tables, to be filled through OrvcCgatsAddTable. Unlike the readers, it
// writes the caller's pointer on a failed allocation as well, as null.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsCreate(OrvcCgats_t **cgats)
{
    if (cgats == nullptr) {
        return OrvcErrInvalidArgument;
    }
    *cgats = new (std::nothrow) OrvcCgats_t;
    return *cgats == nullptr ? OrvcErrFileTooLarge : OrvcOk;
}

extern "C" ORVC_API void OrvcCgatsFree(OrvcCgats_t *cgats)
{
    delete cgats;
}

extern "C" ORVC_API uint32_t OrvcCgatsTableCount(const OrvcCgats_t *cgats)
{
    return cgats == nullptr ? 0 : static_cast<uint32_t>(cgats->tables.size());
}

// Indices start at 0; one past the end gives null. Tables added later do not move the one returned
// here.
extern "C" ORVC_API OrvcCgatsTable_t *OrvcCgatsTableAt(OrvcCgats_t *cgats, uint32_t index)
{
    return cgats == nullptr || index >= cgats->tables.size() ? nullptr : &cgats->tables[index];
}

// Appends a table with no keywords, fields or sets. Its fields must be set before its first set is
// added. The table output may be null, since OrvcCgatsTableAt can fetch the table later.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsAddTable(OrvcCgats_t *cgats, const char *sheetType,
                                                   OrvcCgatsTable_t **table, char *why,
                                                   size_t whySize)
{
    if (cgats == nullptr || sheetType == nullptr) {
        return OrvcErrInvalidArgument;
    }
    if (cgats->tables.size() >= orvi::colourlib::kCgatsMaxTables) {
        orvi::colourlib::PutWhy(why, whySize, "a CGATS file holds at most 64 tables");
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        // Checked before the push, so a refused type leaves the document as it was.
        orvi::colourlib::CheckCgatsSheetType(sheetType, "a new table");
        // A table made here has no file, so this phrase takes the source's place in later reasons.
        cgats->tables.push_back({CgatsTable{sheetType, {}, {}, {}}, "the CGATS table"});
        if (table != nullptr) {
            *table = &cgats->tables.back();
        }
    });
}

extern "C" ORVC_API const char *OrvcCgatsSheetType(const OrvcCgatsTable_t *table)
{
    return table == nullptr ? nullptr : table->table.sheetType.c_str();
}

extern "C" ORVC_API uint32_t OrvcCgatsKeywordCount(const OrvcCgatsTable_t *table)
{
    return table == nullptr ? 0 : static_cast<uint32_t>(table->table.keywords.size());
}

// The pointers lead into the table's own strings; setting the same keyword again may invalidate
// the value.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsKeywordAt(const OrvcCgatsTable_t *table, uint32_t index,
                                                    const char **name, const char **value)
{
    if (table == nullptr || name == nullptr || value == nullptr ||
        index >= table->table.keywords.size()) {
        return OrvcErrInvalidArgument;
    }
    *name = table->table.keywords[index].first.c_str();
    *value = table->table.keywords[index].second.c_str();
    return OrvcOk;
}

// Null stands for a missing keyword as well as for a null argument, whereas a keyword with an
// empty value gives an empty string.
extern "C" ORVC_API const char *OrvcCgatsKeyword(const OrvcCgatsTable_t *table, const char *name)
{
    if (table == nullptr || name == nullptr) {
        return nullptr;
    }
    const std::string *value = table->table.Keyword(name);
    return value == nullptr ? nullptr : value->c_str();
}

// Replaces the value of a keyword that is already there, or appends a new one. Names are compared
// by SameCgatsName, and a replaced keyword keeps its place and its first spelling.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsSetKeyword(OrvcCgatsTable_t *table, const char *name,
                                                     const char *value, char *why, size_t whySize)
{
    if (table == nullptr || name == nullptr || value == nullptr) {
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        orvi::colourlib::CheckCgatsName(name, "the keyword");
        // Called only for its check: a value such as one holding both quote kinds throws here,
        // before the table is touched. The text is stored unquoted.
        orvi::colourlib::QuoteCgatsValue(value, std::string("the value of ") + name);
        auto &keywords = table->table.keywords;
        for (auto &[key, text] : keywords) {
            if (orvi::colourlib::SameCgatsName(key, name)) {
                text = value;
                return;
            }
        }
        keywords.emplace_back(name, value);
    });
}

extern "C" ORVC_API uint32_t OrvcCgatsFieldCount(const OrvcCgatsTable_t *table)
{
    return table == nullptr ? 0 : static_cast<uint32_t>(table->table.fields.size());
}

extern "C" ORVC_API const char *OrvcCgatsField(const OrvcCgatsTable_t *table, uint32_t index)
{
    return table == nullptr || index >= table->table.fields.size()
               ? nullptr
               : table->table.fields[index].c_str();
}

// A null argument gives -1, a value no field index can have.
extern "C" ORVC_API int32_t OrvcCgatsFindField(const OrvcCgatsTable_t *table, const char *name)
{
    return table == nullptr || name == nullptr ? -1 : table->table.FieldIndex(name);
}

// Replaces the whole data format, but only while the table has no sets, since existing rows would
// no longer match the new columns.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsSetFields(OrvcCgatsTable_t *table, uint32_t count,
                                                    const char *const *names, char *why,
                                                    size_t whySize)
{
    if (table == nullptr || names == nullptr || !table->table.rows.empty()) {
        return OrvcErrInvalidArgument;
    }
    // Constructing a std::string from a null pointer is undefined, so each name is checked before
    // the vector is built below.
    for (uint32_t i = 0; i < count; ++i) {
        if (names[i] == nullptr) {
            return OrvcErrInvalidArgument;
        }
    }
    return Guarded(why, whySize, [&] {
        std::vector<std::string> fields(names, names + count);
        // The names are checked in a local list and moved in only afterwards, so a refused format
        // leaves the old one in place.
        orvi::colourlib::CheckCgatsFields(fields, "the data format");
        table->table.fields = std::move(fields);
    });
}

extern "C" ORVC_API uint32_t OrvcCgatsSetCount(const OrvcCgatsTable_t *table)
{
    return table == nullptr ? 0 : static_cast<uint32_t>(table->table.rows.size());
}

extern "C" ORVC_API const char *OrvcCgatsCell(const OrvcCgatsTable_t *table, uint32_t set,
                                              uint32_t field)
{
    return HasCell(table, set, field) ? table->table.rows[set][field].c_str() : nullptr;
}

// Reads a cell's text as a number on demand; the table keeps only text. On failure the output is
// not written, and the reason counts sets from 1: set index 4 with the cell 'n/a' under LAB_L is
// reported as "set 5, LAB_L: 'n/a' is not a number", after the source.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsCellNumber(const OrvcCgatsTable_t *table, uint32_t set,
                                                     uint32_t field, double *value, char *why,
                                                     size_t whySize)
{
    if (!HasCell(table, set, field) || value == nullptr) {
        return OrvcErrInvalidArgument;
    }
    const std::string &cell = table->table.rows[set][field];
    const auto number = orvi::colourlib::ParseCgatsNumber(cell);
    if (!number) {
        orvi::colourlib::PutWhy(why, whySize,
                                table->source + ": set " + std::to_string(set + 1) + ", " +
                                    table->table.fields[field] + ": '" + cell +
                                    "' is not a number");
        return OrvcErrFileContent;
    }
    *value = *number;
    return OrvcOk;
}

// Appends one row. The cells array has no length of its own, so it must hold at least as many
// pointers as the table has fields. A table without fields, or one already at kCgatsMaxSets, is
// refused without a reason text.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsAddSet(OrvcCgatsTable_t *table, const char *const *cells,
                                                 char *why, size_t whySize)
{
    if (table == nullptr || cells == nullptr || table->table.fields.empty() ||
        table->table.rows.size() >= orvi::colourlib::kCgatsMaxSets) {
        return OrvcErrInvalidArgument;
    }
    const size_t count = table->table.fields.size();
    for (size_t i = 0; i < count; ++i) {
        if (cells[i] == nullptr) {
            return OrvcErrInvalidArgument;
        }
    }
    return Guarded(why, whySize, [&] {
        std::vector<std::string> set(cells, cells + count);
        // The new row is not stored yet, so the present row count plus 1 is its number: with two
        // rows, the reasons speak of "set 3".
        const std::string where = "set " + std::to_string(table->table.rows.size() + 1);
        for (size_t i = 0; i < count; ++i) {
            // All cells pass this check before the row is pushed, so a refused cell adds no part
            // of the row.
            orvi::colourlib::CgatsCellText(set[i], where + ", " + table->table.fields[i]);
        }
        table->table.rows.push_back(std::move(set));
    });
}

// Formats the whole document anew on each call, before the buffer is considered, so a document
// that cannot be formatted is reported ahead of any trouble with the buffer.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsWrite(const OrvcCgats_t *cgats, char *text, size_t size,
                                                size_t *needed, char *why, size_t whySize)
{
    if (cgats == nullptr || needed == nullptr) {
        return OrvcErrInvalidArgument;
    }
    std::string written;
    const OrvcStatus_t status = Guarded(
        why, whySize, [&] { written = orvi::colourlib::FormatCgats(DocumentOf(*cgats)); });
    return status != OrvcOk
               ? status
               : orvi::colourlib::PutOutput(written, text, size, needed, why, whySize);
}

extern "C" ORVC_API OrvcStatus_t OrvcCgatsWriteFile(const OrvcCgats_t *cgats, const char *path,
                                                    char *why, size_t whySize)
{
    if (cgats == nullptr || path == nullptr) {
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        // The text is complete before WriteFileBytes is entered, so a document that cannot be
        // formatted leaves the path untouched.
        orvi::colourlib::WriteFileBytes(path, orvi::colourlib::FormatCgats(DocumentOf(*cgats)));
    });
}

// There is no reason buffer and the needed size is dropped, so the status is all a caller learns
// when the number is not delivered.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsFormatNumber(double value, char *text, size_t size)
{
    if (text == nullptr) {
        return OrvcErrInvalidArgument;
    }
    size_t needed = 0;
    return orvi::colourlib::PutOutput(orvi::colourlib::FormatCgatsNumber(value), text, size,
                                      &needed, nullptr, 0);
}

// The values go through a local vector first, so the caller's array is written only after
// ReadSpectralSet has accepted the whole set.
extern "C" ORVC_API OrvcStatus_t OrvcCgatsSpectrum(const OrvcCgatsTable_t *table, uint32_t set,
                                                   double spectrum[ORVC_SPECTRUM_SAMPLES], char *why,
                                                   size_t whySize)
{
    if (table == nullptr || spectrum == nullptr || set >= table->table.rows.size()) {
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        const std::vector<double> values =
            orvi::colourlib::ReadSpectralSet(table->table, set, table->source);
        std::copy(values.begin(), values.end(), spectrum);
    });
}
