// The patch window: a page on the loopback address that shows patches in a browser.
#ifndef ORVI_COLOURLIB_PATCH_WINDOW_PATCH_WINDOW_H
#define ORVI_COLOURLIB_PATCH_WINDOW_PATCH_WINDOW_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "orvi_colour.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace orvi::colourlib {

/// How long the patch window waits for the browser.
struct PatchWindowTimes {
    /// For a page to ask for its first colour: the person opens the address meanwhile.
    std::chrono::milliseconds open{120000};
    /// A page that has not asked for a colour for this long is taken as closed.
    std::chrono::milliseconds poll{5000};
    /// For the page to confirm that a colour is on the screen.
    std::chrono::milliseconds paint{10000};
};

/// Serves the page on 127.0.0.1 (a free port) under a random token, from a thread of its own,
/// until it is destroyed. Requests whose path does not start with the token get 404 and change
/// nothing. Show and Finish are called by one thread at a time (the patch loop's).
class PatchWindow {
public:
    explicit PatchWindow(PatchWindowTimes times);
    ~PatchWindow();
    PatchWindow(const PatchWindow &) = delete;
    PatchWindow &operator=(const PatchWindow &) = delete;

    /// Binds a free port of 127.0.0.1 and starts serving: OrvcOk, or
    /// OrvcErrPatchWindowServer with a sentence.
    OrvcStatus_t Start(std::string &why);
    /// The address to open, http://127.0.0.1:PORT/TOKEN/ (after Start).
    const std::string &Url() const { return url_; }

    /// Sends the patch to the page and returns once the page has presented it; waits for a page
    /// to come first when none is open. OrvcErrInvalidArgument, OrvcErrPatchWindowNotOpened,
    /// OrvcErrPatchWindowClosed or OrvcErrPatchWindowNotPainted with a sentence otherwise.
    OrvcStatus_t Show(const OrvcPatch_t &patch, std::string &why);
    /// Tells the page that the run has ended; it goes dark and stays ready for another run.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;

    void Route();
    void HandleNext(const httplib::Request &request, httplib::Response &response);
    void HandleClosed();
    bool PageOpen(Clock::time_point now) const;
    OrvcStatus_t AwaitPage(std::unique_lock<std::mutex> &lock, std::string &why);
    OrvcStatus_t PageGone(std::string &why) const;
    OrvcStatus_t AwaitPainted(std::unique_lock<std::mutex> &lock, std::string &why);
    void Post(std::string message);

    PatchWindowTimes times_;
    std::unique_ptr<httplib::Server> server_;
    std::thread serving_;
    std::string token_;
    std::string url_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t sequence_ = 0;          // of the last message posted
    std::string message_;            // the last message posted
    uint64_t painted_ = 0;           // the last message the page confirmed
    bool polled_ = false;            // a page has asked since it last left
    Clock::time_point lastPoll_{};   // when a page last asked
    bool inRun_ = false;             // a patch was posted and Finish has not come since
    bool stopping_ = false;
    std::atomic<bool> served_{false}; // the serving thread has returned
};

} // namespace orvi::colourlib

#endif
