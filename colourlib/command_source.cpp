// The patch source that runs a program of the user's before each reading, its RGB in the words.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "colourlib/reason.h"
#include "colourlib/run_program.h"
#include "orvi_colour.h"

namespace orvi::colourlib {
namespace {

// Owned by a patch source through its context pointer, from OrvcCommandPatchSource until
// OrvcReleaseCommandPatchSource; Show only reads it.
struct CommandTemplate {
    std::vector<std::string> words;
    bool hasPlaceholder = false;
};

// Substituted relies on this order: the first three take the 0..1 form, the last three the byte
// form, and the index modulo 3 is the channel.
const char *const kPlaceholders[] = {"{r}", "{g}", "{b}", "{r8}", "{g8}", "{b8}"};

std::string Unit(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Rounds to the nearest integer, halves away from zero: 0.5 gives 127.5 and so 128.
std::string Byte(double value)
{
    return std::to_string(static_cast<int>(std::lround(value * 255.0)));
}

std::string Substituted(std::string word, const double rgb[3])
{
    for (int p = 0; p < 6; ++p) {
        const std::string placeholder = kPlaceholders[p];
        const int channel = p % 3;
        const std::string value = p < 3 ? Unit(rgb[channel]) : Byte(rgb[channel]);
        // The search goes on after the inserted value, so a placeholder that occurs twice in a
        // word is replaced twice and inserted digits are not searched again.
        for (size_t at = word.find(placeholder); at != std::string::npos;
             at = word.find(placeholder, at + value.size())) {
            word.replace(at, placeholder.size(), value);
        }
    }
    return word;
}

OrvcStatus_t Show(void *context, const OrvcPatch_t *patch, char *why, size_t whySize)
{
    const auto &command = *static_cast<const CommandTemplate *>(context);
    std::vector<std::string> argv;
    for (const std::string &word : command.words) {
        argv.push_back(Substituted(word, patch->rgb));
    }
    // A template without a placeholder in any word gets red, green and blue as three more words at
    // its end: 1, 0.5, 0 adds 1.000000 0.500000 0.000000.
    if (!command.hasPlaceholder) {
        for (const double value : patch->rgb) {
            argv.push_back(Unit(value));
        }
    }
    const ProgramEnd end = RunProgram(argv);
    if (!end.ok) {
        WriteWhy(why, whySize, "the patch command " + end.error);
        return OrvcErrPatchSource;
    }
    return OrvcOk;
}

} // namespace
} // namespace orvi::colourlib

using namespace orvi::colourlib;

extern "C" ORVC_API OrvcStatus_t OrvcCommandPatchSource(const char *const *argv, uint32_t argc,
                                                        OrvcPatchSource_t *source)
{
    if (argv == nullptr || argc == 0 || source == nullptr) {
        return OrvcErrInvalidArgument;
    }
    // Held here until the source takes it over, so a null word found midway frees the template and
    // leaves the source unchanged.
    auto command = std::make_unique<CommandTemplate>();
    for (uint32_t i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) {
            return OrvcErrInvalidArgument;
        }
        command->words.emplace_back(argv[i]);
        for (const char *placeholder : kPlaceholders) {
            command->hasPlaceholder |= command->words.back().find(placeholder) != std::string::npos;
        }
    }
    if (command->words[0].empty()) {
        return OrvcErrInvalidArgument;
    }
    *source = OrvcPatchSource_t{command.release(), Show, nullptr};
    return OrvcOk;
}

extern "C" ORVC_API void OrvcReleaseCommandPatchSource(OrvcPatchSource_t *source)
{
    // The function pointer shows whether the source was made here; one of another kind is left
    // alone. Clearing both pointers makes a second release of the same source do nothing.
    if (source != nullptr && source->show == Show) {
        delete static_cast<CommandTemplate *>(source->context);
        source->context = nullptr;
        source->show = nullptr;
    }
}
