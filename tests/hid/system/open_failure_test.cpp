// An interface with the instrument's ids that the system lists but will not open is named with the
// system's reason by OrviGetInitializeError, for the last enumeration only.
#include <string>

#include "suite/hid_fixture.h"

namespace hid_test {
namespace {

// Paths as the systems give them: Windows shows an unopenable interface's ids only in its path.
const std::string kFirstPath = "\\\\?\\hid#vid_1209&pid_0001#7&1a2b&0&0000#{4d1e55b2}";
const std::string kSecondPath = "\\\\?\\HID#VID_1209&PID_0001#7&3c4d&0&0000#{4d1e55b2}";
constexpr uint16_t kOtherProduct = 0x0002;

std::string InitializeError()
{
    char text[512] = {};
    EXPECT_EQ(OrviGetInitializeError(text, sizeof text), OrviSuccess);
    return text;
}

using OpenFailureTest = HidTransportTest;

TEST_F(OpenFailureTest, RefusedOpenIsNamedWithTheSystemsReason)
{
    OrviVirtualSetOpenable(PlugIn(kFirstPath), 0);
    OrviVirtualSetOpenable(PlugIn("\\\\?\\hid#vid_1209&pid_0002#other", kOtherProduct), 0);
    ASSERT_EQ(OrviInitialize(), OrviErrNoDeviceFound);
    const std::string text = InitializeError();
    // Listed once although every index of the enumeration scanned it; the other product never.
    EXPECT_EQ(text.find("1 Orvi device at " + kFirstPath + " cannot be opened: "), 0u) << text;
    EXPECT_NE(text.find("denied"), std::string::npos) << text;
    EXPECT_EQ(text.find("pid_0002"), std::string::npos) << text;

    // Several are listed each with its reason; one that opens is not among them.
    OrviVirtualSetOpenable(PlugIn(kSecondPath), 0);
    PlugIn("\\\\?\\hid#vid_1209&pid_0001#opens");
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    const std::string several = InitializeError();
    EXPECT_EQ(several.find("2 Orvi devices cannot be opened: "), 0u) << several;
    EXPECT_NE(several.find(kFirstPath + ": "), std::string::npos) << several;
    EXPECT_NE(several.find(kSecondPath + ": "), std::string::npos) << several;
    EXPECT_NE(several.find("; "), std::string::npos) << several;
    EXPECT_EQ(several.find("opens"), std::string::npos) << several;
}

TEST_F(OpenFailureTest, TextIsForTheLastEnumerationAndCutToFit)
{
    OrviVirtualInstrument_t *refusing = PlugIn(kFirstPath);
    OrviVirtualSetOpenable(refusing, 0);
    ASSERT_EQ(OrviInitialize(), OrviErrNoDeviceFound);
    char cut[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(OrviGetInitializeError(cut, sizeof cut), OrviSuccess);
    EXPECT_EQ(std::string(cut), "1 Orvi ");
    EXPECT_EQ(OrviGetInitializeError(nullptr, 8), OrviErrInvalidArgument);
    EXPECT_EQ(OrviGetInitializeError(cut, 0), OrviErrInvalidArgument);

    OrviVirtualSetOpenable(refusing, 1);
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    EXPECT_EQ(InitializeError(), "");
}

} // namespace
} // namespace hid_test
