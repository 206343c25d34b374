// The tool's commands, each group registering its subcommands on the application.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/orvi/session.h"

namespace orvi::tool {

// Runs `run` on a fresh session when the command is chosen; a format the command cannot write is
// refused first.
template <class Run>
void OnRun(CLI::App *command, GlobalOptions &options, Run run)
{
    command->callback([&options, run, command] {
        RefuseCgatsUnlessWritten(command->get_name(), options.format);
        Session session(options);
        run(session);
    });
}

void AddDeviceCommands(CLI::App &app, GlobalOptions &options);      // list, info, led, selftest
void AddMeasureCommands(CLI::App &app, GlobalOptions &options);     // measure, ambient, flicker
void AddCalibrationCommands(CLI::App &app, GlobalOptions &options); // calibrations, fit
void AddMemoryCommands(CLI::App &app, GlobalOptions &options);      // memory dump|restore|reset
void AddPatchCommands(CLI::App &app, GlobalOptions &options);       // patches
void AddEvaluationCommands(CLI::App &app, GlobalOptions &options);  // contrast, greyscale
void AddVerifyCommand(CLI::App &app, GlobalOptions &options);       // verify
void AddProfileCommand(CLI::App &app, GlobalOptions &options);      // profile
void AddUniformityCommand(CLI::App &app, GlobalOptions &options);   // uniformity
void AddWhitePointCommand(CLI::App &app, GlobalOptions &options);   // whitepoint

} // namespace orvi::tool
