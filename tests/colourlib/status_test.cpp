#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

// Every enumerator of the status codes, read from the public header itself.
std::map<std::string, int> HeaderStatusCodes()
{
    std::ifstream file(ORVC_PUBLIC_HEADER);
    const std::string header((std::istreambuf_iterator<char>(file)), {});
    std::smatch block;
    std::map<std::string, int> codes;
    if (!std::regex_search(header, block, std::regex(R"(enum OrvcStatusCode_t \{([^}]*)\})"))) {
        return codes;
    }
    const std::string body = block[1];
    const std::regex enumerator(R"((Orvc\w+)\s*=\s*(-?\d+))");
    for (std::sregex_iterator it(body.begin(), body.end(), enumerator), end; it != end; ++it) {
        codes[(*it)[1]] = std::stoi((*it)[2]);
    }
    return codes;
}

TEST(OrvcStatus, EveryCodeOfTheHeaderHasItsNameAndASentenceOfItsOwn)
{
    const std::map<std::string, int> codes = HeaderStatusCodes();
    ASSERT_EQ(codes.count("OrvcErrUndefined"), 1u) << "enumeration not found in the header";
    std::set<int> values;
    std::set<std::string> sentences;
    for (const auto &[name, value] : codes) {
        EXPECT_TRUE(values.insert(value).second) << name << " reuses " << value;
        EXPECT_STREQ(OrvcStatusName(value), name.c_str());
        const std::string sentence = OrvcStatusText(value);
        EXPECT_NE(sentence, "Unknown status.") << name;
        EXPECT_EQ(sentence.back(), '.') << name;
        EXPECT_TRUE(sentences.insert(sentence).second) << name << " repeats: " << sentence;
    }
}

TEST(OrvcStatus, AValueThatIsNoCodeIsNamedUnknown)
{
    for (OrvcStatus_t status : {1, 255, -500, -1000, INT32_MIN}) {
        EXPECT_STREQ(OrvcStatusName(status), "OrvcUnknownStatus") << status;
        EXPECT_STREQ(OrvcStatusText(status), "Unknown status.") << status;
    }
}

} // namespace
