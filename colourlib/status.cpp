// The name and sentence of every status code of orvi_colour.h: one table, in blocks like the
// header's, so each area adds its lines inside its own block.
#include "orvi_colour.h"

namespace {

struct StatusEntry {
    OrvcStatus_t code;
    const char *name;
    const char *text;
};

// clang-format off
constexpr StatusEntry kStatuses[] = {
    {OrvcOk, "OrvcOk", "The call succeeded."},

    // -1 to -99: general and colorimetry
    {OrvcErrInvalidArgument, "OrvcErrInvalidArgument", "An argument is null, not finite or out of range."},
    {OrvcErrUndefined, "OrvcErrUndefined", "The result is not defined for this input."},
    {OrvcErrNotANumber, "OrvcErrNotANumber", "The text is not one decimal number."},
    {OrvcErrNumberOutOfRange, "OrvcErrNumberOutOfRange", "The number is beyond the range of a double."},

    // -100 to -199: files
    {OrvcErrFileOpen, "OrvcErrFileOpen", "The file does not exist or cannot be opened or read."},
    {OrvcErrFileNotRegular, "OrvcErrFileNotRegular", "The path names a directory, a pipe or a device, not a regular file."},
    {OrvcErrFileTooLarge, "OrvcErrFileTooLarge", "The file or text is larger than its reader takes."},
    {OrvcErrFileSyntax, "OrvcErrFileSyntax", "The text is not a well-formed CGATS file."},
    {OrvcErrFileType, "OrvcErrFileType", "The file is CGATS of another type than the reader takes."},
    {OrvcErrFileContent, "OrvcErrFileContent", "The file's content is unusable: a field or keyword is missing, contradicts another or is not a number."},
    {OrvcErrTextNotWritable, "OrvcErrTextNotWritable", "A text cannot be written into a CGATS file."},
    {OrvcErrBufferTooSmall, "OrvcErrBufferTooSmall", "The output buffer is too small."},
    {OrvcErrFileWrite, "OrvcErrFileWrite", "The file cannot be written."},

    // -200 to -299: flicker analysis
    {OrvcErrCaptureFailed, "OrvcErrCaptureFailed", "A light capture of the instrument failed."},

    // -300 to -399: patch loop and patch sources
    {OrvcErrPatchSource, "OrvcErrPatchSource", "The patch source could not show a patch."},
    {OrvcErrMeasurement, "OrvcErrMeasurement", "The instrument failed a reading."},
    {OrvcErrStopped, "OrvcErrStopped", "The run was stopped by its caller."},
    {OrvcErrNotSettled, "OrvcErrNotSettled", "The display's light did not settle in the time allowed."},
    {OrvcErrPatchWindowNotOpened, "OrvcErrPatchWindowNotOpened", "No browser page opened the patch window's address in time."},
    {OrvcErrPatchWindowClosed, "OrvcErrPatchWindowClosed", "The patch window's page was closed or stopped asking for colours."},
    {OrvcErrPatchWindowNotPainted, "OrvcErrPatchWindowNotPainted", "The patch window's page did not confirm a colour in time."},
    {OrvcErrPatchWindowServer, "OrvcErrPatchWindowServer", "The patch window's server could not start on the loopback address."},

    // -400 to -499: display evaluations
    {OrvcErrProfile, "OrvcErrProfile", "Little CMS could not build the ICC profile, or cannot use the one given."},
};
// clang-format on

const StatusEntry *Find(OrvcStatus_t status)
{
    for (const StatusEntry &entry : kStatuses) {
        if (entry.code == status) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

extern "C" ORVC_API const char *OrvcStatusName(OrvcStatus_t status)
{
    const StatusEntry *entry = Find(status);
    return entry ? entry->name : "OrvcUnknownStatus";
}

extern "C" ORVC_API const char *OrvcStatusText(OrvcStatus_t status)
{
    const StatusEntry *entry = Find(status);
    return entry ? entry->text : "Unknown status.";
}
