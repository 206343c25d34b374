/*
 * Turns CGATS text into tables and tables back into text through Little CMS, and reads and writes
 * the bytes of files. ParseCgats passes the text through ScanCgats, loads the normalised result,
 * copies the tables out with TableOf and then puts back the values the scan listed as verbatim.
 * FormatCgats goes the other way: CheckTable vets a table before PutTable hands it to Little CMS,
 * and the finished text is saved to memory. Both make their own Lcms context ahead of the It8
 * handle, so the handle is freed while its context still exists. Little CMS works on a current
 * table, which has to be selected before TableOf or PutTable runs.
 */
#include "colourlib/cgats_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include <lcms2.h>

#include "colourlib/cgats_scan.h"
#include "colourlib/file_error.h"
#include "colourlib/number_text.h"

namespace orvi::colourlib {
namespace {

// Names of different length compare unequal, as std::equal is given both ends. The characters are
// taken as unsigned char because std::toupper is undefined for negative values.
bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

// A Little CMS context whose first error message lands in `message` instead of standard error.
class Lcms {
public:
    // `message` is declared after `context` and so is not constructed yet; just its address is
    // taken here, and the handler that writes to it is installed in the body, when it exists.
    Lcms() : context(cmsCreateContext(nullptr, &message))
    {
        if (context == nullptr) {
            throw std::bad_alloc();
        }
        cmsSetLogErrorHandlerTHR(context, Log);
    }
    ~Lcms() { cmsDeleteContext(context); }
    // The context holds the address of this object's `message` and is deleted by the destructor,
    // so a copy would log into the wrong string and delete the context twice.
    Lcms(const Lcms &) = delete;
    Lcms &operator=(const Lcms &) = delete;

    cmsContext context;
    std::string message;

private:
    // Static, so that it fits Little CMS's C callback; it finds the string through the context's
    // user data. An empty `message` after a call therefore means that no error was logged.
    static void Log(cmsContext context, cmsUInt32Number, const char *text)
    {
        auto *message = static_cast<std::string *>(cmsGetContextUserData(context));
        if (message->empty() && text != nullptr) {
            *message = text;
        }
    }
};

struct FreeIt8 {
    void operator()(void *handle) const { cmsIT8Free(handle); }
};
using It8 = std::unique_ptr<void, FreeIt8>;

// Little CMS's "<file>: Line N, reason" about the normalised text, as "source: line M: reason"
// with M a line of the text read.
std::string LcmsReason(const std::string &message, const std::string &source, size_t lineOffset)
{
    const size_t at = message.find("Line ");
    const size_t comma = message.find(", ", at);
    if (at == std::string::npos || comma == std::string::npos) {
        return source + ": " + (message.empty() ? "Little CMS cannot read it" : message);
    }
    size_t line = 0;
    const char *first = message.data() + at + 5;
    std::from_chars(first, message.data() + comma, line);
    // A line within the added lines is kept as it is; subtracting would wrap below zero.
    const size_t inText = line > lineOffset ? line - lineOffset : line;
    return source + ": line " + std::to_string(inText) + ": " + message.substr(comma + 2);
}

// The two counts are left out when a table is read and refused as names when one is written,
// because PutTable derives them from the fields and rows.
bool IsCountKeyword(std::string_view name)
{
    return SameName(name, "NUMBER_OF_FIELDS") || SameName(name, "NUMBER_OF_SETS");
}

// Reads the table selected by cmsIT8SetTable. `sets` comes from the scan's count of the data and
// fixes the number of rows.
CgatsTable TableOf(cmsHANDLE it8, size_t sets)
{
    CgatsTable table;
    table.sheetType = cmsIT8GetSheetType(it8);
    // "CCSS  " is cut from index 4. For a text of blanks alone npos + 1 is 0, so everything is
    // erased.
    table.sheetType.erase(table.sheetType.find_last_not_of(" \t") + 1);
    char **names = nullptr;
    const cmsUInt32Number count = cmsIT8EnumProperties(it8, &names);
    for (cmsUInt32Number i = 0; i < count; ++i) {
        const char *value = cmsIT8GetProperty(it8, names[i]);
        // A keyword of "name,value" pairs is enumerated once per pair under the same name; one
        // entry is kept, whose value ParseCgats then replaces with the verbatim one.
        const bool listed = std::any_of(table.keywords.begin(), table.keywords.end(),
                                        [&](const auto &k) { return SameName(k.first, names[i]); });
        if (!IsCountKeyword(names[i]) && !listed) {
            table.keywords.emplace_back(names[i], value == nullptr ? "" : value);
        }
    }
    char **fields = nullptr;
    const int fieldCount = cmsIT8EnumDataFormat(it8, &fields);
    for (int i = 0; i < fieldCount && fields != nullptr; ++i) {
        table.fields.emplace_back(fields[i] == nullptr ? "" : fields[i]);
    }
    // A missing cell becomes an empty string, so each row is fieldCount cells wide and columns
    // line up with the fields.
    for (size_t row = 0; row < sets; ++row) {
        std::vector<std::string> cells;
        for (int col = 0; col < fieldCount; ++col) {
            const char *cell = cmsIT8GetDataRowCol(it8, static_cast<int>(row), col);
            cells.emplace_back(cell == nullptr ? "" : cell);
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace

// Bare where Little CMS's reader takes the text back as it is, quoted otherwise (its writer adds
// double quotes itself around a cell with a blank).
std::string CgatsCellText(const std::string &cell, const std::string &where)
{
    // The range leaves out blanks, control characters and bytes above 126, so UTF-8 text outside
    // ASCII is quoted. An empty cell is not plain either, since written bare it would vanish from
    // its row.
    const bool plain = !cell.empty() && std::all_of(cell.begin(), cell.end(), [](unsigned char c) {
        return c > 32 && c < 127 && c != '"' && c != '\'' && c != '#';
    });
    if (plain) {
        return cell;
    }
    // Called for a cell with a blank too, although its result is then dropped, because it throws
    // for what no quoting can hold, such as a line break.
    const std::string quoted = QuoteCgatsValue(cell, where);
    // A leading single quote means that the cell holds a double quote. The writer would put double
    // quotes around the blank, and the inner one would end the value early: 5" is written as '5"',
    // but 5" disc is refused.
    if (quoted[0] == '\'' && cell.find(' ') != std::string::npos) {
        throw FileError(OrvcErrTextNotWritable,
                        where + " cannot be written into a CGATS file: it holds both a double "
                                "quote and a blank");
    }
    // "a b" goes out bare, for the writer to quote, while "a#b" goes out with its quotes already
    // on.
    return cell.find(' ') != std::string::npos ? cell : quoted;
}

// Reserved words are compared without regard to case, so "begin_data" is refused like
// "BEGIN_DATA". Keywords and field names both pass through here.
void CheckCgatsName(const std::string &name, const std::string &what)
{
    if (!IsCgatsName(name) || IsCountKeyword(name) || SameName(name, "KEYWORD") ||
        SameName(name, "BEGIN_DATA") || SameName(name, "END_DATA") ||
        SameName(name, "BEGIN_DATA_FORMAT") || SameName(name, "END_DATA_FORMAT") ||
        SameName(name, "DATA_FORMAT_IDENTIFIER")) {
        throw FileError(OrvcErrTextNotWritable,
                        what + " '" + name +
                            "' is not a CGATS name (a letter or _, then letters, digits and _, "
                            "at most 127; not a word CGATS reserves)");
    }
}

void CheckCgatsSheetType(const std::string &type, const std::string &where)
{
    // "CGATS.17" passes; "17CGATS" fails on its leading digit, and a type with a blank fails as
    // well.
    const bool typeOk = !type.empty() && type.size() <= kCgatsMaxSheetTypeLength &&
                        !std::isdigit(static_cast<unsigned char>(type[0])) &&
                        std::all_of(type.begin(), type.end(), [](unsigned char c) {
                            return std::isalnum(c) != 0 || c == '_' || c == '.' || c == '-';
                        });
    if (!typeOk) {
        throw FileError(OrvcErrTextNotWritable,
                        where + ": the type '" + type +
                            "' is not a CGATS type (letters, digits, _, . and -, at most 64)");
    }
}

void CheckCgatsFields(const std::vector<std::string> &fields, const std::string &where)
{
    // The upper bound also keeps column numbers within the int that PutTable casts them to.
    if (fields.empty() || fields.size() > kCgatsMaxFields) {
        throw FileError(OrvcErrTextNotWritable,
                        where + ": a table has 1 to " + std::to_string(kCgatsMaxFields) +
                            " fields, not " + std::to_string(fields.size()));
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        CheckCgatsName(fields[i], where + ": the field");
        // Compared with the fields before it, ignoring case: "LAB_L" and "lab_l" clash, since
        // FieldIndex could find just the first of them.
        for (size_t j = 0; j < i; ++j) {
            if (SameName(fields[i], fields[j])) {
                throw FileError(OrvcErrTextNotWritable,
                                where + ": the field " + fields[i] + " is named twice");
            }
        }
    }
}

// Gives other sources the comparison that SameName keeps private to this one.
bool SameCgatsName(std::string_view a, std::string_view b)
{
    return SameName(a, b);
}

namespace {

// Has to pass before PutTable, which indexes every row up to the number of fields without checking
// its width. Keywords may be absent, but fields and rows may not.
void CheckTable(const CgatsTable &table, const std::string &where)
{
    CheckCgatsSheetType(table.sheetType, where);
    for (size_t i = 0; i < table.keywords.size(); ++i) {
        CheckCgatsName(table.keywords[i].first, where + ": the keyword");
        // TableOf keeps one entry per name, so a second keyword of the same name would be lost on
        // reading back.
        for (size_t j = 0; j < i; ++j) {
            if (SameName(table.keywords[i].first, table.keywords[j].first)) {
                throw FileError(OrvcErrTextNotWritable,
                                where + ": the keyword " + table.keywords[i].first +
                                    " is given twice");
            }
        }
    }
    CheckCgatsFields(table.fields, where);
    if (table.rows.empty() || table.rows.size() > kCgatsMaxSets) {
        throw FileError(OrvcErrTextNotWritable,
                        where + ": a table holds 1 to " + std::to_string(kCgatsMaxSets) +
                            " sets, not " + std::to_string(table.rows.size()));
    }
    for (size_t row = 0; row < table.rows.size(); ++row) {
        if (table.rows[row].size() != table.fields.size()) {
            throw FileError(OrvcErrTextNotWritable,
                            where + ": set " + std::to_string(row + 1) + " has " +
                                std::to_string(table.rows[row].size()) + " cells for " +
                                std::to_string(table.fields.size()) + " fields");
        }
    }
}

// One table into Little CMS's current table.
bool PutTable(cmsHANDLE it8, const CgatsTable &table, const std::string &where)
{
    // `ok` stops further Little CMS calls after the first failure. The caller gets false and finds
    // the reason in the context's message, whereas text that cannot be quoted throws from here
    // directly.
    bool ok = cmsIT8SetSheetType(it8, table.sheetType.c_str());
    for (const auto &[name, value] : table.keywords) {
        const std::string text = QuoteCgatsValue(value, where + ": the value of " + name);
        // The uncooked call stores the text as given, so the quotes have to be part of it already.
        ok = ok && cmsIT8SetPropertyUncooked(it8, name.c_str(), text.c_str());
    }
    // Little CMS sizes its format and data storage from the two counts, so NUMBER_OF_FIELDS must
    // be set before the first field name and NUMBER_OF_SETS before the first cell.
    ok = ok && cmsIT8SetPropertyDbl(it8, "NUMBER_OF_FIELDS", static_cast<double>(table.fields.size()));
    for (size_t i = 0; ok && i < table.fields.size(); ++i) {
        ok = cmsIT8SetDataFormat(it8, static_cast<int>(i), table.fields[i].c_str());
    }
    ok = ok && cmsIT8SetPropertyDbl(it8, "NUMBER_OF_SETS", static_cast<double>(table.rows.size()));
    for (size_t row = 0; ok && row < table.rows.size(); ++row) {
        for (size_t col = 0; ok && col < table.fields.size(); ++col) {
            const std::string cell =
                CgatsCellText(table.rows[row][col], where + ": set " + std::to_string(row + 1) + ", " +
                                                   table.fields[col]);
            ok = cmsIT8SetDataRowCol(it8, static_cast<int>(row), static_cast<int>(col),
                                     cell.c_str());
        }
    }
    return ok;
}

// Going through char8_t makes the path UTF-8 on every platform; a plain std::string would be read
// in the native narrow encoding, which on Windows is usually a code page.
std::filesystem::path PathOf(const std::string &utf8)
{
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t *>(utf8.data()), utf8.size()));
}

} // namespace

// The pointer leads into `keywords`, so it is valid just until that vector changes or the table
// goes away.
const std::string *CgatsTable::Keyword(std::string_view name) const
{
    for (const auto &[key, value] : keywords) {
        if (SameName(key, name)) {
            return &value;
        }
    }
    return nullptr;
}

int CgatsTable::FieldIndex(std::string_view name) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (SameName(fields[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CgatsDocument ParseCgats(std::string_view text, const std::string &source)
{
    // Checked before the scan, so an oversized text costs no work. The shift by 20 turns bytes
    // into MiB for the message.
    if (text.size() > kCgatsMaxFileSize) {
        throw FileError(OrvcErrFileTooLarge, source + " is larger than the " +
                                                 std::to_string(kCgatsMaxFileSize >> 20) +
                                                 " MiB a CGATS file may have");
    }
    const CgatsScan scan = ScanCgats(text, source);
    Lcms lcms;
    It8 it8(cmsIT8LoadFromMem(lcms.context, scan.text.data(),
                              static_cast<cmsUInt32Number>(scan.text.size())));
    // A logged message counts as failure even when a handle came back.
    if (!it8 || !lcms.message.empty()) {
        throw FileError(OrvcErrFileSyntax, LcmsReason(lcms.message, source, scan.lineOffset));
    }
    const cmsUInt32Number tables = cmsIT8TableCount(it8.get());
    // The loop below indexes scan.sets by Little CMS's table number, so the two counts must agree.
    if (tables != scan.sets.size()) {
        throw FileError(OrvcErrFileSyntax, source + ": Little CMS reads " +
                                               std::to_string(tables) + " tables, not " +
                                               std::to_string(scan.sets.size()));
    }
    CgatsDocument document;
    for (cmsUInt32Number i = 0; i < tables; ++i) {
        cmsIT8SetTable(it8.get(), i);
        CgatsTable table = TableOf(it8.get(), scan.sets[i]);
        if (i < scan.verbatimKeywords.size()) {
            // Replaces values of keywords TableOf has listed and adds none.
            for (auto &[name, value] : table.keywords) {
                for (const auto &[verbatimName, verbatimValue] : scan.verbatimKeywords[i]) {
                    if (SameName(verbatimName, name)) {
                        value = verbatimValue;
                    }
                }
            }
        }
        if (i < scan.verbatimCells.size()) {
            for (const auto &[set, field, text] : scan.verbatimCells[i]) {
                // Set and field are zero-based here; `at` throws instead of writing outside the
                // table if the scan and Little CMS disagree about its size.
                table.rows.at(set).at(field) = text;
            }
        }
        document.tables.push_back(std::move(table));
    }
    return document;
}

std::string FormatCgats(const CgatsDocument &document)
{
    if (document.tables.empty() || document.tables.size() > kCgatsMaxTables) {
        throw FileError(OrvcErrTextNotWritable,
                        "a CGATS file holds 1 to " + std::to_string(kCgatsMaxTables) +
                            " tables, not " + std::to_string(document.tables.size()));
    }
    Lcms lcms;
    It8 it8(cmsIT8Alloc(lcms.context));
    // A null handle skips every step below and ends in the FileError further down.
    bool ok = it8 != nullptr;
    for (size_t i = 0; ok && i < document.tables.size(); ++i) {
        const std::string where = "table " + std::to_string(i + 1);
        CheckTable(document.tables[i], where);
        // Selecting the index just past the last table makes Little CMS add one, so tables have to
        // be taken in ascending order.
        ok = cmsIT8SetTable(it8.get(), static_cast<cmsUInt32Number>(i)) >= 0 &&
             PutTable(it8.get(), document.tables[i], where);
    }
    cmsUInt32Number size = 0;
    // The first call, without a buffer, just reports the size needed; the second fills the text.
    ok = ok && cmsIT8SaveToMem(it8.get(), nullptr, &size) && size > 0;
    std::string text(ok ? size : 0, '\0');
    ok = ok && cmsIT8SaveToMem(it8.get(), text.data(), &size);
    if (!ok || !lcms.message.empty()) {
        throw FileError(OrvcErrTextNotWritable,
                        "Little CMS cannot write the table" +
                            (lcms.message.empty() ? std::string() : ": " + lcms.message));
    }
    // The reported size counts the terminating zero, which must not end up in the text.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

std::string FormatCgatsNumber(double value)
{
    // Handled apart because std::to_chars may add a sign or a suffix to a NaN, and
    // ParseCgatsNumber knows the bare word.
    if (std::isnan(value)) {
        return "nan";
    }
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the conversion cannot run out of room. No terminator is written, hence the end pointer
    // below.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::optional<double> ParseCgatsNumber(std::string_view cell)
{
    // The words the writer gives a value that is not finite; every other cell is a decimal.
    for (const auto &[word, value] : {std::pair{"nan", std::numeric_limits<double>::quiet_NaN()},
                                      std::pair{"inf", std::numeric_limits<double>::infinity()},
                                      std::pair{"-inf", -std::numeric_limits<double>::infinity()}}) {
        // Case is ignored, so "NaN" and "INF" are accepted too.
        if (SameName(cell, word)) {
            return value;
        }
    }
    double value = 0.0;
    if (ParseDecimal(cell, value) != OrvcOk) {
        return std::nullopt;
    }
    return value;
}

std::string ReadFileBytes(const std::string &path, size_t maxBytes)
{
    const std::filesystem::path file = PathOf(path);
    std::error_code error;
    // This overload reports failure through the status instead of throwing filesystem_error. It
    // follows symbolic links, so a link to a regular file can be read.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        throw FileError(OrvcErrFileOpen, "cannot open " + path + ": there is no such file");
    }
    if (std::filesystem::is_directory(status)) {
        throw FileError(OrvcErrFileNotRegular, "cannot read " + path + ": it is a directory");
    }
    if (!std::filesystem::is_regular_file(status)) {
        // A pipe or a device is never opened: it could block or never end.
        throw FileError(OrvcErrFileNotRegular,
                        "cannot read " + path + ": it is not a regular file (a pipe or a device)");
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw FileError(OrvcErrFileOpen, "cannot open " + path);
    }
    std::string bytes;
    char chunk[65536];
    // A short last chunk makes `read` fail but leaves its length in gcount: 70000 bytes arrive as
    // 65536 and then 4464, and the next pass gets 0 and stops.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(stream.gcount()));
        // Tested while reading, so at most one chunk beyond the limit is held in memory; exactly
        // maxBytes is still allowed.
        if (bytes.size() > maxBytes) {
            throw FileError(OrvcErrFileTooLarge, path + " is larger than the " +
                                                     std::to_string(maxBytes >> 20) +
                                                     " MiB a file of its kind may have");
        }
    }
    // The normal end of the file sets the eof and fail bits, so `bad` is what tells a real read
    // error apart.
    if (stream.bad()) {
        throw FileError(OrvcErrFileOpen, "cannot read " + path);
    }
    return bytes;
}

void WriteFileBytes(const std::string &path, const std::string &text)
{
    std::ofstream stream(PathOf(path), std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so an error such as a full disk shows in the test below. A
    // failed open ends up there too, as the stream stays in its failed state.
    stream.close();
    if (!stream) {
        throw FileError(OrvcErrFileWrite, "cannot write " + path);
    }
}

} // namespace orvi::colourlib
