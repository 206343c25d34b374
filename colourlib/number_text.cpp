// Decimal numbers: [+|-] digits [. digits] [(e|E) [+|-] digits], at least one mantissa digit.
// std::from_chars converts (locale-free, correctly rounded, subnormals kept); the form is checked
// first, as from_chars would also take "inf", "nan" and hexadecimal forms after a sign.
#include "colourlib/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "colourlib/arguments.h"

namespace orvi::colourlib {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The parts of a decimal number; false when the text is not one.
struct DecimalForm {
    std::string_view integer;  // digits before the point
    std::string_view fraction; // digits after it
    int64_t exponent = 0;      // saturated far beyond any double's range
};

size_t Digits(std::string_view text, size_t at)
{
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

bool ReadForm(std::string_view text, DecimalForm &form)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    size_t end = Digits(text, at);
    form.integer = text.substr(at, end - at);
    at = end;
    if (at < text.size() && text[at] == '.') {
        end = Digits(text, ++at);
        form.fraction = text.substr(at, end - at);
        at = end;
    }
    if (form.integer.empty() && form.fraction.empty()) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        end = Digits(text, at);
        if (end == at) {
            return false;
        }
        constexpr int64_t kSaturated = 1'000'000'000;
        for (; at < end; ++at) {
            form.exponent = std::min(kSaturated, form.exponent * 10 + (text[at] - '0'));
        }
        form.exponent = negative ? -form.exponent : form.exponent;
    }
    return at == text.size();
}

// True when the number's magnitude is at least 1 (so a range error is an overflow).
bool AtLeastOne(const DecimalForm &form)
{
    const size_t integerStart = form.integer.find_first_not_of('0');
    if (integerStart != std::string_view::npos) {
        const int64_t digits = static_cast<int64_t>(form.integer.size() - integerStart);
        return digits - 1 + form.exponent >= 0;
    }
    const size_t fractionStart = form.fraction.find_first_not_of('0');
    if (fractionStart == std::string_view::npos) {
        return false; // zero
    }
    return -static_cast<int64_t>(fractionStart) - 1 + form.exponent >= 0;
}

} // namespace

OrvcStatus_t ParseDecimal(std::string_view text, double &value)
{
    DecimalForm form;
    if (!ReadForm(text, form)) {
        return OrvcErrNotANumber;
    }
    // from_chars takes no '+'.
    const size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    const char *first = text.data() + start;
    const char *last = text.data() + text.size();
    double result = 0.0;
    const auto [stop, error] = std::from_chars(first, last, result, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (AtLeastOne(form)) {
            return OrvcErrNumberOutOfRange;
        }
        result = text[0] == '-' ? -0.0 : 0.0; // below the smallest subnormal
    } else if (error != std::errc() || stop != last || !AllFinite(result)) {
        return OrvcErrNotANumber;
    }
    value = result;
    return OrvcOk;
}

} // namespace orvi::colourlib

extern "C" ORVC_API OrvcStatus_t OrvcParseNumber(const char *text, size_t length, double *value)
{
    if (!value || (!text && length > 0)) {
        return OrvcErrInvalidArgument;
    }
    return orvi::colourlib::ParseDecimal(std::string_view(text ? text : "", length), *value);
}
