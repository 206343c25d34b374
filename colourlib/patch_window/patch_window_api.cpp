// The C interface of the patch window: open, hand out a patch source, close.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "orvi_colour.h"
#include "colourlib/patch_window/patch_window.h"
#include "colourlib/reason.h"

using orvi::colourlib::PatchWindow;
using orvi::colourlib::PatchWindowTimes;

struct OrvcPatchWindow_t {
    explicit OrvcPatchWindow_t(PatchWindowTimes times) : window(times) {}
    PatchWindow window;
};

namespace {

// The shortest poll time-out a page can keep to: it asks again within a third of it.
constexpr uint32_t kShortestPollMs = 50;

void Say(const std::string &text, char *why, size_t whySize)
{
    orvi::colourlib::WriteWhy(why, whySize, text);
}

std::chrono::milliseconds OrDefault(uint32_t ms, std::chrono::milliseconds fallback)
{
    return ms == 0 ? fallback : std::chrono::milliseconds(ms);
}

OrvcStatus_t Show(void *context, const OrvcPatch_t *patch, char *why, size_t whySize)
{
    if (patch == nullptr) {
        Say("no patch was given", why, whySize);
        return OrvcErrInvalidArgument;
    }
    std::string reason;
    OrvcStatus_t status = static_cast<PatchWindow *>(context)->Show(*patch, reason);
    Say(reason, why, whySize);
    return status;
}

void Finish(void *context)
{
    static_cast<PatchWindow *>(context)->Finish();
}

} // namespace

extern "C" {

ORVC_API OrvcStatus_t OrvcPatchWindowOpen(const OrvcPatchWindowOptions_t *options,
                                          OrvcPatchWindow_t **window, char *url, size_t urlSize,
                                          char *why, size_t whySize)
{
    if (window == nullptr || url == nullptr || urlSize < ORVC_PATCH_WINDOW_URL_SIZE) {
        Say("OrvcPatchWindowOpen needs a window pointer and an address buffer of "
            "ORVC_PATCH_WINDOW_URL_SIZE characters",
            why, whySize);
        return OrvcErrInvalidArgument;
    }
    *window = nullptr;
    OrvcPatchWindowOptions_t given{};
    if (options != nullptr) {
        given = *options;
    }
    if (given.pollTimeoutMs != 0 && given.pollTimeoutMs < kShortestPollMs) {
        Say("the poll time-out of " + std::to_string(given.pollTimeoutMs) +
                " ms is shorter than the shortest, 50 ms",
            why, whySize);
        return OrvcErrInvalidArgument;
    }
    PatchWindowTimes defaults;
    PatchWindowTimes times{OrDefault(given.openTimeoutMs, defaults.open),
                           OrDefault(given.pollTimeoutMs, defaults.poll),
                           OrDefault(given.paintTimeoutMs, defaults.paint)};
    auto opened = std::unique_ptr<OrvcPatchWindow_t>(new (std::nothrow) OrvcPatchWindow_t(times));
    if (!opened) {
        Say("no memory for the patch window", why, whySize);
        return OrvcErrPatchWindowServer;
    }
    std::string reason;
    if (OrvcStatus_t status = opened->window.Start(reason); status != OrvcOk) {
        Say(reason, why, whySize);
        return status;
    }
    Say(opened->window.Url(), url, urlSize);
    Say("", why, whySize);
    *window = opened.release();
    return OrvcOk;
}

ORVC_API OrvcStatus_t OrvcPatchWindowSource(OrvcPatchWindow_t *window, OrvcPatchSource_t *source)
{
    if (window == nullptr || source == nullptr) {
        return OrvcErrInvalidArgument;
    }
    source->context = &window->window;
    source->show = Show;
    source->finish = Finish;
    return OrvcOk;
}

ORVC_API void OrvcPatchWindowClose(OrvcPatchWindow_t *window)
{
    delete window;
}

} // extern "C"
