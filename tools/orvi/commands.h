// The tool's commands, each group registering its subcommands on the application.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/orvi/session.h"

void AddDeviceCommands(CLI::App &app, GlobalOptions &options);      // list, info, led, selftest
void AddMeasureCommands(CLI::App &app, GlobalOptions &options);     // measure, ambient, flicker
void AddCalibrationCommands(CLI::App &app, GlobalOptions &options); // calibrations, fit
void AddMemoryCommands(CLI::App &app, GlobalOptions &options);      // memory dump|restore|reset
