#include "tools/orvi/commands/verify_sets.h"

#include <array>

namespace orvi::tool {

namespace {

PatchRow Row(const std::string &id, double r, double g, double b) { return {id, {r, g, b}}; }

// The 24 patches of the ColorChecker Classic chart by their sRGB values (8 bits, D65), as
// published by BabelColor: D. Pascale, "RGB coordinates of the Macbeth ColorChecker", The
// BabelColor Company, complete update of 1 June 2006, its 8-bit sRGB table.
struct ChartPatch {
    const char *name;
    std::array<int, 3> srgb;
};
constexpr ChartPatch kChart[] = {
    {"dark_skin", {115, 82, 68}},     {"light_skin", {194, 150, 130}},
    {"blue_sky", {98, 122, 157}},     {"foliage", {87, 108, 67}},
    {"blue_flower", {133, 128, 177}}, {"bluish_green", {103, 189, 170}},
    {"orange", {214, 126, 44}},       {"purplish_blue", {80, 91, 166}},
    {"moderate_red", {193, 90, 99}},  {"purple", {94, 60, 108}},
    {"yellow_green", {157, 188, 64}}, {"orange_yellow", {224, 163, 46}},
    {"blue", {56, 61, 150}},          {"green", {70, 148, 73}},
    {"red", {175, 54, 60}},           {"yellow", {231, 199, 31}},
    {"magenta", {187, 86, 149}},      {"cyan", {8, 133, 161}},
    {"white_9.5", {243, 243, 242}},   {"neutral_8", {200, 200, 200}},
    {"neutral_6.5", {160, 160, 160}}, {"neutral_5", {122, 122, 121}},
    {"neutral_3.5", {85, 85, 85}},    {"black_2", {52, 52, 52}},
};

} // namespace

std::optional<std::vector<PatchRow>> BuiltInPatchSet(const std::string &name)
{
    std::vector<PatchRow> set;
    if (name == "greys") {
        for (int step = 0; step <= 10; ++step) {
            set.push_back(Row("grey_" + std::to_string(10 * step), 10.0 * step, 10.0 * step, 10.0 * step));
        }
    } else if (name == "primaries") {
        set = {Row("red", 100, 0, 0), Row("green", 0, 100, 0), Row("blue", 0, 0, 100)};
    } else if (name == "secondaries") {
        set = {Row("cyan", 0, 100, 100), Row("magenta", 100, 0, 100), Row("yellow", 100, 100, 0)};
    } else if (name == "colorchecker") {
        for (const ChartPatch &patch : kChart) {
            set.push_back(Row(patch.name, patch.srgb[0] / 2.55, patch.srgb[1] / 2.55, patch.srgb[2] / 2.55));
        }
    } else {
        return std::nullopt;
    }
    return set;
}

} // namespace orvi::tool
