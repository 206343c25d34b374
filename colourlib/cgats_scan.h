// The check a CGATS text passes before Little CMS reads it. Little CMS asserts on an empty text,
// trusts NUMBER_OF_FIELDS and NUMBER_OF_SETS for its allocations, accepts unterminated quotes,
// truncated rows and a missing END_DATA, opens the files an .INCLUDE names, and re-prints every
// unquoted number with 10 significant digits. The scan refuses all of that with a sentence naming
// the line, and hands Little CMS a normalised text in which every value is quoted, so each
// keyword value and cell is read back exactly as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace orvi::colourlib {

// Bounds of what Little CMS can hold (its tables keep at most 32766 fields and sets, 255 tables
// and 1022 characters of a keyword value).
inline constexpr size_t kCgatsMaxFields = 32766;
inline constexpr size_t kCgatsMaxSets = 32766;
inline constexpr size_t kCgatsMaxTables = 64;
inline constexpr size_t kCgatsMaxValueLength = 1022;
inline constexpr size_t kCgatsMaxNameLength = 127;
inline constexpr size_t kCgatsMaxSheetTypeLength = 64;

struct CgatsScan {
    std::string text;         // the normalised text for Little CMS
    size_t lineOffset = 0;    // lines the normalised text has before the first line of the input
    std::vector<size_t> sets; // per table, the sets its data holds
    // Little CMS reads "" as the string it read before, lists a keyword of "name,value" pairs
    // once per pair with the first name, and rewrites the cells of a field LABEL or $... that
    // name a keyword; so these values are listed here and put back after it: per table, the
    // keywords (name in capitals, value) and the cells (set, field, text).
    std::vector<std::vector<std::pair<std::string, std::string>>> verbatimKeywords;
    std::vector<std::vector<std::tuple<size_t, size_t, std::string>>> verbatimCells;
};

// Scans `text`; `source` names it in the sentence of the FileError (OrvcErrFileSyntax) thrown
// when it is not a well-formed CGATS text.
CgatsScan ScanCgats(std::string_view text, const std::string &source);

// The text as a quoted CGATS value ("..." or '...' when it holds a double quote), or a FileError
// (OrvcErrTextNotWritable) naming `what` when no quoting can hold it: a line break, another
// control character, both kinds of quote, or more than kCgatsMaxValueLength bytes.
std::string QuoteCgatsValue(const std::string &value, const std::string &what);

// Whether name is a keyword or field name this library writes: a letter or _, then letters,
// digits and _, at most kCgatsMaxNameLength characters.
bool IsCgatsName(const std::string &name);

} // namespace orvi::colourlib
