// The patch window through the C++ layer of liborvi-colour: its address, and its failures as
// orvi::colour::Error with the library's status, name and reason.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>

#include "orvi_colour.hpp"

namespace {

using namespace std::chrono_literals;

OrvcPatch_t Grey(double value)
{
    return OrvcPatch_t{{value, value, value}, 0, 1, OrvcPatchFull, 0.0, 0, 0, 0, 0};
}

TEST(PatchWindowWrapper, PatchWindowServesTheLoopbackAndMovesItsServer)
{
    orvi::colour::PatchWindow window;
    EXPECT_TRUE(std::regex_match(window.url(),
                                 std::regex(R"(http://127\.0\.0\.1:\d+/[0-9a-f]{32}/)")))
        << window.url();
    const std::string url = window.url();
    orvi::colour::PatchWindow moved(std::move(window));
    EXPECT_EQ(moved.url(), url);
    EXPECT_NE(moved.source().show, nullptr);
}

TEST(PatchWindowWrapper, FailuresCarryTheStatusAndTheReason)
{
    orvi::colour::PatchWindow window({100ms, 0ms, 0ms});
    struct Case {
        OrvcPatch_t patch;
        OrvcStatus_t status;
        const char *name;
        const char *why;
    };
    for (const Case &c : {Case{Grey(-0.5), OrvcErrInvalidArgument, "OrvcErrInvalidArgument",
                               "R value -0.5 is outside 0..1"},
                          Case{Grey(0.5), OrvcErrPatchWindowNotOpened,
                               "OrvcErrPatchWindowNotOpened", "within 100 ms"}}) {
        try {
            window.show(c.patch);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const orvi::colour::Error &error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_STREQ(error.name(), c.name);
            EXPECT_NE(error.why().find(c.why), std::string::npos) << error.why();
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
    }
    try {
        orvi::colour::PatchWindow tooQuick({0ms, 10ms, 0ms});
        ADD_FAILURE() << "a poll time-out of 10 ms was taken";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrInvalidArgument);
        EXPECT_STREQ(error.function(), "OrvcPatchWindowOpen");
    }
}

} // namespace
