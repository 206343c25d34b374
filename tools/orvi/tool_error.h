// Failures the tool reports: a failing library status or the tool's own finding (exit 1), or a
// usage error (exit 2).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "orvi.hpp"

namespace orvi::tool {

struct ToolError : std::runtime_error {
    ToolError(const std::string &what, int32_t status) : std::runtime_error(what), status(status) {}
    int32_t status;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure the tool finds itself, with no library status (exit 1): a file it cannot write, an
// instrument that did not keep what was written.
struct ToolFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ToolError naming the step when status is not 0.
inline void Check(int32_t status, const std::string &step)
{
    if (status != 0) {
        throw ToolError(step, status);
    }
}

// "<sentence> (<name>, <value>)", e.g. "... refused (OrviErrInstrumentLocked, -505)".
inline std::string DescribeStatus(int32_t status)
{
    return orvi::Error(static_cast<OrviStatus_t>(status), "").description();
}

} // namespace orvi::tool
