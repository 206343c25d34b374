// The C entry points of CCMX corrections.
#include <cmath>
#include <cstring>
#include <string>

#include "orvi_colour.h"

#include "colourlib/arguments.h"
#include "colourlib/ccmx.h"
#include "colourlib/cgats_table.h"
#include "colourlib/file_error.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::Ccmx;
using orvi::colourlib::Guarded;
using orvi::colourlib::NoneNull;

namespace {

void PutText(char (&field)[ORVC_CCMX_TEXT_SIZE], const std::string &text)
{
    // A CGATS value holds at most 1022 bytes, so every text read fits.
    const std::string cut = orvi::colourlib::Utf8Prefix(text, ORVC_CCMX_TEXT_SIZE - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

void PutCcmx(OrvcCcmx_t &out, const Ccmx &ccmx)
{
    std::copy(ccmx.matrix.begin(), ccmx.matrix.end(), out.matrix);
    PutText(out.descriptor, ccmx.descriptor);
    PutText(out.originator, ccmx.originator);
    PutText(out.created, ccmx.created);
    PutText(out.instrument, ccmx.instrument);
    PutText(out.display, ccmx.display);
    PutText(out.reference, ccmx.reference);
}

// The text of a field, or nothing when it has no NUL within its size.
bool TextOf(const char (&field)[ORVC_CCMX_TEXT_SIZE], std::string &text)
{
    const void *nul = std::memchr(field, '\0', ORVC_CCMX_TEXT_SIZE);
    if (nul == nullptr) {
        return false;
    }
    text.assign(field, static_cast<const char *>(nul));
    return true;
}

bool CcmxOf(const OrvcCcmx_t &in, Ccmx &ccmx)
{
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(in.matrix[i])) {
            return false;
        }
        ccmx.matrix[i] = in.matrix[i];
    }
    return TextOf(in.descriptor, ccmx.descriptor) && TextOf(in.originator, ccmx.originator) &&
           TextOf(in.created, ccmx.created) && TextOf(in.instrument, ccmx.instrument) &&
           TextOf(in.display, ccmx.display) && TextOf(in.reference, ccmx.reference);
}

template <typename Read>
OrvcStatus_t ReadInto(OrvcCcmx_t *ccmx, char *why, size_t whySize, Read read)
{
    if (ccmx == nullptr) {
        return OrvcErrInvalidArgument;
    }
    Ccmx result;
    const OrvcStatus_t status = Guarded(why, whySize, [&] { result = read(); });
    if (status == OrvcOk) {
        PutCcmx(*ccmx, result);
    }
    return status;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcCcmxRead(const void *text, size_t size, const char *source,
                                              OrvcCcmx_t *ccmx, char *why, size_t whySize)
{
    if (text == nullptr && size > 0) {
        return OrvcErrInvalidArgument;
    }
    return ReadInto(ccmx, why, whySize, [&] {
        return orvi::colourlib::ReadCcmx(
            std::string_view(static_cast<const char *>(text), text == nullptr ? 0 : size),
            source == nullptr ? "CCMX text" : source);
    });
}

extern "C" ORVC_API OrvcStatus_t OrvcCcmxReadFile(const char *path, OrvcCcmx_t *ccmx, char *why,
                                                  size_t whySize)
{
    if (path == nullptr) {
        return OrvcErrInvalidArgument;
    }
    return ReadInto(ccmx, why, whySize, [&] {
        return orvi::colourlib::ReadCcmx(
            orvi::colourlib::ReadFileBytes(path, orvi::colourlib::kCgatsMaxFileSize), path);
    });
}

extern "C" ORVC_API OrvcStatus_t OrvcCcmxWrite(const OrvcCcmx_t *ccmx, char *text, size_t size,
                                               size_t *needed, char *why, size_t whySize)
{
    Ccmx in;
    if (!NoneNull(ccmx, needed) || !CcmxOf(*ccmx, in)) {
        return OrvcErrInvalidArgument;
    }
    std::string written;
    const OrvcStatus_t status =
        Guarded(why, whySize, [&] { written = orvi::colourlib::FormatCcmx(in); });
    return status != OrvcOk
               ? status
               : orvi::colourlib::PutOutput(written, text, size, needed, why, whySize);
}

extern "C" ORVC_API OrvcStatus_t OrvcCcmxWriteFile(const OrvcCcmx_t *ccmx, const char *path,
                                                   char *why, size_t whySize)
{
    Ccmx in;
    if (!NoneNull(ccmx, path) || !CcmxOf(*ccmx, in)) {
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        orvi::colourlib::WriteFileBytes(path, orvi::colourlib::FormatCcmx(in));
    });
}

extern "C" ORVC_API OrvcStatus_t OrvcCcmxApply(const OrvcCcmx_t *ccmx, const OrvcXYZ_t *measured,
                                               OrvcXYZ_t *corrected)
{
    Ccmx in;
    if (!NoneNull(ccmx, measured, corrected) ||
        !AllFinite(measured->X, measured->Y, measured->Z)) {
        return OrvcErrInvalidArgument;
    }
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(ccmx->matrix[i])) {
            return OrvcErrInvalidArgument;
        }
        in.matrix[i] = ccmx->matrix[i];
    }
    const auto out = orvi::colourlib::ApplyCcmx(in, {measured->X, measured->Y, measured->Z});
    *corrected = {out[0], out[1], out[2]};
    return OrvcOk;
}
