// Writes the manual page orvi(1) at build time from the tool's command definitions:
//   orvi_manual_page --version 1.5.0 --date 2027-01-01 --output orvi.1
//   orvi_manual_page --list-options      every command and the names of its options, one a line
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/orvi/command_line.h"
#include "tools/orvi/manual/manual_page.h"

namespace {

// "PATH<TAB>NAME NAME ...": the tool ("" path) and each command with the names of the options
// and arguments --help lists, straight from CLI11, for the page's test to compare with.
void ListOptions(const CLI::App &command, const std::string &path, std::ostream &out)
{
    out << path << "\t";
    for (const CLI::Option *option : command.get_options()) {
        if (!option->get_group().empty()) {
            out << " " << option->get_name(true, true);
        }
    }
    out << "\n";
    for (const CLI::App *sub : command.get_subcommands({})) {
        ListOptions(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
    }
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App generator{"Writes the manual page orvi(1) from the tool's command definitions."};
    std::string version;
    std::string date;
    std::string output;
    bool list = false;
    generator.add_option("--version", version, "The tool's version for the page's header");
    generator.add_option("--date", date, "The page's date, YYYY-MM-DD");
    generator.add_option("--output", output, "The page to write");
    generator.add_flag("--list-options", list, "List each command's options instead");
    CLI11_PARSE(generator, argc, argv);

    CLI::App tool;
    orvi::tool::GlobalOptions options;
    orvi::tool::DefineOrvi(tool, options);
    if (list) {
        ListOptions(tool, "", std::cout);
        return 0;
    }
    if (version.empty() || output.empty() ||
        !std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\d)"))) {
        std::cerr << "orvi_manual_page: --version, --date YYYY-MM-DD and --output are needed\n";
        return 2;
    }
    std::ofstream page(output, std::ios::binary);
    orvi::tool::WriteManualPage(tool, version, date, page);
    page.close();
    if (!page) {
        std::cerr << "orvi_manual_page: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
