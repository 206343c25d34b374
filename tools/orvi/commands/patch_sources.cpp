#include "tools/orvi/commands/patch_sources.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

OrvcStatus_t AskForPatch(void *context, const OrvcPatch_t *patch, char *why, size_t whySize)
{
    auto &manual = *static_cast<ManualPatchSource *>(context);
    const auto byte = [](double value) { return static_cast<int>(std::lround(value * 255.0)); };
    manual.prompt << "Show patch " << patch->index + 1 << " of " << patch->count << ": RGB "
                  << byte(patch->rgb[0]) << " " << byte(patch->rgb[1]) << " " << byte(patch->rgb[2])
                  << " (of 255), then press Enter " << std::flush;
    std::string line;
    if (!std::getline(manual.answers, line)) {
        if (why != nullptr && whySize > 0) {
            std::snprintf(why, whySize, "standard input ended before the patch was confirmed");
        }
        return OrvcErrPatchSource;
    }
    return OrvcOk;
}

} // namespace

ManualPatchSource::ManualPatchSource(std::istream &answers, std::ostream &prompt)
    : answers(answers), prompt(prompt)
{
    source = OrvcPatchSource_t{this, AskForPatch, nullptr};
}

ChosenSource::ChosenSource(Session &session, const SourceChoice &choice)
{
    if (!choice.command.empty()) {
        OpenCommand(choice.command);
        name = "command: " + choice.command;
    } else if (choice.window) {
        OpenWindow(choice.windowTimes, *session.Options().err);
        name = "browser patch window";
        // The virtual instrument sees the virtual display, not the browser: it shows each
        // patch too, once the page has confirmed it.
        if (session.Display() != nullptr) {
            OrviVirtualDisplayPatchSource(session.Display(), &display);
            source = OrvcPatchSource_t{this, ShowOnBoth, FinishOnBoth};
            name += " and virtual display";
        }
    } else if (choice.manual) {
        manual = std::make_unique<ManualPatchSource>(std::cin, *session.Options().err);
        source = manual->source;
        name = "by hand";
    } else if (session.Display() != nullptr) {
        OrviVirtualDisplayPatchSource(session.Display(), &source);
        name = "virtual display";
    } else {
        throw UsageError("say how the patches are shown: --window, --patch-command 'PROGRAM "
                         "ARGS' or --manual (or use --simulate)");
    }
}

ChosenSource::~ChosenSource()
{
    if (command) {
        OrvcReleaseCommandPatchSource(&source);
    }
    if (window != nullptr) {
        OrvcPatchWindowClose(window);
    }
}

void ChosenSource::OpenCommand(const std::string &line)
{
    std::vector<char> words(line.size() + 1);
    uint32_t count = 0;
    char why[256] = "";
    if (OrvcSplitCommandLine(line.c_str(), words.data(), words.size(), &count, why, sizeof why) !=
        OrvcOk) {
        throw UsageError(std::string("--patch-command: ") + why);
    }
    std::vector<const char *> argv;
    for (const char *word = words.data(); argv.size() < count; word += strlen(word) + 1) {
        argv.push_back(word);
    }
    Check(OrvcCommandPatchSource(argv.data(), count, &source), "the patch command");
    command = true;
}

void ChosenSource::OpenWindow(const OrvcPatchWindowOptions_t &times, std::ostream &err)
{
    char url[ORVC_PATCH_WINDOW_URL_SIZE] = "";
    char why[512] = "";
    if (OrvcPatchWindowOpen(&times, &window, url, sizeof url, why, sizeof why) != OrvcOk) {
        throw ToolFailure(std::string("the patch window: ") + why);
    }
    OrvcPatchWindowSource(window, &page);
    source = page;
    err << "Open " << url << " in a browser on this computer, full screen on the display "
        << "to measure\n"
        << std::flush;
}

OrvcStatus_t ChosenSource::ShowOnBoth(void *context, const OrvcPatch_t *patch, char *why,
                                      size_t whySize)
{
    auto &chosen = *static_cast<ChosenSource *>(context);
    OrvcStatus_t status = chosen.page.show(chosen.page.context, patch, why, whySize);
    if (status == OrvcOk) {
        status = chosen.display.show(chosen.display.context, patch, why, whySize);
    }
    return status;
}

void ChosenSource::FinishOnBoth(void *context)
{
    auto &chosen = *static_cast<ChosenSource *>(context);
    chosen.page.finish(chosen.page.context);
    if (chosen.display.finish != nullptr) {
        chosen.display.finish(chosen.display.context);
    }
}

void AddSourceChoiceOptions(CLI::App *command, SourceChoice &choice)
{
    CLI::Option *patchCommand = command->add_option(
        "--patch-command", choice.command,
        "Show each patch by running this program (no shell; words split as a shell would): "
        "{r} {g} {b} in its words become the colour in 0-1, {r8} {g8} {b8} in 0-255; without "
        "them the three values 0-1 are appended. It must exit 0 once the colour is shown");
    CLI::Option *manual = command
                              ->add_flag("--manual", choice.manual,
                                         "Ask for each patch on the terminal and wait for Enter")
                              ->excludes(patchCommand);
    CLI::Option *window =
        command
            ->add_flag("--window", choice.window,
                       "Show the patches in a browser page the tool serves on 127.0.0.1 (its "
                       "address is printed; the page confirms each colour once it is painted). "
                       "With --simulate the virtual display shows each patch as well")
            ->excludes(patchCommand)
            ->excludes(manual);
    command
        ->add_option("--window-open-timeout", choice.windowTimes.openTimeoutMs,
                     "How long the run waits for a browser to open the page, ms (default 120000)")
        ->check(WholeNumber(1, UINT32_MAX))
        ->needs(window);
    command
        ->add_option("--window-poll-timeout", choice.windowTimes.pollTimeoutMs,
                     "A page that has not asked for a colour for this long counts as closed and "
                     "ends the run, ms (default 5000)")
        ->check(WholeNumber(50, UINT32_MAX))
        ->needs(window);
    command
        ->add_option("--window-paint-timeout", choice.windowTimes.paintTimeoutMs,
                     "How long the run waits for the page to confirm a colour, ms (default 10000)")
        ->check(WholeNumber(1, UINT32_MAX))
        ->needs(window);
}

} // namespace orvi::tool
