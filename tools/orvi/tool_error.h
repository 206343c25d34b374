// Failures the tool reports: a failing library status (exit 1) or a usage error (exit 2).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct ToolError : std::runtime_error {
    ToolError(const std::string &what, int32_t status) : std::runtime_error(what), status(status) {}
    int32_t status;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ToolError naming the step when status is not 0.
inline void Check(int32_t status, const std::string &step)
{
    if (status != 0) {
        throw ToolError(step, status);
    }
}
