#include "colour/cmf_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "colour/default_cmf.h"
#include "colour/wavelength_grid.h"
#include "colour/text_scan.h"

namespace orvi {

namespace {

constexpr std::string_view kMarker = "<CMFDATA>";
// Far more characters than any number written for a double needs ("%.17g" takes at most 24);
// a longer one is refused as soon as it is seen, so a number never costs more than this.
constexpr size_t kMaxNumberLength = 256;
// How far a file's ȳ sum may lie from the built-in table's: the CIE's own scale (1/683) and
// any plausible unit are well inside.
constexpr double kMaxLuminanceScale = 1e6;

double LuminanceSum(const double *values)
{
    double sum = 0.0;
    for (int k = 0; k < kSpectralSamples; ++k) {
        sum += values[kSpectralSamples + k];
    }
    return sum;
}

// True when a number with this mantissa and exponent text is at least 1, so that beyond the
// range of a double it overflows rather than underflows.
bool IsAtLeastOne(std::string_view mantissa, std::string_view exponent)
{
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return false;
    }
    const int64_t magnitude = first < point ? static_cast<int64_t>(point - first)
                                            : -static_cast<int64_t>(first - point - 1);
    int64_t scale = 0;
    for (char c : exponent) {
        if (IsDigit(c)) {
            scale = std::min<int64_t>(scale * 10 + (c - '0'), 1000000000);
        }
    }
    return magnitude + (exponent.find('-') == std::string_view::npos ? scale : -scale) > 0;
}

// Characters come from next() (EOF at the end); those looked at and not taken go back on a small
// stack.
template <class Next>
class CMFTokenizer {
public:
    explicit CMFTokenizer(Next next) : next_(next) {}

    // After white space, up to kMarker.size() characters before the next white space.
    bool Marker()
    {
        SkipBlanks();
        std::string token;
        while (token.size() < kMarker.size() && Peek() != EOF && !IsBlank(Peek())) {
            token.push_back(static_cast<char>(Get()));
        }
        return token == kMarker;
    }

    // After white space, a decimal floating-point number (the longest that parses, as strtod
    // takes it), then one comma if it follows directly.
    bool Number(double *value)
    {
        SkipBlanks();
        std::string text;
        if (Peek() == '+' || Peek() == '-') {
            const int sign = Get();
            if (sign == '-') {
                text.push_back('-');
            }
        }
        const size_t mantissaStart = text.size();
        bool anyDigit = TakeDigits(text);
        if (Peek() == '.') {
            text.push_back(static_cast<char>(Get()));
            anyDigit = TakeDigits(text) || anyDigit;
        }
        if (!anyDigit) {
            return false;
        }
        const size_t mantissaEnd = text.size();
        TakeExponent(text);
        if (text.size() > kMaxNumberLength || !Convert(text, mantissaStart, mantissaEnd, value)) {
            return false;
        }
        if (Peek() == ',') {
            Get();
        }
        return true;
    }

private:
    int Get()
    {
        if (pending_.empty()) {
            return next_();
        }
        const int c = static_cast<unsigned char>(pending_.back());
        pending_.pop_back();
        return c;
    }

    void Unget(int c)
    {
        if (c != EOF) {
            pending_.push_back(static_cast<char>(c));
        }
    }

    int Peek()
    {
        const int c = Get();
        Unget(c);
        return c;
    }

    void SkipBlanks()
    {
        while (IsBlank(Peek())) {
            Get();
        }
    }

    // Digits, stopping one past the longest number allowed.
    bool TakeDigits(std::string &text)
    {
        bool any = false;
        while (text.size() <= kMaxNumberLength && IsDigit(Peek())) {
            text.push_back(static_cast<char>(Get()));
            any = true;
        }
        return any;
    }

    // An exponent is taken only when complete ("1e+" is the number 1 followed by "e+").
    void TakeExponent(std::string &text)
    {
        if (Peek() != 'e' && Peek() != 'E') {
            return;
        }
        std::string exponent(1, static_cast<char>(Get()));
        if (Peek() == '+' || Peek() == '-') {
            exponent.push_back(static_cast<char>(Get()));
        }
        if (!TakeDigits(exponent)) {
            for (auto it = exponent.rbegin(); it != exponent.rend(); ++it) {
                Unget(static_cast<unsigned char>(*it));
            }
            return;
        }
        text += exponent;
    }

    // Beyond the range of a double a number becomes infinite or zero, with its sign, as strtod
    // gives it.
    static bool Convert(const std::string &text, size_t mantissaStart, size_t mantissaEnd,
                        double *value)
    {
        const char *end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, *value);
        if (error == std::errc::result_out_of_range) {
            const std::string_view all(text);
            const double magnitude =
                IsAtLeastOne(all.substr(mantissaStart, mantissaEnd - mantissaStart),
                             all.substr(mantissaEnd))
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
            *value = text[0] == '-' ? -magnitude : magnitude;
            return true;
        }
        return error == std::errc() && stop == end;
    }

    Next next_;
    std::string pending_;
};

template <class Next>
OrviStatus_t ReadCMFValues(CMFTokenizer<Next> tokenizer, double *values)
{
    if (!tokenizer.Marker()) {
        return OrviErrCMFFileFormat;
    }
    for (int i = 0; i < kSpectralTripleSize; ++i) {
        if (!tokenizer.Number(&values[i])) {
            return OrviErrCMFFileFormat;
        }
    }
    return tokenizer.Marker() ? OrviSuccess : OrviErrCMFFileFormat;
}

} // namespace

OrviStatus_t ReadCMFData(std::FILE *file, double *values)
{
    return ReadCMFValues(CMFTokenizer([file] { return std::getc(file); }), values);
}

OrviStatus_t ReadCMFData(std::string_view text, double *values)
{
    auto next = [text, at = size_t{0}]() mutable -> int {
        return at < text.size() ? static_cast<unsigned char>(text[at++]) : EOF;
    };
    return ReadCMFValues(CMFTokenizer(next), values);
}

bool LuminanceCurveIsPlausible(const double *values)
{
    static const double builtIn = LuminanceSum(DefaultCMF);
    const double sum = LuminanceSum(values);
    // Written so that a NaN sum fails too.
    return sum >= builtIn / kMaxLuminanceScale && sum <= builtIn * kMaxLuminanceScale;
}

} // namespace orvi
