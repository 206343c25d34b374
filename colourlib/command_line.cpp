// Command lines split into words as a POSIX shell splits a simple command, with no shell and no
// expansion, so a patch command template runs exactly the program and words the user wrote.
#include <string>
#include <vector>

#include "colourlib/reason.h"
#include "orvi_colour.h"

namespace orvi::colourlib {
namespace {

// Either words holds the result or error says why there is none. After an unclosed quote words may
// still hold what was split before it, so error has to be read first.
struct Split {
    std::vector<std::string> words;
    std::string error;
};

Split SplitWords(const std::string &line)
{
    Split split;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) {
                split.words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        // Set before the character is looked at, so an empty pair of quotes still makes a word: a
        // '' b gives three words, the middle one empty.
        inWord = true;
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == '\'') {
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) {
                split.error = "a single quote is not closed";
                return split;
            }
            word += line.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                // Inside double quotes a backslash is dropped only before a double quote or
                // another backslash; before an n, both characters stay in the word.
                if (line[j] == '\\' && j + 1 < line.size() &&
                    (line[j + 1] == '"' || line[j + 1] == '\\')) {
                    ++j;
                }
                word += line[j];
            }
            if (j >= line.size()) {
                split.error = "a double quote is not closed";
                return split;
            }
            i = j;
        } else {
            word += c;
        }
    }
    if (inWord) {
        split.words.push_back(word);
    }
    if (split.words.empty() && split.error.empty()) {
        split.error = "the command is empty";
    }
    return split;
}

} // namespace
} // namespace orvi::colourlib

using namespace orvi::colourlib;

extern "C" ORVC_API OrvcStatus_t OrvcSplitCommandLine(const char *line, char *words,
                                                      size_t wordsSize, uint32_t *count, char *why,
                                                      size_t whySize)
{
    if (line == nullptr || words == nullptr || count == nullptr) {
        WriteWhy(why, whySize, "the command line, the word buffer or the count is missing");
        return OrvcErrInvalidArgument;
    }
    const Split split = SplitWords(line);
    if (!split.error.empty()) {
        WriteWhy(why, whySize, std::string("the command line: ") + split.error);
        return OrvcErrInvalidArgument;
    }
    // Every word ends in a NUL, an empty word being a lone NUL, so ls -l packs to 2 + 1 + 2 + 1 =
    // 6 bytes and count tells the caller where to stop.
    std::string packed;
    for (const std::string &word : split.words) {
        packed += word;
        packed += '\0';
    }
    // Checked before the copy, so a buffer that is too small leaves both words and count
    // unchanged.
    if (packed.size() > wordsSize) {
        WriteWhy(why, whySize, "the command line's words do not fit the buffer");
        return OrvcErrInvalidArgument;
    }
    packed.copy(words, packed.size());
    *count = static_cast<uint32_t>(split.words.size());
    return OrvcOk;
}
