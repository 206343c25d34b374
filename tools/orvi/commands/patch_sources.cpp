#include "tools/orvi/commands/patch_sources.h"

#include <cmath>
#include <cstdio>
#include <string>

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

} // namespace orvi::tool
