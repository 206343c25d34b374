#include "colourlib/patch_window/patch_message.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace orvi::colourlib {

namespace {

// The shortest text that reads back to the same double.
std::string Number(double value)
{
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

const char *AreaName(OrvcPatchArea_t area)
{
    switch (area) {
    case OrvcPatchWindow:
        return "window";
    case OrvcPatchCell:
        return "cell";
    default:
        return "full";
    }
}

// The area as the caller stored it: a C caller may store any integer there, which C++ may not
// load as the enumeration.
std::underlying_type_t<OrvcPatchArea_t> AreaValue(const OrvcPatch_t &patch)
{
    std::underlying_type_t<OrvcPatchArea_t> value;
    std::memcpy(&value, &patch.area, sizeof value);
    return value;
}

} // namespace

std::string PatchProblem(const OrvcPatch_t &patch)
{
    for (int channel = 0; channel < 3; ++channel) {
        double value = patch.rgb[channel];
        if (!(value >= 0.0 && value <= 1.0)) {
            return "the patch's " + std::string(1, "RGB"[channel]) + " value " + Number(value) +
                   " is outside 0..1";
        }
    }
    switch (AreaValue(patch)) {
    case OrvcPatchFull:
        return "";
    case OrvcPatchWindow:
        if (!(patch.windowPercent > 0.0 && patch.windowPercent <= 100.0)) {
            return "the window's area of " + Number(patch.windowPercent) +
                   " % is not above 0 and at most 100";
        }
        return "";
    case OrvcPatchCell:
        if (patch.columns == 0 || patch.rows == 0 || patch.column >= patch.columns ||
            patch.row >= patch.rows) {
            return "cell " + std::to_string(patch.column) + ", " + std::to_string(patch.row) +
                   " (from 0) is not in a grid of " + std::to_string(patch.columns) + " x " +
                   std::to_string(patch.rows);
        }
        return "";
    }
    return "the patch's area " + std::to_string(AreaValue(patch)) +
           " is none of full, window and cell";
}

int EightBit(double value)
{
    return static_cast<int>(std::lround(value * 255.0));
}

std::string PatchMessage(uint64_t sequence, const OrvcPatch_t &patch)
{
    std::string message = "{\"seq\":" + std::to_string(sequence) + ",\"rgb\":[" +
                          std::to_string(EightBit(patch.rgb[0])) + "," +
                          std::to_string(EightBit(patch.rgb[1])) + "," +
                          std::to_string(EightBit(patch.rgb[2])) + "],\"area\":\"" +
                          AreaName(patch.area) + "\"";
    if (patch.area == OrvcPatchWindow) {
        message += ",\"percent\":" + Number(patch.windowPercent);
    } else if (patch.area == OrvcPatchCell) {
        message += ",\"columns\":" + std::to_string(patch.columns) +
                   ",\"rows\":" + std::to_string(patch.rows) +
                   ",\"column\":" + std::to_string(patch.column) +
                   ",\"row\":" + std::to_string(patch.row);
    }
    return message + ",\"index\":" + std::to_string(patch.index) +
           ",\"count\":" + std::to_string(patch.count) + "}";
}

std::string FinishedMessage(uint64_t sequence)
{
    return "{\"seq\":" + std::to_string(sequence) + ",\"finished\":true}";
}

} // namespace orvi::colourlib
