// CGATS documents (the exchange format of colour measurement data): tables of keywords, named
// fields and sets of cells, read and written through Little CMS's IT8 reader and writer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi::colourlib {

// Far above any CGATS file of these kinds (a CCSS of 100 sets of 401 bands is about 1 MB).
inline constexpr size_t kCgatsMaxFileSize = size_t{16} << 20;

struct CgatsTable {
    std::string sheetType = "CGATS.17"; // the table's first line, e.g. "CCMX" or "CCSS"
    // In file order, without NUMBER_OF_FIELDS and NUMBER_OF_SETS (the fields and rows say them).
    std::vector<std::pair<std::string, std::string>> keywords;
    std::vector<std::string> fields;             // the data format
    std::vector<std::vector<std::string>> rows; // one cell per field

    // The value of a keyword (names compare without regard to case), or null.
    const std::string *Keyword(std::string_view name) const;
    // The column of a field (names compare without regard to case), or -1.
    int FieldIndex(std::string_view name) const;
};

struct CgatsDocument {
    std::vector<CgatsTable> tables; // at least one once read
};

// Every table of a CGATS text; source names it in messages. Throws FileError: OrvcErrFileSyntax
// naming the line, OrvcErrFileTooLarge over kCgatsMaxFileSize.
CgatsDocument ParseCgats(std::string_view text, const std::string &source);

// The document as CGATS text that ParseCgats reads back cell for cell. Throws FileError
// (OrvcErrTextNotWritable) naming the table, keyword, field or set that cannot be written.
std::string FormatCgats(const CgatsDocument &document);

// Throw FileError (OrvcErrTextNotWritable) naming `what` for a keyword or field name this library
// does not write (see IsCgatsName; the count keywords and section words are reserved) ...
void CheckCgatsName(const std::string &name, const std::string &what);
void CheckCgatsSheetType(const std::string &type, const std::string &where);
void CheckCgatsFields(const std::vector<std::string> &fields, const std::string &where);
// ... and give a cell as Little CMS's writer is to put it, or throw for one no quoting holds.
std::string CgatsCellText(const std::string &cell, const std::string &where);

// Whether two keyword or field names are the same (CGATS names ignore case).
bool SameCgatsName(std::string_view a, std::string_view b);

// A number as a cell: the shortest text that reads back as exactly this double ("nan", "inf",
// "-inf" where it is not finite).
std::string FormatCgatsNumber(double value);
// A cell as a number: the whole text must be one decimal number as OrvcParseNumber reads it, or
// one of the words the writer gives a value that is not finite ("nan", "inf", "-inf").
std::optional<double> ParseCgatsNumber(std::string_view cell);

// The bytes of a regular file (path in UTF-8) of at most maxBytes. Throws FileError:
// OrvcErrFileOpen, OrvcErrFileNotRegular (a directory, a pipe or a device, which is never opened),
// OrvcErrFileTooLarge.
std::string ReadFileBytes(const std::string &path, size_t maxBytes);
// Writes text to the file (path in UTF-8), replacing it. Throws FileError (OrvcErrFileWrite).
void WriteFileBytes(const std::string &path, const std::string &text);

} // namespace orvi::colourlib
