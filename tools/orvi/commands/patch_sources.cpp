#include "tools/orvi/commands/patch_sources.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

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

} // namespace orvi::tool
