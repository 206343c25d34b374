// Checks of option values that say, in a plain sentence, what the option allows; and the
// sentences for CLI11's own parse errors (an unknown command, an option it does not know).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace orvi::tool {

// One of the names, spelled as listed: "'xml' is not allowed: use text, csv or json".
CLI::Validator OneOf(const std::vector<std::string> &names);
// A whole number from `low` to `high` (no upper limit when high < low).
CLI::Validator WholeNumber(long long low, long long high = -1);
// A finite number greater than 0, or of 0 or more.
CLI::Validator PositiveNumber(const std::string &unit);
// A finite number greater than 0 and at most `high`; `why` says where the limit comes from.
CLI::Validator PositiveNumberUpTo(double high, const std::string &unit, const std::string &why);
CLI::Validator NonNegativeNumber(const std::string &unit);
// A finite number of 0 or more and at most `high`; `why` says where the limit comes from.
CLI::Validator NonNegativeNumberUpTo(double high, const std::string &unit, const std::string &why);

// --limits "AVG,MAX" of CIEDE2000, both 0 or more; throws UsageError otherwise.
std::array<double, 2> ParseLimits(const std::string &text);

// A file to be written: not a directory, in a folder that exists (checked before any instrument
// is opened or measured).
CLI::Validator OutputFile();

// The message for a parse error of the application, its commands named where it helps.
std::string ParseErrorMessage(const CLI::App &app, const CLI::Error &error);

} // namespace orvi::tool
