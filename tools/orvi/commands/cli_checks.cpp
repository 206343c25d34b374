#include "tools/orvi/commands/cli_checks.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

// "a, b or c" (or "a, b and c")
std::string Alternatives(const std::vector<std::string> &names, const char *last = " or ")
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    }
    return text;
}

template <class Accept>
CLI::Validator NumberCheck(const std::string &allowed, Accept accept)
{
    return CLI::Validator(
        [allowed, accept](std::string &text) -> std::string {
            double value = 0.0;
            if (!ParseNumber(text, value) || !std::isfinite(value) || !accept(value)) {
                return "'" + text + "' is not allowed: use " + allowed;
            }
            return "";
        },
        "");
}

} // namespace

CLI::Validator OutputFile()
{
    return CLI::Validator(
        [](std::string &path) -> std::string {
            const std::filesystem::path file(path);
            std::error_code error;
            if (std::filesystem::is_directory(file, error)) {
                return "cannot write " + path + ": it is a directory";
            }
            const std::filesystem::path folder =
                file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
            if (!std::filesystem::is_directory(folder, error)) {
                return "cannot write " + path + ": the folder " + folder.string() +
                       " does not exist";
            }
            return "";
        },
        "FILE");
}

namespace {

std::string CommandNames(const CLI::App &app)
{
    std::vector<std::string> names;
    for (const CLI::App *command : app.get_subcommands([](const CLI::App *) { return true; })) {
        names.push_back(command->get_name());
    }
    return Alternatives(names, " and ");
}

// The first argument CLI11 could not place that is not an option: a command it does not know.
std::string UnknownCommand(const std::vector<std::string> &extras)
{
    for (const std::string &argument : extras) {
        if (!argument.empty() && argument[0] != '-') {
            return argument;
        }
    }
    return "";
}

// " (s)" after a number's description, nothing for a number without a unit.
std::string InUnit(const std::string &unit)
{
    return unit.empty() ? "" : " (" + unit + ")";
}

} // namespace

CLI::Validator OneOf(const std::vector<std::string> &names)
{
    return CLI::Validator(
        [names](std::string &text) -> std::string {
            for (const std::string &name : names) {
                if (text == name) {
                    return "";
                }
            }
            return "'" + text + "' is not allowed: use " + Alternatives(names);
        },
        "");
}

CLI::Validator WholeNumber(long long low, long long high)
{
    const std::string allowed =
        high < low ? "a whole number from " + std::to_string(low)
                   : "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, allowed](std::string &text) -> std::string {
            size_t used = 0;
            long long value = 0;
            try {
                value = std::stoll(text, &used);
            } catch (const std::exception &) {
                used = 0;
            }
            if (used == 0 || used != text.size() || value < low || (high >= low && value > high)) {
                return "'" + text + "' is not allowed: use " + allowed;
            }
            return "";
        },
        "");
}

CLI::Validator PositiveNumber(const std::string &unit)
{
    return NumberCheck("a number greater than 0" + InUnit(unit), [](double v) { return v > 0.0; });
}

CLI::Validator PositiveNumberUpTo(double high, const std::string &unit, const std::string &why)
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", high);
    return NumberCheck("a number greater than 0 and at most " + std::string(limit) + " (" + unit +
                           "; " + why + ")",
                       [high](double v) { return v > 0.0 && v <= high; });
}

CLI::Validator NonNegativeNumber(const std::string &unit)
{
    return NumberCheck("a number of 0 or more" + InUnit(unit), [](double v) { return v >= 0.0; });
}

CLI::Validator NonNegativeNumberUpTo(double high, const std::string &unit, const std::string &why)
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", high);
    return NumberCheck("a number from 0 to " + std::string(limit) + " (" + unit + "; " + why + ")",
                       [high](double v) { return v >= 0.0 && v <= high; });
}

std::string ParseErrorMessage(const CLI::App &app, const CLI::Error &error)
{
    // The command the error belongs to: the last one the arguments reached.
    const CLI::App *command = &app;
    while (!command->get_subcommands().empty()) {
        command = command->get_subcommands().front();
    }
    std::string path = command->get_name();
    for (const CLI::App *parent = command->get_parent(); parent != nullptr;
         parent = parent->get_parent()) {
        path = parent->get_parent() == nullptr ? "orvi " + path : parent->get_name() + " " + path;
    }
    if (command == &app) {
        path = "orvi";
    }
    const std::string help = "; see '" + path + " --help'";
    const std::vector<std::string> extras = app.remaining(true);
    const bool hasCommands =
        !command->get_subcommands([](const CLI::App *) { return true; }).empty();
    if (dynamic_cast<const CLI::RequiredError *>(&error) != nullptr && hasCommands) {
        const std::string unknown = UnknownCommand(extras);
        return (unknown.empty() ? "no command given" : "unknown command '" + unknown + "'") +
               ": the commands are " + CommandNames(*command) + help;
    }
    if (dynamic_cast<const CLI::ExtrasError *>(&error) != nullptr) {
        std::string list;
        for (const std::string &extra : extras) {
            list += (list.empty() ? "'" : " '") + extra + "'";
        }
        return path + " does not take " + list + help;
    }
    return error.what() + help;
}

std::array<double, 2> ParseLimits(const std::string &text)
{
    const size_t comma = text.find(',');
    std::array<double, 2> limits{};
    if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), limits[0]) ||
        !ParseNumber(text.substr(comma + 1), limits[1]) || limits[0] < 0.0 || limits[1] < 0.0) {
        throw UsageError("--limits: '" + text + "' is not AVG,MAX (two numbers of 0 or more)");
    }
    return limits;
}

} // namespace orvi::tool
