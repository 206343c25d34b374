#include "colourlib/patch_window/patch_window.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>

#include "colourlib/patch_window/patch_message.h"
#include "colourlib/patch_window/patch_page.h"
#include "colourlib/patch_window/random_token.h"

namespace orvi::colourlib {

namespace {

// Connections the server answers at once: a browser keeps a few open to one host.
constexpr size_t kServingThreads = 8;

std::string Duration(std::chrono::milliseconds time)
{
    auto ms = time.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Compares without stopping at the first differing character, so the answer's timing tells
// nothing about the token.
bool SameText(const std::string &a, const std::string &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

bool ParseCount(const std::string &text, uint64_t &value)
{
    auto end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

void Private(httplib::Response &response)
{
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Content-Type-Options", "nosniff");
}

} // namespace

PatchWindow::PatchWindow(PatchWindowTimes times) : times_(times) {}

PatchWindow::~PatchWindow()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (serving_.joinable()) {
        // stop() acts only once the serving thread is listening.
        while (!server_->is_running() && !served_) {
            std::this_thread::yield();
        }
        server_->stop();
        serving_.join();
    }
}

OrvcStatus_t PatchWindow::Start(std::string &why)
{
    auto token = RandomToken();
    if (!token) {
        why = "the patch window got no random token: the system's random source failed";
        return OrvcErrPatchWindowServer;
    }
    token_ = *token;
    server_ = std::make_unique<httplib::Server>();
    server_->new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
    // Idle connections are let go soon, so that closing the window does not wait for them.
    server_->set_keep_alive_timeout(1);
    Route();
    int port = server_->bind_to_any_port("127.0.0.1");
    if (port < 0) {
        why = "the patch window found no free port on 127.0.0.1";
        return OrvcErrPatchWindowServer;
    }
    url_ = "http://127.0.0.1:" + std::to_string(port) + "/" + token_ + "/";
    serving_ = std::thread([this] {
        server_->listen_after_bind();
        served_ = true;
    });
    return OrvcOk;
}

void PatchWindow::Route()
{
    const std::string prefix = "/" + token_ + "/";
    server_->set_pre_routing_handler([this](const httplib::Request &request,
                                            httplib::Response &response) {
        const std::string &path = request.path;
        bool ours = path.size() >= token_.size() + 2 && path[0] == '/' &&
                    SameText(path.substr(1, token_.size()), token_) &&
                    path[token_.size() + 1] == '/';
        if (ours) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        response.status = 404;
        response.set_content("Not found.\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->Get(prefix, [](const httplib::Request &, httplib::Response &response) {
        Private(response);
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; script-src 'unsafe-inline'; "
                            "style-src 'unsafe-inline'; connect-src 'self'");
        response.set_content(kPatchPage, "text/html; charset=utf-8");
    });
    server_->Get(prefix + "next",
                 [this](const httplib::Request &request, httplib::Response &response) {
                     HandleNext(request, response);
                 });
    server_->Post(prefix + "closed", [this](const httplib::Request &, httplib::Response &response) {
        HandleClosed();
        response.status = 204;
    });
}

void PatchWindow::HandleNext(const httplib::Request &request, httplib::Response &response)
{
    Private(response);
    uint64_t after = 0;
    if (!ParseCount(request.get_param_value("after"), after)) {
        response.status = 400;
        return;
    }
    // A live page asks again within the hold, well inside the poll time-out.
    auto hold = std::min(times_.poll / 3, std::chrono::milliseconds(1000));
    std::unique_lock lock(mutex_);
    polled_ = true;
    lastPoll_ = Clock::now();
    if (after <= sequence_) {
        painted_ = std::max(painted_, after);
    }
    changed_.notify_all();
    changed_.wait_for(lock, hold, [&] { return stopping_ || sequence_ > after; });
    if (stopping_ || sequence_ <= after) {
        response.status = 204;
        return;
    }
    response.set_content(message_, "application/json");
}

void PatchWindow::HandleClosed()
{
    {
        std::lock_guard lock(mutex_);
        polled_ = false;
    }
    changed_.notify_all();
}

bool PatchWindow::PageOpen(Clock::time_point now) const
{
    return polled_ && now - lastPoll_ <= times_.poll;
}

OrvcStatus_t PatchWindow::Show(const OrvcPatch_t &patch, std::string &why)
{
    std::string problem = PatchProblem(patch);
    if (!problem.empty()) {
        why = problem;
        return OrvcErrInvalidArgument;
    }
    std::unique_lock lock(mutex_);
    if (OrvcStatus_t status = AwaitPage(lock, why); status != OrvcOk) {
        return status;
    }
    Post(PatchMessage(sequence_ + 1, patch));
    inRun_ = true;
    return AwaitPainted(lock, why);
}

OrvcStatus_t PatchWindow::AwaitPage(std::unique_lock<std::mutex> &lock, std::string &why)
{
    // Within a run a page that has gone ends it; the first patch of a run waits for one.
    if (!inRun_) {
        auto deadline = Clock::now() + times_.open;
        changed_.wait_until(lock, deadline, [&] { return stopping_ || PageOpen(Clock::now()); });
    }
    return PageGone(why);
}

OrvcStatus_t PatchWindow::PageGone(std::string &why) const
{
    if (stopping_) {
        why = "the patch window has been closed";
        return OrvcErrPatchWindowClosed;
    }
    if (!inRun_ && !PageOpen(Clock::now())) {
        why = "no browser page opened the patch window's address within " +
              Duration(times_.open);
        return OrvcErrPatchWindowNotOpened;
    }
    if (!polled_) {
        why = "the patch window's page was closed";
        return OrvcErrPatchWindowClosed;
    }
    if (Clock::now() - lastPoll_ > times_.poll) {
        why = "the patch window's page has not asked for a colour for " + Duration(times_.poll) +
              ": its tab was closed or the browser stopped";
        return OrvcErrPatchWindowClosed;
    }
    return OrvcOk;
}

OrvcStatus_t PatchWindow::AwaitPainted(std::unique_lock<std::mutex> &lock, std::string &why)
{
    const uint64_t sequence = sequence_;
    const auto deadline = Clock::now() + times_.paint;
    while (painted_ < sequence) {
        if (OrvcStatus_t status = PageGone(why); status != OrvcOk) {
            return status;
        }
        if (Clock::now() >= deadline) {
            why = "the patch window's page did not confirm the colour within " +
                  Duration(times_.paint) + ": keep its tab in front and visible";
            return OrvcErrPatchWindowNotPainted;
        }
        auto silence = lastPoll_ + times_.poll + std::chrono::milliseconds(1);
        changed_.wait_until(lock, std::min(deadline, silence));
    }
    return OrvcOk;
}

void PatchWindow::Finish()
{
    std::lock_guard lock(mutex_);
    Post(FinishedMessage(sequence_ + 1));
    inRun_ = false;
}

void PatchWindow::Post(std::string message)
{
    ++sequence_;
    message_ = std::move(message);
    changed_.notify_all();
}

} // namespace orvi::colourlib
