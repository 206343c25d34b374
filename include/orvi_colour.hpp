/**
 * @file orvi_colour.hpp
 * @brief liborvi-colour in C++: a header-only layer over the C interface of orvi_colour.h.
 *
 * Everything here calls only the exported functions of orvi_colour.h, so one orvi-colour.dll /
 * liborvi-colour.so serves programs of every compiler. C++17 or later. A failing status
 * becomes an orvi::colour::Error carrying the status, its name, the library's reason and the
 * call that failed; statuses, checks and thread rules are those of the C functions.
 *
 * @code
 * orvi::colour::PatchWindow window;
 * std::cout << "open " << window.url() << "\n";
 * OrvcPatch_t white{{1.0, 1.0, 1.0}, 0, 1, OrvcPatchFull, 0.0, 0, 0, 0, 0};
 * window.show(white); // returns once the page shows it
 * @endcode
 */
#ifndef ORVI_COLOUR_HPP
#define ORVI_COLOUR_HPP

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "orvi_colour.h"

namespace orvi::colour {

/// @defgroup cpp_colour C++: liborvi-colour
/// @{

/// A failing status of a liborvi-colour function, with the library's reason.
class Error : public std::runtime_error {
public:
    /// @param status the failing status (not OrvcOk)
    /// @param function the call that failed (a static string)
    /// @param why the library's sentence for this failure (may be empty)
    Error(OrvcStatus_t status, const char *function, std::string why)
        : std::runtime_error(std::string(function) + ": " +
                             (why.empty() ? OrvcStatusText(status) : why) + " (" +
                             OrvcStatusName(status) + ")"),
          status_(status), function_(function), why_(std::move(why))
    {
    }

    /// The status as the C function returned it.
    OrvcStatus_t status() const noexcept { return status_; }
    /// The status's name, e.g. "OrvcErrPatchWindowClosed" (OrvcStatusName).
    const char *name() const noexcept { return OrvcStatusName(status_); }
    /// The call that failed, e.g. "OrvcPatchWindowOpen".
    const char *function() const noexcept { return function_; }
    /// The library's reason, e.g. "the patch window's page was closed".
    const std::string &why() const noexcept { return why_; }

private:
    OrvcStatus_t status_;
    const char *function_;
    std::string why_;
};

/// The time-outs of #OrvcPatchWindowOptions_t; zero takes the library's default.
struct PatchWindowTimes {
    std::chrono::milliseconds open{0};  ///< for a page before a run's first patch
    std::chrono::milliseconds poll{0};  ///< a page silent this long is closed
    std::chrono::milliseconds paint{0}; ///< for the page to confirm a colour
};

/// The patch window (OrvcPatchWindowOpen()): a page on 127.0.0.1 that shows patches in a
/// browser. It serves from construction until destruction; move-only.
class PatchWindow {
public:
    /// Starts the server; throws Error (OrvcErrInvalidArgument, OrvcErrPatchWindowServer).
    explicit PatchWindow(PatchWindowTimes times = {})
    {
        OrvcPatchWindowOptions_t options{Milliseconds(times.open), Milliseconds(times.poll),
                                         Milliseconds(times.paint)};
        char url[ORVC_PATCH_WINDOW_URL_SIZE];
        char why[512] = "";
        OrvcStatus_t status = OrvcPatchWindowOpen(&options, &window_, url, sizeof url, why,
                                                  sizeof why);
        if (status != OrvcOk) {
            throw Error(status, "OrvcPatchWindowOpen", why);
        }
        url_ = url;
        OrvcPatchWindowSource(window_, &source_);
    }
    ~PatchWindow() { OrvcPatchWindowClose(window_); }
    PatchWindow(PatchWindow &&other) noexcept
        : window_(std::exchange(other.window_, nullptr)), url_(std::move(other.url_)),
          source_(other.source_)
    {
    }
    PatchWindow &operator=(PatchWindow &&other) noexcept
    {
        if (this != &other) {
            OrvcPatchWindowClose(window_);
            window_ = std::exchange(other.window_, nullptr);
            url_ = std::move(other.url_);
            source_ = other.source_;
        }
        return *this;
    }
    PatchWindow(const PatchWindow &) = delete;
    PatchWindow &operator=(const PatchWindow &) = delete;

    /// The address to open in a browser on this computer.
    const std::string &url() const noexcept { return url_; }
    /// The window's patch source, for the patch loop; valid while this object lives.
    const OrvcPatchSource_t &source() const noexcept { return source_; }

    /// Shows the patch and returns once the page has presented it; throws Error otherwise.
    void show(const OrvcPatch_t &patch) const
    {
        char why[512] = "";
        OrvcStatus_t status = source_.show(source_.context, &patch, why, sizeof why);
        if (status != OrvcOk) {
            throw Error(status, "show", why);
        }
    }
    /// Ends the run: the page goes dark and says so, ready for another run.
    void finish() const { source_.finish(source_.context); }

private:
    static uint32_t Milliseconds(std::chrono::milliseconds time)
    {
        return static_cast<uint32_t>(time.count());
    }

    OrvcPatchWindow_t *window_ = nullptr;
    std::string url_;
    OrvcPatchSource_t source_{};
};

/// @}

} // namespace orvi::colour

#endif // ORVI_COLOUR_HPP
