#include "tools/orvi/manual/manual_page.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "tools/orvi/command_line.h"
#include "tools/orvi/manual/roff.h"

namespace orvi::tool {

namespace {

using roff::Bold;
using roff::Escape;
using roff::Italic;
using roff::TextLines;

// A command with the words that name it after "orvi", e.g. "memory dump".
struct Command {
    std::string path;
    const CLI::App *app;
};

// The commands of parent that --help lists (not hidden ones).
std::vector<const CLI::App *> Subcommands(const CLI::App &parent)
{
    return parent.get_subcommands([](const CLI::App *command) {
        return !command->get_name().empty() && !command->get_group().empty();
    });
}

// Every command, each followed by its own commands.
void CollectCommands(const CLI::App &parent, const std::string &prefix,
                     std::vector<Command> &commands)
{
    for (const CLI::App *command : Subcommands(parent)) {
        const std::string path = prefix + command->get_name();
        commands.push_back({path, command});
        CollectCommands(*command, path + " ", commands);
    }
}

std::vector<const CLI::Option *> Positionals(const CLI::App &command)
{
    return command.get_options([](const CLI::Option *option) {
        return !option->get_group().empty() && option->get_positional();
    });
}

// The named options --help lists; withHelp keeps -h,--help (said once, for the whole tool).
std::vector<const CLI::Option *> NamedOptions(const CLI::App &command, bool withHelp)
{
    const CLI::Option *help = command.get_help_ptr();
    return command.get_options([help, withHelp](const CLI::Option *option) {
        return !option->get_group().empty() && option->nonpositional() &&
               (withHelp || option != help);
    });
}

// The word for an option's value: what its check names (FILE, a set such as {xy,uv}), or else
// CLI11's type (TEXT, UINT, FLOAT); "" for a flag.
std::string ValueName(const CLI::Option &option)
{
    if (option.get_type_size() == 0) {
        return "";
    }
    const std::string type = option.get_type_name();
    const size_t colon = type.find(':');
    if (colon == std::string::npos) {
        return type;
    }
    const std::string check = type.substr(colon + 1);
    if (check == "FILE" || check == "DIR" || check.front() == '{') {
        return check;
    }
    return type.substr(0, colon);
}

// "-o, --output FILE" in roff.
std::string OptionTag(const CLI::Option &option)
{
    std::vector<std::string> names;
    for (const std::string &name : option.get_snames()) {
        names.push_back(Bold("-" + name));
    }
    for (const std::string &name : option.get_lnames()) {
        names.push_back(Bold("--" + name));
    }
    std::string tag;
    for (const std::string &name : names) {
        tag += (tag.empty() ? "" : ", ") + name;
    }
    const std::string value = ValueName(option);
    return value.empty() ? tag : tag + " " + Italic(value);
}

// The options' long names, sorted (CLI11 keeps them by address).
std::string NameList(const std::set<CLI::Option *> &options)
{
    std::vector<std::string> names;
    for (const CLI::Option *option : options) {
        names.push_back(option->get_name());
    }
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string &name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

// What --help shows beside an option's name: required, its default, what it needs and excludes;
// "" when none of them applies.
std::string OptionNotes(const CLI::Option &option)
{
    std::vector<std::string> notes;
    if (option.get_required()) {
        notes.push_back("Required.");
    }
    if (!option.get_default_str().empty()) {
        notes.push_back("Default: " + option.get_default_str() + ".");
    }
    if (!option.get_needs().empty()) {
        notes.push_back("Needs: " + NameList(option.get_needs()) + ".");
    }
    if (!option.get_excludes().empty()) {
        notes.push_back("Excludes: " + NameList(option.get_excludes()) + ".");
    }
    std::string text;
    for (const std::string &note : notes) {
        text += (text.empty() ? "" : " ") + note;
    }
    return text;
}

// A description as text lines; its own line breaks kept.
std::string Paragraph(const std::string &text)
{
    std::string lines;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part);) {
        lines += (lines.empty() ? "" : ".br\n") + TextLines(Escape(part));
    }
    return lines;
}

// A tagged paragraph: tag in roff, text plain.
std::string Item(const std::string &tag, const std::string &text)
{
    return ".TP\n" + TextLines(tag) + Paragraph(text);
}

// An option's or argument's paragraph: its description, then its notes on a line of their own.
std::string OptionItem(const std::string &tag, const CLI::Option &option)
{
    const std::string notes = OptionNotes(option);
    return Item(tag, option.get_description()) + (notes.empty() ? "" : ".br\n" + Paragraph(notes));
}

std::string OptionItems(const std::vector<const CLI::Option *> &options)
{
    std::string items;
    for (const CLI::Option *option : options) {
        items += OptionItem(OptionTag(*option), *option);
    }
    return items;
}

// "orvi patches --output TEXT [options] input": the required options and the arguments.
std::string CommandSynopsis(const Command &command)
{
    std::string line = Bold("orvi " + command.path);
    if (!Subcommands(*command.app).empty()) {
        line += " " + Italic("command");
    }
    bool optional = false;
    for (const CLI::Option *option : NamedOptions(*command.app, false)) {
        if (option->get_required()) {
            const std::string value = ValueName(*option);
            line += " " + Bold(option->get_name()) + (value.empty() ? "" : " " + Italic(value));
        } else {
            optional = true;
        }
    }
    if (optional) {
        line += " [" + Italic("options") + "]";
    }
    for (const CLI::Option *argument : Positionals(*command.app)) {
        const std::string name = Italic(argument->get_name(true));
        line += " " + (argument->get_required() ? name : "[" + name + "]");
    }
    return line;
}

// Example lines as --help gives them ("  COMMAND LINE   what it does"): each command line in bold,
// a line too long for the page continued further in, what it does indented below it.
std::string Examples(const std::string &examples)
{
    std::string text = ".RS 4\n";
    std::istringstream lines(examples);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(' '));
        const size_t gap = line.find("  ");
        text += ".in +8n\n.ti -8n\n" + TextLines(Bold(line.substr(0, gap))) + ".in -8n\n";
        if (gap != std::string::npos) {
            text += ".RS 4\n" + TextLines(Escape(line.substr(line.find_first_not_of(' ', gap)))) +
                    ".RE\n";
        }
    }
    return text + ".RE\n";
}

std::string CommandSection(const Command &command)
{
    std::string text = ".SS \"" + Escape(command.path) + "\"\n" +
                       TextLines(CommandSynopsis(command)) + ".PP\n" +
                       Paragraph(command.app->get_description());
    const std::vector<const CLI::App *> subcommands = Subcommands(*command.app);
    if (!subcommands.empty()) {
        std::string names;
        for (const CLI::App *subcommand : subcommands) {
            names += (names.empty() ? "" : ", ") + Bold(subcommand->get_name());
        }
        text += ".PP\n" + TextLines("Its commands: " + names + ", each described below.");
    }
    for (const CLI::Option *argument : Positionals(*command.app)) {
        text += OptionItem(Italic(argument->get_name(true)), *argument);
    }
    text += OptionItems(NamedOptions(*command.app, false));
    const std::string examples = CommandExamples(command.app->get_name());
    if (!examples.empty()) {
        text += ".PP\nExamples:\n" + Examples(examples);
    }
    const std::string table = CommandCgatsTable(command.app->get_name());
    if (!table.empty()) {
        text += ".PP\n" + Paragraph("CGATS table (--format cgats): " + table);
    }
    return text;
}

// "measure displays and room light ..." from "orvi: measure displays and room light ....".
std::string Summary(const CLI::App &app)
{
    std::string summary = app.get_description();
    summary.erase(0, summary.find(':') + 1);
    summary.erase(0, summary.find_first_not_of(' '));
    if (!summary.empty() && summary.back() == '.') {
        summary.pop_back();
    }
    return summary;
}

std::string Header(const CLI::App &app, const std::string &version, const std::string &date)
{
    return ".TH ORVI 1 " + date + " \"Orvi SDK " + Escape(version) + "\" \"User Commands\"\n" +
           roff::GlyphFallbacks() +
           // Ragged right and no hyphenation: option names and command lines stay whole.
           ".ad l\n.nh\n"
           ".SH NAME\n" +
           TextLines("orvi \\- " + Escape(Summary(app)));
}

std::string Synopsis()
{
    return ".SH SYNOPSIS\n" +
           TextLines(Bold("orvi") + " [" + Italic("global options") + "] " + Italic("command") +
                     " [" + Italic("options") + "] [" + Italic("arguments") + "]") +
           ".br\n" + TextLines(Bold("orvi") + " " + Italic("command") + " " + Bold("--help")) +
           ".br\n" + TextLines(Bold("orvi") + " " + Bold("--help") + " | " + Bold("--version"));
}

std::string Description()
{
    return ".SH DESCRIPTION\n" +
           Paragraph("orvi measures displays and room light with the Orvi colorimeter, a USB "
                     "instrument with three filtered light sensors, or with the virtual instrument "
                     "of liborvi-virtual (--simulate). Each run carries out one command (see "
                     "COMMANDS) on the instrument that --device chooses; the global options (see "
                     "OPTIONS) may stand before or after the command.") +
           ".PP\n" +
           Paragraph("Results go to standard output, in the format that --format chooses; "
                     "progress and messages go to standard error, each message starting with "
                     "\"orvi: \". 'orvi COMMAND --help' lists a command's options as this page "
                     "does.");
}

std::string ExitStatus()
{
    return ".SH \"EXIT STATUS\"\n" +
           Item(Bold("0"), "The command succeeded (also after --help and --version).") +
           Item(Bold("1"),
                "An instrument or measurement failure: the library reported a failure (its "
                "status name and number end the message), the tool found a fault itself (a "
                "file it could not read or write, a memory that did not keep what was "
                "written), or a result missed the limits asked for (for example measure "
                "--strict, contrast --min, verify --limits).") +
           Item(Bold("2"),
                "A usage error: an unknown command or option, a value an option does not "
                "allow, a missing argument, or options that do not go together.");
}

std::string Files()
{
    return ".SH FILES\n" +
           Item(Italic("/dev/hidraw*"),
                "The instruments' device nodes on Linux, which the tool opens through hidapi. "
                "Without the udev rule only root may open them; 'orvi list' and the commands that "
                "need an instrument name each one they could not open, with the system's reason.") +
           Item(Italic("/usr/lib/udev/rules.d/70-orvi.rules"),
                "The udev rule that gives the user at the seat access to the instrument, "
                "installed by the orvi-tools package (by cmake --install into lib/udev/rules.d of "
                "the prefix; for another prefix than /usr copy it into /etc/udev/rules.d).") +
           Item(Italic("orvi-backup-SERIAL-MEMORY-TIME.bin"),
                "The backup that 'orvi memory restore' and 'orvi memory reset' write into the "
                "current folder before they change a memory, unless --backup names another file "
                "or --no-backup is given.");
}

std::string SeeAlso()
{
    return ".SH \"SEE ALSO\"\n.BR udev (7)\n.PP\n" +
           Paragraph("The Orvi SDK's guides (docs/ in its source tree: getting-started.md, "
                     "measurement.md, calibration.md, patch-sets.md, display-evaluations.md, "
                     "platforms.md) and its API reference (orvi.h, orvi_colour.h).");
}

} // namespace

void WriteManualPage(const CLI::App &app, const std::string &version, const std::string &date,
                     std::ostream &out)
{
    std::vector<Command> commands;
    CollectCommands(app, "", commands);
    out << Header(app, version, date) << Synopsis() << Description() << ".SH COMMANDS\n";
    for (const Command &command : commands) {
        out << CommandSection(command);
    }
    out << ".SH OPTIONS\n"
        << OptionItems(NamedOptions(app, true)) << ExitStatus() << Files() << ".SH EXAMPLES\n"
        << Examples(ToolExamples()) << SeeAlso();
}

} // namespace orvi::tool
