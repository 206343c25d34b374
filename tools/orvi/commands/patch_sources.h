// The patch sources of the patches command beside the library's: the person at the display.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "orvi_colour.h"
#include "tools/orvi/session.h"

namespace orvi::tool {

// Asks on `prompt` to show each patch and press Enter, reading a line from `answers`; the run
// ends with a sentence when `answers` ends. The streams must outlive the source.
struct ManualPatchSource {
    ManualPatchSource(std::istream &answers, std::ostream &prompt);
    ManualPatchSource(const ManualPatchSource &) = delete;
    ManualPatchSource &operator=(const ManualPatchSource &) = delete;
    OrvcPatchSource_t source{};
    std::istream &answers;
    std::ostream &prompt;
};

// How the options of a display command say patches are shown; all empty: the virtual display
// of --simulate.
struct SourceChoice {
    std::string command; // --patch-command
    bool manual = false; // --manual
    bool window = false; // --window
    OrvcPatchWindowOptions_t windowTimes{}; // milliseconds; 0 takes the library's default
};

// --patch-command, --manual, --window and the window's three time-outs, into `choice`.
void AddSourceChoiceOptions(CLI::App *command, SourceChoice &choice);

// The patch source the options choose, kept alive for the run.
class ChosenSource {
public:
    // Throws UsageError when nothing shows patches, ToolFailure when a source cannot start.
    ChosenSource(Session &session, const SourceChoice &choice);
    ~ChosenSource();
    ChosenSource(const ChosenSource &) = delete;
    ChosenSource &operator=(const ChosenSource &) = delete;

    OrvcPatchSource_t source{};
    std::string name;

private:
    void OpenCommand(const std::string &line);
    // Serves the patch window on the loopback address and says where to open it.
    void OpenWindow(const OrvcPatchWindowOptions_t &times, std::ostream &err);
    static OrvcStatus_t ShowOnBoth(void *context, const OrvcPatch_t *patch, char *why,
                                   size_t whySize);
    static void FinishOnBoth(void *context);

    std::unique_ptr<ManualPatchSource> manual;
    bool command = false;
    OrvcPatchWindow_t *window = nullptr;
    OrvcPatchSource_t page{};    // the browser window's own source
    OrvcPatchSource_t display{}; // with --simulate, the virtual display's
};

} // namespace orvi::tool
