// The patch window's server against scripted pages: what it sends, when Show returns, and how a
// wrong address, a page that leaves and a page that never comes end a call.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "colourlib/patch_window/patch_window.h"

namespace {

using namespace std::chrono_literals;
using orvi::colourlib::PatchWindow;
using orvi::colourlib::PatchWindowTimes;

// Times that no pause of a loaded machine comes near; a test that runs one out shortens only that
// one, so that its call ends in well under a second.
constexpr PatchWindowTimes kPatient{30s, 30s, 30s};

OrvcPatch_t Full(double r, double g, double b)
{
    OrvcPatch_t patch{};
    patch.rgb[0] = r;
    patch.rgb[1] = g;
    patch.rgb[2] = b;
    patch.count = 1;
    return patch;
}

struct Address {
    int port;
    std::string path; // /TOKEN/
};

Address AddressOf(const std::string &url)
{
    const std::string scheme = "http://127.0.0.1:";
    EXPECT_EQ(url.rfind(scheme, 0), 0u) << url;
    size_t slash = url.find('/', scheme.size());
    return {std::atoi(url.substr(scheme.size(), slash - scheme.size()).c_str()), url.substr(slash)};
}

uint64_t SequenceOf(const std::string &message)
{
    return std::strtoull(message.c_str() + message.find("\"seq\":") + 6, nullptr, 10);
}

// A page as the browser runs it, with a chosen way of behaving once it has a patch.
class ScriptedPage {
public:
    enum Behaviour { Confirms, Leaves, GoesSilent, NeverConfirms };

    ScriptedPage(const std::string &url, Behaviour behaviour)
        : address_(AddressOf(url)), behaviour_(behaviour), thread_([this] { Run(); })
    {
    }
    ~ScriptedPage()
    {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    void Run()
    {
        httplib::Client client("127.0.0.1", address_.port);
        uint64_t painted = 0;
        while (!stop_) {
            auto answer = client.Get(address_.path + "next?after=" + std::to_string(painted));
            if (!answer || answer->status != 200) {
                continue;
            }
            {
                std::lock_guard lock(mutex_);
                messages_.push_back(answer->body);
            }
            if (behaviour_ == Leaves) {
                client.Post(address_.path + "closed");
                return;
            }
            if (behaviour_ == GoesSilent) {
                return;
            }
            if (behaviour_ == Confirms) {
                painted = SequenceOf(answer->body);
            }
        }
    }

    Address address_;
    Behaviour behaviour_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> messages_;
    std::thread thread_;
};

class PatchWindowTest : public ::testing::Test {
protected:
    explicit PatchWindowTest(PatchWindowTimes times = kPatient) : window(times) {}
    void SetUp() override
    {
        std::string why;
        ASSERT_EQ(window.Start(why), OrvcOk) << why;
        address = AddressOf(window.Url());
    }
    // A page that lives until the window has stopped, so that no held request keeps it waiting.
    ScriptedPage &OpenPage(ScriptedPage::Behaviour behaviour)
    {
        return pages.emplace_back(window.Url(), behaviour);
    }
    // Runs Show on another thread, so that the test can act as the browser meanwhile.
    std::future<std::pair<OrvcStatus_t, std::string>> ShowLater(OrvcPatch_t patch)
    {
        return std::async(std::launch::async, [this, patch] {
            std::string why;
            OrvcStatus_t status = window.Show(patch, why);
            return std::make_pair(status, why);
        });
    }

    std::list<ScriptedPage> pages; // ended after the window
    PatchWindow window;
    Address address;
};

TEST_F(PatchWindowTest, ServesOnTheLoopbackUnderARandomToken)
{
    EXPECT_EQ(address.path.size(), 34u) << window.Url(); // "/" + 32 hex digits + "/"
    EXPECT_EQ(address.path.find_first_not_of("0123456789abcdef", 1), 33u) << window.Url();
    PatchWindow other(kPatient);
    std::string why;
    ASSERT_EQ(other.Start(why), OrvcOk) << why;
    EXPECT_NE(AddressOf(other.Url()).path, address.path);

    httplib::Client client("127.0.0.1", address.port);
    auto page = client.Get(address.path);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("requestAnimationFrame"), std::string::npos);
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
    // Bound to 127.0.0.1 only: another address of the loopback range finds nothing listening.
    httplib::Client elsewhere("127.0.0.2", address.port);
    elsewhere.set_connection_timeout(1s);
    EXPECT_FALSE(elsewhere.Get(address.path));
}

TEST_F(PatchWindowTest, ShowReturnsOnceThePageHasConfirmedEachPatch)
{
    ScriptedPage &page = OpenPage(ScriptedPage::Confirms);
    OrvcPatch_t window10 = Full(1, 1, 1);
    window10.area = OrvcPatchWindow;
    window10.windowPercent = 10;
    OrvcPatch_t cell = Full(0, 0.5, 1);
    cell.area = OrvcPatchCell;
    cell.columns = 3;
    cell.rows = 2;
    cell.column = 2;
    cell.row = 1;
    std::vector<OrvcPatch_t> patches = {Full(1, 0, 0), window10, cell};
    for (auto &patch : patches) {
        std::string why;
        ASSERT_EQ(window.Show(patch, why), OrvcOk) << why;
    }
    window.Finish();
    auto messages = page.Messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], R"({"seq":1,"rgb":[255,0,0],"area":"full","index":0,"count":1})");
    EXPECT_EQ(messages[1],
              R"({"seq":2,"rgb":[255,255,255],"area":"window","percent":10,"index":0,"count":1})");
    EXPECT_EQ(messages[2], R"({"seq":3,"rgb":[0,128,255],"area":"cell","columns":3,"rows":2,)"
                           R"("column":2,"row":1,"index":0,"count":1})");
}

class PatchWindowOpenTimeOut : public PatchWindowTest {
protected:
    PatchWindowOpenTimeOut() : PatchWindowTest({400ms, 30s, 30s}) {}
};

TEST_F(PatchWindowOpenTimeOut, AWrongTokenIsRefusedAndNeitherTakesNorConfirmsAPatch)
{
    std::string wrong = address.path;
    wrong[1] = wrong[1] == 'a' ? 'b' : 'a';
    httplib::Client client("127.0.0.1", address.port);
    for (const std::string &path : {wrong, wrong + "next?after=0", wrong + "next?after=1",
                                    address.path.substr(0, 33) + "next?after=1", std::string("/"),
                                    std::string("/next?after=1")}) {
        auto answer = client.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        EXPECT_EQ(answer->body.find("rgb"), std::string::npos) << path;
    }
    EXPECT_EQ(client.Post(wrong + "closed")->status, 404);
    // None of it was a page: a call made since ends as one that no page opened.
    std::string why;
    EXPECT_EQ(window.Show(Full(0.2, 0.4, 0.6), why), OrvcErrPatchWindowNotOpened) << why;
    EXPECT_NE(why.find("within 400 ms"), std::string::npos) << why;
}

struct Ending {
    const char *name;
    ScriptedPage::Behaviour behaviour;
    OrvcStatus_t status;
    const char *sentence;
    PatchWindowTimes times; // the one that ends the call is short
};

class PatchWindowEnding : public PatchWindowTest, public ::testing::WithParamInterface<Ending> {
protected:
    PatchWindowEnding() : PatchWindowTest(GetParam().times) {}
};

TEST_P(PatchWindowEnding, EndsTheCallWithASentence)
{
    OpenPage(GetParam().behaviour);
    auto begun = std::chrono::steady_clock::now();
    std::string why;
    EXPECT_EQ(window.Show(Full(0, 0, 0), why), GetParam().status) << why;
    EXPECT_NE(why.find(GetParam().sentence), std::string::npos) << why;
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
    // Within the run the page stays gone: the next patch fails at once, for the same reason.
    EXPECT_EQ(window.Show(Full(1, 1, 1), why), GetParam().status) << why;
}

INSTANTIATE_TEST_SUITE_P(
    PageBehaviours, PatchWindowEnding,
    ::testing::Values(
        Ending{"Leaves", ScriptedPage::Leaves, OrvcErrPatchWindowClosed, "page was closed",
               kPatient},
        Ending{"GoesSilent", ScriptedPage::GoesSilent, OrvcErrPatchWindowClosed,
               "has not asked for a colour for 300 ms", {30s, 300ms, 30s}},
        Ending{"NeverConfirms", ScriptedPage::NeverConfirms, OrvcErrPatchWindowNotPainted,
               "did not confirm the colour within 300 ms", {30s, 30s, 300ms}}),
    [](const ::testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

TEST_F(PatchWindowTest, AfterARunEndsTheNextRunWaitsForAPageAgain)
{
    OpenPage(ScriptedPage::Leaves);
    std::string why;
    EXPECT_EQ(window.Show(Full(1, 0, 0), why), OrvcErrPatchWindowClosed) << why;
    window.Finish();
    auto shown = ShowLater(Full(0, 1, 0));
    OpenPage(ScriptedPage::Confirms);
    auto [status, reason] = shown.get();
    EXPECT_EQ(status, OrvcOk) << reason;
}

TEST_F(PatchWindowTest, RefusesPatchesItCannotShow)
{
    struct Case {
        OrvcPatch_t patch;
        const char *sentence;
    };
    OrvcPatch_t bright = Full(0, 1.5, 0);
    OrvcPatch_t undefined = Full(0, 0, std::nan(""));
    OrvcPatch_t empty = Full(1, 1, 1);
    empty.area = OrvcPatchWindow;
    OrvcPatch_t outside = Full(1, 1, 1);
    outside.area = OrvcPatchCell;
    outside.columns = 4;
    outside.rows = 4;
    outside.row = 4;
    OrvcPatch_t unknown = Full(1, 1, 1);
    const int seven = 7; // as a C caller may store it
    std::memcpy(&unknown.area, &seven, sizeof seven);
    for (const Case &c : {Case{bright, "G value 1.5 is outside 0..1"},
                          Case{undefined, "B value nan is outside"},
                          Case{empty, "window's area of 0 % is not above 0"},
                          Case{outside, "cell 0, 4 (from 0) is not in a grid of 4 x 4"},
                          Case{unknown, "area 7 is none of"}}) {
        std::string why;
        EXPECT_EQ(window.Show(c.patch, why), OrvcErrInvalidArgument) << c.sentence;
        EXPECT_NE(why.find(c.sentence), std::string::npos) << why;
    }
}

} // namespace
