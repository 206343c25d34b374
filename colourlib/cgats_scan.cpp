/*
 * Checks CGATS text line by line and writes a normalised copy that Little CMS can read without
 * misunderstanding it. Each line is split into tokens and handed to the handler of the current
 * state, which refuses it with its line number or returns its normalised form. Each input line
 * yields one output line, so positions in the copy lead back to the source, shifted by lineOffset
 * when a type line was put in front. Values that need separate keeping are collected beside the
 * text, table by table. The functions at the end apply matching limits to single values and names.
 */
#include "colourlib/cgats_scan.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "colourlib/file_error.h"

namespace orvi::colourlib {
namespace {

struct Token {
    std::string text;
    // Keeps a quoted "END_DATA" apart from the bare word: only the bare one can act as a keyword.
    bool quoted = false;
};

// Compares without regard to case. The characters are taken as unsigned because toupper is
// undefined for negative values, and texts of different length are unequal.
bool Same(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

std::string Upper(std::string text)
{
    for (char &c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// A quoted token never matches, whatever its text.
bool IsWord(const Token &token, std::string_view word)
{
    return !token.quoted && Same(token.text, word);
}

// Words Little CMS gives a meaning of its own wherever they stand.
bool IsReserved(const Token &token)
{
    for (const char *word : {"BEGIN_DATA", "BEGIN_DATA_FORMAT", "END_DATA", "END_DATA_FORMAT",
                             "KEYWORD", "DATA_FORMAT_IDENTIFIER", ".INCLUDE", "$INCLUDE"}) {
        if (IsWord(token, word)) {
            return true;
        }
    }
    return false;
}

// Words of a line, a blank between them.
std::string Join(std::string line, const std::string &word)
{
    if (!line.empty()) {
        line += ' ';
    }
    line += word;
    return line;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Two digits, high half first: a line feed, 10, gives 0 and 10 and so "0x0A".
std::string Hex(unsigned char c)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[c >> 4] + kDigits[c & 15];
}

// Keywords whose value Little CMS splits into "name,value;name,value" pairs.
bool IsPairKeyword(const std::string &name)
{
    return Same(name, "WEIGHTING_FUNCTION") || Same(name, "COMPUTATIONAL_PARAMETER");
}

// Serves for one Run only, which moves the result out. The text is viewed, not copied, and must
// outlive the scanner.
class Scanner {
public:
    Scanner(std::string_view text, const std::string &source) : source(source)
    {
        // Left in place, the mark would count as part of the first word, and Tokens refuses its
        // bytes outside quotes.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        this->text = text;
    }

    // Splits at "\n", "\r" or "\r\n" and feeds each line to Line. A break at the very end of the
    // text starts no further line.
    CgatsScan Run()
    {
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            throw FileError(OrvcErrFileSyntax, source + " is empty");
        }
        size_t at = 0;
        while (at < text.size()) {
            size_t end = at;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
                ++end;
            }
            // Counted before the line is handled, so that reasons number lines from 1.
            ++line;
            Line(text.substr(at, end - at));
            at = end;
            if (at < text.size()) {
                // "\r\n" is skipped as one break: in "a\r\nb" the position goes from 1 to 3. Taken
                // as two, it would add an empty line and put all later line numbers off.
                at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
            }
        }
        Finish();
        // The move has to be spelled out, as a member is not moved on return by itself.
        return std::move(scan);
    }

private:
    // A table goes from Header to Format, back to Header, then through Data to AfterData, from
    // where the next table returns to Header. Sheet is for the first line alone.
    enum class State { Sheet, Header, Format, Data, AfterData };

    [[noreturn]] void Fail(const std::string &what) const
    {
        // A first line that is no CGATS type line most often means the file is not CGATS at all.
        const std::string lead = state == State::Sheet ? " is not a CGATS file: line " : ": line ";
        throw FileError(OrvcErrFileSyntax, source + lead + std::to_string(line) + ": " + what);
    }

    // One line's words and quoted strings, as Little CMS's reader splits them; what it would
    // misread is refused.
    std::vector<Token> Tokens(std::string_view text) const
    {
        std::vector<Token> tokens;
        size_t i = 0;
        while (i < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (IsBlank(static_cast<char>(c))) {
                ++i;
            } else if (c == '#') {
                CheckText(text.substr(i));
                break;
            } else if (c == '"' || c == '\'') {
                // Only the same kind of quote closes the string, so the other kind may stand
                // inside it.
                const size_t close = text.find(static_cast<char>(c), i + 1);
                if (close == std::string_view::npos) {
                    Fail("a quote that is not closed on its line");
                }
                // The length leaves out both quotes: for "ab" at position 0 the closing one is at
                // 3, and 3 - 0 - 1 = 2 characters are taken.
                Token token{std::string(text.substr(i + 1, close - i - 1)), true};
                CheckText(token.text);
                i = close + 1;
                if (i < text.size() && !IsBlank(text[i]) && text[i] != '#') {
                    Fail("text right after the closing quote of \"" + token.text + "\"");
                }
                tokens.push_back(std::move(token));
            } else {
                // The first character is neither a blank, a quote nor a comment sign, so a bare
                // word has at least one character. The handlers rely on this when they look at
                // text[0].
                size_t end = i;
                while (end < text.size() && !IsBlank(text[end]) && text[end] != '#') {
                    const unsigned char w = static_cast<unsigned char>(text[end]);
                    if (w == '"' || w == '\'') {
                        Fail("a quote inside the word '" + std::string(text.substr(i, end - i)) +
                             "'");
                    }
                    // Being unsigned, bytes from 128 up land above 126 and are refused here,
                    // though CheckText lets them pass inside quotes.
                    if (w < 33 || w > 126) {
                        Fail("the character " + Hex(w) +
                             " outside quotes (only printable ASCII may stand there)");
                    }
                    ++end;
                }
                tokens.push_back({std::string(text.substr(i, end - i)), false});
                i = end;
            }
        }
        return tokens;
    }

    // Any byte but a control character may stand in a quoted string or a comment.
    void CheckText(std::string_view text) const
    {
        for (unsigned char c : text) {
            if ((c < 32 && c != '\t') || c == 127) {
                Fail("the control character " + Hex(c));
            }
        }
    }

    void Line(std::string_view text)
    {
        const std::vector<Token> tokens = Tokens(text);
        std::string out;
        switch (state) {
        case State::Sheet:
            out = SheetLine(tokens);
            break;
        case State::Header:
            out = HeaderLine(tokens);
            break;
        case State::Format:
            out = FormatLine(tokens);
            break;
        case State::Data:
            out = DataLine(tokens);
            break;
        case State::AfterData:
            out = tokens.empty() ? "" : NextTable(tokens);
            break;
        }
        // The line break is added even for an empty result, so blank and comment lines keep their
        // place in the copy.
        scan.text += out;
        scan.text += '\n';
    }

    // The first line of a table names its type; a keyword and its value there start a table of
    // the default type, as Little CMS reads it.
    std::string SheetLine(const std::vector<Token> &tokens)
    {
        // A blank or comment-only first line counts as missing the type, too.
        if (tokens.empty()) {
            Fail("the first line must name the file's CGATS type (such as CCSS or CGATS.17)");
        }
        if (tokens.size() == 1) {
            const Token &type = tokens[0];
            if (type.quoted || IsReserved(type) || type.text.size() > kCgatsMaxSheetTypeLength) {
                Fail("'" + type.text + "' is not a CGATS type");
            }
            state = State::Header;
            return type.text;
        }
        if (tokens.size() > 2) {
            Fail("the first line must name the file's CGATS type, not hold " +
                 std::to_string(tokens.size()) + " words");
        }
        // Little CMS takes a first line of two words as a keyword of a table of the default type;
        // the normalised text names that type, so that every later table's type line is read.
        scan.text = "CGATS.17\n";
        scan.lineOffset = 1;
        // Set before HeaderLine runs, so that its failures no longer say the file is not CGATS.
        state = State::Header;
        return HeaderLine(tokens);
    }

    // Serves the lines before the data format and those between it and the data, so keywords may
    // stand in either place. The section words are handled first, since they carry no value and
    // would fail the two-word rule.
    std::string HeaderLine(const std::vector<Token> &tokens)
    {
        if (tokens.empty()) {
            return "";
        }
        const Token &first = tokens[0];
        if (IsWord(first, "BEGIN_DATA_FORMAT")) {
            return BeginFormat(tokens);
        }
        if (IsWord(first, "BEGIN_DATA")) {
            return BeginData(tokens);
        }
        if (IsWord(first, "END_DATA") || IsWord(first, "END_DATA_FORMAT")) {
            Fail(first.text + " without a section it would end");
        }
        if (IsWord(first, ".INCLUDE") || IsWord(first, "$INCLUDE")) {
            Fail("an " + first.text + " of another file, which is not read");
        }
        if (tokens.size() != 2) {
            Fail(tokens.size() == 1 ? "the keyword " + first.text + " has no value"
                                    : "a stray line: expected a keyword and its value, found " +
                                          std::to_string(tokens.size()) + " words");
        }
        if (first.quoted || std::isdigit(static_cast<unsigned char>(first.text[0])) ||
            first.text.size() > kCgatsMaxNameLength) {
            Fail("'" + first.text + "' is not a keyword name");
        }
        const Token &value = tokens[1];
        if (value.text.size() > kCgatsMaxValueLength) {
            Fail("the value of " + first.text + " is longer than " +
                 std::to_string(kCgatsMaxValueLength) + " characters");
        }
        // These two return before the duplicate check, so they may be given more than once in a
        // table.
        if (IsWord(first, "KEYWORD") || IsWord(first, "DATA_FORMAT_IDENTIFIER")) {
            return first.text + " " + Quoted(value.text);
        }
        const std::string name = Upper(first.text);
        // The name is in upper case, so "Created" and "CREATED" collide. emplace leaves an
        // existing entry alone, which keeps the first line for the reason.
        const auto [seen, isNew] = keywordLines.emplace(name, line);
        if (!isNew) {
            Fail(first.text + " is given twice (first on line " + std::to_string(seen->second) +
                 ")");
        }
        if (name == "NUMBER_OF_FIELDS") {
            // The smallest count allowed is 1, so 0 can go on meaning that no claim was given. The
            // count is written back from the number: "012" becomes 12.
            fieldsClaim = Count(first.text, value, 1, kCgatsMaxFields, "fields");
            return first.text + " " + std::to_string(fieldsClaim);
        }
        if (name == "NUMBER_OF_SETS") {
            setsClaim = Count(first.text, value, 1, kCgatsMaxSets, "sets");
            setsLine = line;
            return first.text + " " + std::to_string(setsClaim);
        }
        if (IsPairKeyword(name) && value.text.find(',') == std::string::npos) {
            Fail(first.text + " takes \"name,value\" pairs, not '" + value.text + "'");
        }
        // An empty value, or one that would be split into pairs, is also kept aside as written,
        // under the upper-case name.
        if (value.text.empty() || IsPairKeyword(name)) {
            Current(scan.verbatimKeywords).emplace_back(name, value.text);
        }
        return first.text + " " + Quoted(value.text);
    }

    // A count keyword's value: a whole number from low to high, read without trusting its size.
    size_t Count(const std::string &name, const Token &value, size_t low, size_t high,
                 const char *what) const
    {
        const std::string &digits = value.text;
        // Nine digits at most keep the number below 1,000,000,000, which fits even a 32-bit
        // unsigned long, so stoul cannot overflow. A sign, a point or an empty text makes it not
        // whole, and stoul is then not called.
        const bool whole = !digits.empty() && digits.size() <= 9 &&
                           std::all_of(digits.begin(), digits.end(), [](unsigned char c) {
                               return std::isdigit(c) != 0;
                           });
        const size_t count = whole ? std::stoul(digits) : 0;
        if (!whole || count < low || count > high) {
            Fail(name + " '" + digits + "' is not a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high) + " (the " + what + " a table can hold)");
        }
        return count;
    }

    std::string BeginFormat(const std::vector<Token> &tokens)
    {
        if (formatDone) {
            Fail("a second BEGIN_DATA_FORMAT in one table");
        }
        // FormatLine measures the field list against this claim, so it must be known before the
        // first name.
        if (fieldsClaim == 0) {
            Fail("BEGIN_DATA_FORMAT before NUMBER_OF_FIELDS");
        }
        if (tokens.size() != 1) {
            Fail("BEGIN_DATA_FORMAT must stand alone on its line");
        }
        state = State::Format;
        return "BEGIN_DATA_FORMAT";
    }

    // The names may spread over several lines, and END_DATA_FORMAT may follow the last of them on
    // the same line. The fields gather in the member list until then.
    std::string FormatLine(const std::vector<Token> &tokens)
    {
        std::string out;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token &token = tokens[i];
            if (IsWord(token, "END_DATA_FORMAT")) {
                if (i + 1 != tokens.size()) {
                    Fail("text after END_DATA_FORMAT");
                }
                EndFormat();
                return Join(out, "END_DATA_FORMAT");
            }
            if (token.quoted || IsReserved(token) ||
                std::isdigit(static_cast<unsigned char>(token.text[0]))) {
                Fail("'" + token.text + "' is not a field name (is END_DATA_FORMAT missing?)");
            }
            // Upper case serves the comparison and the later look-up in DataLine; the output keeps
            // the spelling of the file.
            const std::string name = Upper(token.text);
            if (std::find(fields.begin(), fields.end(), name) != fields.end()) {
                Fail("the field " + token.text + " is named twice in the data format");
            }
            // Tested before the name is added, so the list never outgrows the claim.
            if (fields.size() == fieldsClaim) {
                Fail("the data format names more fields than NUMBER_OF_FIELDS says (" +
                     std::to_string(fieldsClaim) + ")");
            }
            fields.push_back(name);
            out = Join(out, token.text);
        }
        return out;
    }

    void EndFormat()
    {
        // Too many names were refused as they came, so only too few can be found here.
        if (fields.size() != fieldsClaim) {
            Fail("NUMBER_OF_FIELDS says " + std::to_string(fieldsClaim) +
                 " but the data format names " + std::to_string(fields.size()) + " fields");
        }
        formatDone = true;
        // Back to Header, so that NUMBER_OF_SETS may still follow the data format.
        state = State::Header;
    }

    std::string BeginData(const std::vector<Token> &tokens)
    {
        if (!formatDone) {
            Fail("BEGIN_DATA without a data format (no BEGIN_DATA_FORMAT section before it)");
        }
        if (setsClaim == 0) {
            Fail("BEGIN_DATA before NUMBER_OF_SETS");
        }
        if (tokens.size() != 1) {
            Fail("BEGIN_DATA must stand alone on its line");
        }
        state = State::Data;
        return "BEGIN_DATA";
    }

    // One line is one complete set; a set cannot run over several lines. All cells come out
    // quoted, numbers too, so a later cell that looks like a reserved word is plain text in the
    // copy.
    std::string DataLine(const std::vector<Token> &tokens)
    {
        if (tokens.empty()) {
            return "";
        }
        if (IsWord(tokens[0], "END_DATA")) {
            if (tokens.size() != 1) {
                Fail("END_DATA must stand alone on its line");
            }
            EndData();
            return "END_DATA";
        }
        if (IsReserved(tokens[0])) {
            Fail(tokens[0].text + " inside the data (is END_DATA missing?)");
        }
        // Counted before the checks, so the reasons name the set at fault, starting from 1.
        ++sets;
        if (tokens.size() != fieldsClaim) {
            Fail("set " + std::to_string(sets) + " has " + std::to_string(tokens.size()) +
                 (tokens.size() == 1 ? " value" : " values") + " for " +
                 std::to_string(fieldsClaim) + " fields");
        }
        if (sets > setsClaim) {
            Fail("more sets than NUMBER_OF_SETS says (" + std::to_string(setsClaim) + ", line " +
                 std::to_string(setsLine) + ")");
        }
        std::string out;
        for (size_t field = 0; field < tokens.size(); ++field) {
            // Once the token count has passed, fields has an entry for each cell, because
            // EndFormat held it to the same claim. The stored indices start at 0: the second cell
            // of the third set is kept as 2, 1 and its text.
            if (tokens[field].text.empty() || fields[field] == "LABEL" || fields[field][0] == '$') {
                Current(scan.verbatimCells).emplace_back(sets - 1, field, tokens[field].text);
            }
            out = Join(out, Quoted(tokens[field].text));
        }
        return out;
    }

    void EndData()
    {
        // More sets were refused in DataLine, so this finds only too few. As the claim is at least
        // 1, a data section without sets fails here.
        if (sets != setsClaim) {
            Fail("NUMBER_OF_SETS says " + std::to_string(setsClaim) + " (line " +
                 std::to_string(setsLine) + ") but the data holds " + std::to_string(sets) +
                 (sets == 1 ? " set" : " sets"));
        }
        scan.sets.push_back(sets);
        state = State::AfterData;
    }

    // After END_DATA a line starts the next table: its type, or a keyword of a table of no type.
    std::string NextTable(const std::vector<Token> &tokens)
    {
        if (++tables > kCgatsMaxTables) {
            Fail("more than " + std::to_string(kCgatsMaxTables) + " tables");
        }
        // All that belongs to one table starts afresh, while scan keeps growing. With keywordLines
        // left filled, the second table's NUMBER_OF_FIELDS would be refused as given twice.
        fieldsClaim = setsClaim = setsLine = sets = 0;
        fields.clear();
        formatDone = false;
        keywordLines.clear();
        // A reserved word standing alone is not taken as a type and falls through to the
        // stray-line failure below.
        if (tokens.size() == 1 && !IsReserved(tokens[0])) {
            if (tokens[0].text.size() > kCgatsMaxSheetTypeLength ||
                std::isdigit(static_cast<unsigned char>(tokens[0].text[0]))) {
                Fail("'" + tokens[0].text + "' is not a CGATS type");
            }
            state = State::Header;
            return tokens[0].quoted ? Quoted(tokens[0].text) : tokens[0].text;
        }
        state = State::Header;
        if (tokens.size() != 2) {
            Fail("a stray line after END_DATA");
        }
        return HeaderLine(tokens);
    }

    void Finish()
    {
        switch (state) {
        case State::Sheet:
        case State::AfterData:
            return;
        // Fail does not return, so this case and those after it need no break. The line named is
        // the last one of the text.
        case State::Header:
            Fail(formatDone ? "the file ends without its data (no BEGIN_DATA)"
                            : "the file ends without a data format (no BEGIN_DATA_FORMAT)");
        case State::Format:
            Fail("the file ends inside the data format (no END_DATA_FORMAT)");
        case State::Data:
            Fail("the file ends inside the data (no END_DATA)");
        }
    }

    // The entry of a per-table list for the table being read.
    template <typename List>
    typename List::value_type &Current(List &list) const
    {
        // Lists grow only when a table has something to record, so they may end up shorter than
        // the number of tables, while tables skipped in between get empty entries. If only table 3
        // records a cell, the list has three entries and the first two are empty.
        list.resize(std::max(list.size(), tables));
        return list[tables - 1];
    }

    // One kind of quote is always free: a token cannot contain the quote that enclosed it, and a
    // bare word contains none. A double quote inside therefore means that no single quote is
    // there.
    std::string Quoted(const std::string &value) const
    {
        return value.find('"') == std::string::npos ? "\"" + value + "\"" : "'" + value + "'";
    }

    std::string_view text;
    std::string source;
    CgatsScan scan;
    State state = State::Sheet;
    size_t line = 0;
    size_t tables = 1;
    // The table being read.
    size_t fieldsClaim = 0;
    size_t setsClaim = 0;
    // Remembered so that a wrong number of sets can be reported with the line of the claim.
    size_t setsLine = 0;
    size_t sets = 0;
    bool formatDone = false;
    std::vector<std::string> fields;
    std::map<std::string, size_t> keywordLines;
};

} // namespace

CgatsScan ScanCgats(std::string_view text, const std::string &source)
{
    return Scanner(text, source).Run();
}

// Unlike the scanner's Quoted, this takes values from callers, which may hold both kinds of quote,
// so it has to check first. A value 5" comes back as '5"', and it's as "it's". The argument what
// opens the reason when the value is refused.
std::string QuoteCgatsValue(const std::string &value, const std::string &what)
{
    const bool doubleQuote = value.find('"') != std::string::npos;
    const bool singleQuote = value.find('\'') != std::string::npos;
    const bool control = std::any_of(value.begin(), value.end(), [](unsigned char c) {
        return (c < 32 && c != '\t') || c == 127;
    });
    if (control || (doubleQuote && singleQuote) || value.size() > kCgatsMaxValueLength) {
        throw FileError(OrvcErrTextNotWritable,
                        what + " cannot be written into a CGATS file: " +
                            (control ? "it holds a line break or another control character"
                             : value.size() > kCgatsMaxValueLength
                                 ? "it is longer than " + std::to_string(kCgatsMaxValueLength) +
                                       " bytes"
                                 : "it holds both a double and a single quote"));
    }
    return doubleQuote ? "'" + value + "'" : "\"" + value + "\"";
}

// Narrower than what the scanner accepts: A-B passes as a keyword in HeaderLine but is refused
// here, as is 2ND for its leading digit. LAB_L and _X pass.
bool IsCgatsName(const std::string &name)
{
    if (name.empty() || name.size() > kCgatsMaxNameLength ||
        !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_';
    });
}

} // namespace orvi::colourlib
