#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calib/block_matrices.h"
#include "calib/calibration_choice.h"
#include "calib/catalogue.h"
#include "support/instrument_fixture.h"
#include "base/module_folder.h"

using namespace orvi;

namespace {

using orvi_test::Bytes;
using orvi_test::EDRFile;

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class CalibrationChoiceTest : public orvi_test::InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        mapped = WriteDisplayFile("mapped.edr", 5);
        folder.Write("ORVIMapping.txt", std::string("1,mapped.edr\n"));
        ResetToGenericCalibration(*instrument);
        generic = Current();
    }

    // The matrix a display-data file or buffer gives, computed on a generator of its own.
    std::vector<double> DisplayMatrix(const Bytes &bytes) const
    {
        auto generator = std::make_unique<CMatrixGenerator>();
        std::copy(instrument->generator.sensitivities, instrument->generator.sensitivities + 1053,
                  generator->sensitivities);
        EXPECT_EQ(
            generator->LoadDisplayDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        generator->ComputeDisplayMatrix(instrument->emissiveCMF);
        return std::vector<double>(generator->emissiveMatrix, generator->emissiveMatrix + 9);
    }

    Bytes Buffer(int seed, int16_t displayType) const
    {
        EDRFile file = EDRFile::WithDisplays(4);
        for (size_t i = 0; i < file.spectra.size(); ++i) {
            file.spectra[i] = orvi_test::Wave(351, seed + static_cast<int>(i));
        }
        file.displayType = displayType;
        return file.Build();
    }

    std::string mapped;
    std::vector<double> generic;
};

TEST_F(CalibrationChoiceTest, EntriesOfEachType)
{
    ASSERT_EQ(instrument->catalogueCount, 5u); // identity, slots 0 and 2, generic, mapped
    CalibrationEntry *identity = instrument->catalogue[0];
    ASSERT_EQ(ChooseCalibration(*instrument, identity), OrviSuccess);
    EXPECT_EQ(Current(), kIdentity);
    EXPECT_EQ(instrument->currentEntry, identity);

    CalibrationEntry *slot2 = instrument->catalogue[2];
    ASSERT_EQ(ChooseCalibration(*instrument, slot2), OrviSuccess);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(
            Current()[static_cast<size_t>(i)],
            static_cast<double>(instrument->externalRecord.storedMatrices[2].matrix[i / 3][i % 3]));
    }
    EXPECT_EQ(instrument->currentEntry, slot2);

    CalibrationEntry *mappedEntry = instrument->catalogue[4];
    ASSERT_EQ(ChooseCalibration(*instrument, mappedEntry), OrviSuccess);
    EXPECT_EQ(Current(), DisplayMatrix(DisplayBytes(5)));
    EXPECT_EQ(instrument->currentEntry, mappedEntry);
    EXPECT_EQ(instrument->catalogueCount, 5u); // choosing a mapped entry keeps the catalogue

    // Type 2 is taken as the generic calibration.
    CalibrationEntry typeTwo = *instrument->catalogue[3];
    typeTwo.type = 2;
    ASSERT_EQ(ChooseCalibration(*instrument, &typeTwo), OrviSuccess);
    EXPECT_EQ(Current(), generic);
    EXPECT_EQ(instrument->currentEntry, &typeTwo);
}

TEST_F(CalibrationChoiceTest, RefusedChoicesChangeNothing)
{
    CalibrationEntry *identity = instrument->catalogue[0];
    ASSERT_EQ(ChooseCalibration(*instrument, identity), OrviSuccess);

    CalibrationEntry entry = *identity;
    for (int16_t index : {int16_t{-2}, int16_t{4}, int16_t{100}}) {
        entry.index = index;
        EXPECT_EQ(ChooseCalibration(*instrument, &entry), OrviErrInvalidArgument) << index;
    }
    entry.type = 9; // no such kind: nothing happens
    EXPECT_EQ(ChooseCalibration(*instrument, &entry), OrviSuccess);
    EXPECT_EQ(ChooseCalibration(*instrument, nullptr), OrviErrInvalidArgument);

    // A mapped entry whose file is gone, and one whose path fills its field without a NUL.
    CalibrationEntry gone = *instrument->catalogue[4];
    std::remove(mapped.c_str());
    EXPECT_EQ(ChooseCalibration(*instrument, &gone), OrviErrDisplayDataUnreadable);
    std::memset(gone.path, 'a', sizeof gone.path);
    EXPECT_EQ(ChooseCalibration(*instrument, &gone), OrviErrDisplayDataUnreadable);

    EXPECT_EQ(Current(), kIdentity);
    EXPECT_EQ(instrument->currentEntry, identity);

    instrument->Block().openState = 2;
    EXPECT_EQ(ChooseCalibration(*instrument, nullptr), OrviErrDeviceNotOpen);
    EXPECT_EQ(ChooseCalibration(*instrument, instrument->catalogue[3]), OrviErrDeviceNotOpen);
    EXPECT_EQ(Current(), kIdentity);
}

TEST_F(CalibrationChoiceTest, BufferCalibrationsAndTheirUserEntry)
{
    const Bytes first = Buffer(10, 21);
    const Bytes second = Buffer(20, 22);
    ASSERT_EQ(ApplyDisplayBuffer(*instrument, first.data(), static_cast<uint32_t>(first.size())),
              OrviSuccess);
    ASSERT_EQ(ApplyDisplayBuffer(*instrument, second.data(), static_cast<uint32_t>(second.size())),
              OrviSuccess);
    EXPECT_EQ(instrument->catalogueCount, 6u); // one user entry, from the second buffer
    EXPECT_EQ(Last()->type, static_cast<uint32_t>(CalUserDisplay));
    EXPECT_EQ(Last()->index, 22);
    EXPECT_STREQ(Last()->path, kFromBufferName);
    EXPECT_EQ(instrument->currentEntry, Last());
    EXPECT_EQ(Current(), DisplayMatrix(second));
    ASSERT_EQ(instrument->calibrationBufferLength, second.size());
    EXPECT_EQ(Bytes(instrument->calibrationBuffer.get(),
                    instrument->calibrationBuffer.get() + second.size()),
              second);

    // Choosing the buffer's user entry loads the kept copy again.
    ASSERT_EQ(ChooseCalibration(*instrument, instrument->catalogue[0]), OrviSuccess);
    ASSERT_EQ(ChooseCalibration(*instrument, Last()), OrviSuccess);
    EXPECT_EQ(Current(), DisplayMatrix(second));
    EXPECT_EQ(instrument->currentEntry, Last());
    EXPECT_EQ(Last()->index, 22);
    EXPECT_NE(instrument->calibrationBuffer, nullptr);

    // A file afterwards: the user entry refers to it, and no buffer copy remains.
    const std::string user = WriteDisplayFile("user.edr", 30);
    ASSERT_EQ(ChooseCalibration(*instrument, instrument->catalogue[0]), OrviSuccess);
    ASSERT_EQ(ApplyDisplayFile(*instrument, user.c_str(), nullptr), OrviSuccess);
    EXPECT_EQ(instrument->calibrationBuffer, nullptr);
    EXPECT_EQ(instrument->calibrationBufferLength, 0u);
    EXPECT_STREQ(Last()->path, user.c_str());
    EXPECT_EQ(Last()->index, 30);

    // Choosing that user entry reads its file and rebuilds the catalogue.
    CalibrationEntry *before = Last();
    ASSERT_EQ(ChooseCalibration(*instrument, before), OrviSuccess);
    EXPECT_STREQ(Last()->path, user.c_str());
    EXPECT_EQ(instrument->currentEntry, Last());
}

TEST_F(CalibrationChoiceTest, AFailedBufferLoadReleasesTheHeldCopyOnly)
{
    const Bytes good = Buffer(10, 21);
    ASSERT_EQ(ApplyDisplayBuffer(*instrument, good.data(), static_cast<uint32_t>(good.size())),
              OrviSuccess);
    CalibrationEntry *current = instrument->currentEntry;
    const std::vector<double> matrix = Current();

    EDRFile two = EDRFile::WithDisplays(2);
    const Bytes tooFew = two.Build();
    EXPECT_EQ(ApplyDisplayBuffer(*instrument, tooFew.data(), static_cast<uint32_t>(tooFew.size())),
              OrviErrTooFewDisplays);
    EXPECT_EQ(ApplyDisplayBuffer(*instrument, nullptr, 100), OrviErrDisplayDataUnreadable);
    EXPECT_EQ(instrument->currentEntry, current);
    EXPECT_EQ(Current(), matrix);
    EXPECT_EQ(instrument->catalogueCount, 6u);
    EXPECT_STREQ(instrument->lastDisplayFile, kFromBufferName);
    EXPECT_EQ(instrument->calibrationBuffer, nullptr);

    // The user entry can no longer be read: a rebuild ends without it.
    EXPECT_EQ(RebuildCatalogue(*instrument), EDRStatus::CannotOpen);
    EXPECT_EQ(instrument->catalogueCount, 5u);
    // And choosing the stale entry that named the buffer finds no file of that name.
    CalibrationEntry stale{};
    stale.type = CalUserDisplay;
    std::strcpy(stale.path, kFromBufferName);
    EXPECT_EQ(ChooseCalibration(*instrument, &stale), OrviErrDisplayDataUnreadable);
}

TEST_F(CalibrationChoiceTest, UserPathThatDoesNotFitIsRefused)
{
    const Bytes good = Buffer(10, 21);
    ASSERT_EQ(ApplyDisplayBuffer(*instrument, good.data(), static_cast<uint32_t>(good.size())),
              OrviSuccess);
    const std::string tooLong(kFolderTextSize, 'f');
    EXPECT_EQ(ApplyDisplayFile(*instrument, tooLong.c_str(), nullptr), OrviErrInvalidArgument);
    EXPECT_NE(instrument->calibrationBuffer, nullptr);
    EXPECT_STREQ(instrument->lastDisplayFile, kFromBufferName);

    // The longest path that fits is tried as a file.
    EXPECT_EQ(ApplyDisplayFile(*instrument, tooLong.substr(1).c_str(), nullptr),
              OrviErrDisplayDataUnreadable);
}

TEST_F(CalibrationChoiceTest, SupportFolder)
{
    const char separator[2] = {kFolderSeparator, '\0'};
    struct Case {
        std::string path;
        std::string folder;
    };
    const std::string fits(kFolderTextSize - 2, 'd'); // 258 characters: room for the separator
    const Case cases[] = {
        {"", ""},
        {std::string("kit") + separator, std::string("kit") + separator},
        {"kit", std::string("kit") + separator},
        {fits, fits + separator},
        {fits + separator, fits + separator},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SetSupportFolder(*instrument, c.path.c_str()), OrviSuccess) << c.path;
        EXPECT_EQ(std::string(instrument->supportFolder), c.folder);
    }
    for (const std::string &refused : {fits + "d", fits + "dd" + separator}) {
        EXPECT_EQ(SetSupportFolder(*instrument, refused.c_str()), OrviErrInvalidArgument)
            << refused.size();
        EXPECT_EQ(std::string(instrument->supportFolder), fits + separator);
    }
    EXPECT_EQ(SetSupportFolder(*instrument, nullptr), OrviErrInvalidArgument);
}

TEST_F(CalibrationChoiceTest, NewSupportFolderOnAnOpenInstrumentRestartsFromGeneric)
{
    ASSERT_EQ(ChooseCalibration(*instrument, instrument->catalogue[0]), OrviSuccess);
    std::string plain = folder.Folder();
    plain.pop_back();
    ASSERT_EQ(SetSupportFolder(*instrument, plain.c_str()), OrviSuccess);
    EXPECT_EQ(Current(), generic);
    EXPECT_EQ(instrument->currentEntry->type, static_cast<uint32_t>(CalGenericCMF));
    EXPECT_EQ(instrument->catalogueCount, 5u); // the mapping file was found in the folder

    // Closed: only the folder changes.
    instrument->Block().openState = 0;
    ASSERT_EQ(SetSupportFolder(*instrument, ""), OrviSuccess);
    EXPECT_EQ(instrument->catalogueCount, 5u);
}

} // namespace
