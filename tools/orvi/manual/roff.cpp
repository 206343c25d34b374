#include "tools/orvi/manual/roff.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace orvi::tool::roff {

namespace {

constexpr size_t kSourceLineBytes = 79;

// ASCII characters that roff takes for its own or draws as other glyphs, and the escapes of their
// plain ASCII glyphs.
constexpr std::pair<uint32_t, const char *> kPlainGlyphs[] = {
    {'\\', "\\e"}, {'-', "\\-"}, {'\'', "\\(aq"}, {'`', "\\(ga"}, {'~', "\\(ti"}, {'^', "\\(ha"}};

// Characters beyond ASCII that some devices lack, and how to draw them there.
constexpr std::pair<uint32_t, const char *> kFallbacks[] = {
    {0x0233, "\\o'y\\[a-]'"}, // ȳ: y with a macron struck over it
};

// The code point of the UTF-8 sequence at text[at], moving at past it.
uint32_t NextCodePoint(std::string_view text, size_t &at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead >= 0xF8 || at + length - 1 > text.size()) {
        throw std::invalid_argument("not UTF-8: " + std::string(text));
    }
    uint32_t point = lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80) {
            throw std::invalid_argument("not UTF-8: " + std::string(text));
        }
        point = (point << 6) | (next & 0x3F);
    }
    return point;
}

std::string Special(uint32_t point)
{
    char name[16];
    std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(point));
    return name;
}

} // namespace

std::string Escape(std::string_view text)
{
    std::string escaped;
    for (size_t at = 0; at < text.size();) {
        const uint32_t point = NextCodePoint(text, at);
        const auto plain =
            std::find_if(std::begin(kPlainGlyphs), std::end(kPlainGlyphs),
                         [point](const auto &glyph) { return glyph.first == point; });
        if (plain != std::end(kPlainGlyphs)) {
            escaped += plain->second;
        } else if (point < 0x80) {
            escaped += static_cast<char>(point);
        } else {
            escaped += Special(point);
        }
    }
    return escaped;
}

std::string GlyphFallbacks()
{
    std::string requests;
    for (const auto &[point, drawing] : kFallbacks) {
        const std::string glyph = Special(point);
        requests += ".if !c" + glyph + " .fchar " + glyph + " " + drawing + "\n";
    }
    return requests;
}

std::string Bold(std::string_view text)
{
    return "\\fB" + Escape(text) + "\\fR";
}

std::string Italic(std::string_view text)
{
    return "\\fI" + Escape(text) + "\\fR";
}

std::string TextLines(std::string_view escaped)
{
    std::string lines;
    size_t at = escaped.find_first_not_of(' ');
    while (at != std::string_view::npos) {
        // A line starting with a dot would be a request: \& (an empty character) goes before it.
        const bool dot = escaped[at] == '.';
        const size_t limit = kSourceLineBytes - (dot ? 2 : 0);
        size_t end = escaped.size();
        if (end - at > limit) {
            // The last space that keeps the line short enough, or else the first after it.
            end = escaped.rfind(' ', at + limit);
            if (end == std::string_view::npos || end <= at) {
                end = escaped.find(' ', at);
            }
            end = end == std::string_view::npos ? escaped.size() : end;
        }
        std::string_view line = escaped.substr(at, end - at);
        line = line.substr(0, line.find_last_not_of(' ') + 1);
        lines += (dot ? "\\&" : "") + std::string(line) + "\n";
        at = escaped.find_first_not_of(' ', end);
    }
    return lines;
}

} // namespace orvi::tool::roff
