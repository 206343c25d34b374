// How the file readers and writers fail and hand back texts: a status of the files block and a
// sentence that names the file and, where there is one, the line or the set and field.
#pragma once

#include <stdexcept>
#include <string>

#include "orvi_colour.h"

#include "colourlib/reason.h"

namespace orvi::colourlib {

struct FileError : std::runtime_error {
    FileError(OrvcStatus_t status, const std::string &what)
        : std::runtime_error(what), status(status)
    {
    }
    OrvcStatus_t status;
};

// Runs body, turning a FileError into its status and sentence (and an exhausted memory into
// OrvcErrFileTooLarge).
template <typename Body>
OrvcStatus_t Guarded(char *why, size_t whySize, Body body);

// The file readers' name for WriteWhy: text cut at a character boundary, NUL-terminated.
inline void PutWhy(char *why, size_t whySize, const std::string &text)
{
    WriteWhy(why, whySize, text);
}

// Copies text with its NUL into out when size holds it; needed gets the size either way.
// OrvcOk or OrvcErrBufferTooSmall (with the size in why).
OrvcStatus_t PutOutput(const std::string &text, char *out, size_t size, size_t *needed, char *why,
                       size_t whySize);

template <typename Body>
OrvcStatus_t Guarded(char *why, size_t whySize, Body body)
{
    try {
        body();
        return OrvcOk;
    } catch (const FileError &error) {
        PutWhy(why, whySize, error.what());
        return error.status;
    } catch (const std::bad_alloc &) {
        PutWhy(why, whySize, "out of memory");
        return OrvcErrFileTooLarge;
    }
}

} // namespace orvi::colourlib
