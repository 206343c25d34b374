#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calib/calibration_choice.h"
#include "calib/catalogue.h"
#include "colour/edr_data.h"
#include "support/instrument_fixture.h"

using namespace orvi;

namespace {

using orvi_test::EDRFile;

struct Expected {
    uint32_t type;
    int16_t index;
    std::string name;
    std::string label;
    std::string path;
    uint64_t creationTime;
};

void ExpectEntries(const std::vector<CalibrationEntry> &entries,
                   const std::vector<Expected> &expected)
{
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].type, expected[i].type);
        EXPECT_EQ(entries[i].index, expected[i].index);
        EXPECT_EQ(std::string(entries[i].name), expected[i].name);
        EXPECT_EQ(std::string(entries[i].label), expected[i].label);
        EXPECT_EQ(std::string(entries[i].path), expected[i].path);
        EXPECT_EQ(entries[i].creationTime, expected[i].creationTime);
    }
}

class CatalogueTest : public orvi_test::InstrumentTest {};

TEST_F(CatalogueTest, OrderAndTextsOfEveryKind)
{
    const std::string first = WriteDisplayFile("first.edr", 5);
    WriteDisplayFile("second file.edr", -12);
    folder.Write("ORVIMapping.txt", std::string("1,first.edr\r\n\n 2,second file.edr\n"));
    EDRFile user = EDRFile::WithDisplays(3);
    user.displayType = 9;
    user.creationTime = 777;
    user.displayName = std::string(64, 'D'); // fills its field: cut to the entry's 63
    user.labelPrefix = std::string(20, 'p');
    user.labelSuffix = std::string(20, 's');
    const std::string userPath = folder.Write("user.edr", user.Build());

    ASSERT_EQ(ApplyDisplayFile(*instrument, userPath.c_str(), nullptr), OrviSuccess);
    ExpectEntries(Entries(),
                  {
                      {CalMatrix, -1, "__IDENTITY__", "__IDENTITY__", "", 0},
                      {CalMatrix, 0, "Factory", "Factory", "", 1000},
                      {CalMatrix, 2, std::string(25, 'S'), std::string(25, 'S'), "", 1002},
                      {CalGenericCMF, 0, "__Generic CMF__", "__Generic CMF__", "", 0},
                      {CalMappedDisplay, 5, "Generic Type 5", "Generic Type 5", first, 5005},
                      {CalMappedDisplay, -12, "Generic Type -12", "Generic Type -12",
                       folder.Path("second file.edr"), 4988},
                      {CalUserDisplay, 9, std::string(63, 'D'),
                       std::string(20, 'p') + std::string(11, 's'), userPath, 777},
                  });
    EXPECT_EQ(Last()->labelPrefix, std::string(20, 'p'));
    EXPECT_EQ(Last()->labelSuffix, std::string(20, 's'));
    EXPECT_EQ(instrument->currentEntry, Last());
    EXPECT_STREQ(instrument->lastDisplayFile, userPath.c_str());

    // A plain rebuild keeps every entry and makes the generic one current.
    EXPECT_EQ(RebuildCatalogue(*instrument), EDRStatus::Ok);
    EXPECT_EQ(Entries().size(), 7u);
    EXPECT_EQ(instrument->currentEntry->type, static_cast<uint32_t>(CalGenericCMF));
}

TEST_F(CatalogueTest, WithoutSensitivitiesOnlyIdentityAndStoredMatrices)
{
    WriteDisplayFile("first.edr", 5);
    folder.Write("ORVIMapping.txt", std::string("1,first.edr\n"));
    instrument->externalRecord.sensitivity.sensitivityCurves[0][0] =
        std::numeric_limits<float>::quiet_NaN();
    std::fill(instrument->Block().currentMatrix, instrument->Block().currentMatrix + 9, 7.0);
    EXPECT_EQ(RebuildCatalogue(*instrument), EDRStatus::Ok);
    const std::vector<CalibrationEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].index, 2);
    EXPECT_EQ(instrument->currentEntry, instrument->catalogue[0]);
    EXPECT_EQ(Current(), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(CatalogueTest, AnUnreadableMappedFileEndsTheCatalogue)
{
    WriteDisplayFile("first.edr", 5);
    WriteDisplayFile("third.edr", 6);
    const std::string userPath = WriteDisplayFile("user.edr", 8);
    ASSERT_EQ(ApplyDisplayFile(*instrument, userPath.c_str(), nullptr), OrviSuccess);
    const std::string longName(512 - folder.Folder().size(), 'x'); // one byte too many for a path
    for (const std::string &second : {std::string("missing.edr"), longName}) {
        SCOPED_TRACE(second.size());
        folder.Write("ORVIMapping.txt", "1,first.edr\n2," + second + "\n3,third.edr\n");
        EXPECT_EQ(RebuildCatalogue(*instrument), EDRStatus::CannotOpen);
        const std::vector<CalibrationEntry> entries = Entries();
        ASSERT_EQ(entries.size(), 5u); // identity, two stored, generic, first mapped; no user entry
        EXPECT_EQ(entries[4].index, 5);
        EXPECT_EQ(instrument->currentEntry->type, static_cast<uint32_t>(CalGenericCMF));
    }
    // The longest name that fits is read as a file name.
    folder.Write("ORVIMapping.txt", "1," + longName.substr(1) + "\n");
    EXPECT_EQ(RebuildCatalogue(*instrument), EDRStatus::CannotOpen);
    EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(CatalogueTest, MappedEntriesLeaveRoomForTheUserEntry)
{
    WriteDisplayFile("panel.edr", 5);
    std::string mapping;
    for (int i = 0; i < 70; ++i) {
        mapping += std::to_string(i) + ",panel.edr\n";
    }
    folder.Write("ORVIMapping.txt", mapping);
    EXPECT_EQ(RebuildCatalogue(*instrument), EDRStatus::Ok);
    EXPECT_EQ(instrument->catalogueCount, kCatalogueCapacity - 1);

    const std::string userPath = WriteDisplayFile("user.edr", 8);
    ASSERT_EQ(ApplyDisplayFile(*instrument, userPath.c_str(), nullptr), OrviSuccess);
    EXPECT_EQ(instrument->catalogueCount, kCatalogueCapacity);
    EXPECT_EQ(Last()->type, static_cast<uint32_t>(CalUserDisplay));
    EXPECT_EQ(instrument->currentEntry, Last());
}

} // namespace
