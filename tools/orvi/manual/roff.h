// Text for roff input (man(7) pages): characters that roff would take for its own escaped, and
// paragraphs broken into source lines that roff cannot read as requests.
#pragma once

#include <string>
#include <string_view>

namespace orvi::tool::roff {

// Plain text (UTF-8) as roff text: backslashes, minus signs, quotes, tildes and carets as the
// escapes of their ASCII glyphs, and every other character beyond ASCII as \[uXXXX].
std::string Escape(std::string_view text);
// Escaped text in bold or italic, the font set back to roman after it.
std::string Bold(std::string_view text);
std::string Italic(std::string_view text);

// Requests, for the start of a page, that draw the characters some output devices have no glyph
// for (groff's PostScript fonts lack ȳ) from glyphs they have.
std::string GlyphFallbacks();

// Escaped text as text lines of a filled paragraph: broken at spaces into source lines of at most
// 79 bytes (where a word allows), none starting with a control character. Ends with a newline.
std::string TextLines(std::string_view escaped);

} // namespace orvi::tool::roff
