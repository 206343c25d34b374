// Writes the fuzzers' seed corpora: make_seeds <folder> fills <folder>/<target>/ with inputs
// built in code, and with replies recorded from sessions on the virtual instrument.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "colour/default_cmf.h"
#include "generated_inputs.h"
#include "instrument_session.h"
#include "orvi_virtual.h"
#include "reply_backend.h"

using namespace orvi;

namespace {

namespace fs = std::filesystem;
using orvi_inputs::Bytes;
using orvi_inputs::DisplayData;
using orvi_inputs::DisplayDataShape;

void WriteSeed(const fs::path &folder, const std::string &name, const Bytes &bytes)
{
    fs::create_directories(folder);
    orvi_inputs::WriteFile(folder / name, bytes);
}

Bytes ToBytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

void DisplayDataSeeds(const fs::path &folder)
{
    const std::vector<std::pair<std::string, std::function<void(DisplayDataShape &)>>> shapes = {
        {"three", [](DisplayDataShape &) {}},
        {"two_displays", [](DisplayDataShape &s) { s.displays = 2; }},
        {"none", [](DisplayDataShape &s) { s.displays = 0; }},
        {"corrected",
         [](DisplayDataShape &s) {
             s.displays = 4;
             s.correction = true;
         }},
        {"to_780nm",
         [](DisplayDataShape &s) {
             s.samples = 401;
             s.end = 780.0;
             s.correction = true;
         }},
        {"no_spectra", [](DisplayDataShape &s) { s.spectralFlag = 2; }},
        {"increment_2", [](DisplayDataShape &s) { s.increment = 2.0; }},
        {"end_729.9", [](DisplayDataShape &s) { s.end = 729.9; }},
    };
    for (const auto &[name, change] : shapes) {
        DisplayDataShape shape;
        change(shape);
        WriteSeed(folder, name, DisplayData(shape));
    }
    Bytes cut = DisplayData(DisplayDataShape{});
    cut.resize(cut.size() - 100);
    WriteSeed(folder, "cut_short", cut);
    // Values that are no data: a NaN and a 1e308 sample in the first spectrum.
    constexpr size_t kFirstSample = 600 + 128 + 28;
    for (const auto &[name, value] : {std::pair<const char *, double>{"nan_sample", std::nan("")},
                                      std::pair<const char *, double>{"huge_sample", 1e308}}) {
        Bytes spoilt = DisplayData(DisplayDataShape{});
        StoreLittle(value, spoilt.data() + kFirstSample + 8 * 100);
        WriteSeed(folder, name, spoilt);
    }
}

void CMFSeeds(const fs::path &folder)
{
    const std::string text = orvi_inputs::CMFText(DefaultCMF);
    // The last byte picks the target set.
    for (const char target : {'0', '1', '2'}) {
        WriteSeed(folder, std::string("builtin_") + target, ToBytes(text + target));
    }
    const size_t lastNumber = text.rfind(",\n", text.rfind("<CMFDATA>"));
    WriteSeed(folder, "one_short", ToBytes(text.substr(0, lastNumber) + "\n<CMFDATA>\n"));
    // A number beyond a double's range, and one far longer than any real number.
    const size_t firstNumber = text.find_first_of("0123456789");
    const size_t firstEnd = text.find_first_of(", \n", firstNumber);
    WriteSeed(folder, "one_1e999",
              ToBytes(text.substr(0, firstNumber) + "1e999" + text.substr(firstEnd) + '1'));
    WriteSeed(folder, "long_number",
              ToBytes("<CMFDATA> 1" + std::string(4096, '0') + " <CMFDATA>1"));
}

void MappingSeeds(const fs::path &folder)
{
    WriteSeed(folder, "three_files",
              ToBytes(orvi_inputs::MappingText({"good3.edr", "good5.edr", "fuzz.edr"})));
    WriteSeed(folder, "blank_lines", ToBytes("\n\n  7, fuzz.edr\r\n8,fuzz.edr"));
    WriteSeed(folder, "long_name", ToBytes("1," + std::string(600, 'n') + "\n2,b\n"));
    WriteSeed(folder, "more_than_fit",
              ToBytes(orvi_inputs::MappingText(std::vector<std::string>(70, "good3.edr"))));
}

// CGATS texts for the colour-file readers: a CCSS, a CCMX, a file of several tables, and the
// hostile shapes the readers refuse.
void ColourFileSeeds(const fs::path &folder)
{
    std::string ccss = "CCSS\nDESCRIPTOR \"Test panel\"\nTECHNOLOGY \"LCD\"\nDISPLAY 'Office 27\"'\n"
                       "SPECTRAL_BANDS \"36\"\nSPECTRAL_START_NM \"380\"\nSPECTRAL_END_NM \"730\"\n"
                       "NUMBER_OF_FIELDS 37\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    for (int nm = 380; nm <= 730; nm += 10) {
        ccss += " SPEC_" + std::to_string(nm);
    }
    ccss += "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 3\nBEGIN_DATA\n";
    for (int sample = 1; sample <= 3; ++sample) {
        ccss += std::to_string(sample);
        for (int band = 0; band < 36; ++band) {
            ccss += " " + std::to_string(0.001 * ((band * sample) % 17));
        }
        ccss += "\n";
    }
    ccss += "END_DATA\n";
    WriteSeed(folder, "ccss", ToBytes(ccss));
    const std::string format =
        "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n";
    const std::string rows = "BEGIN_DATA\n1.1 0.02 0\n0 0.95 0\n0.01 0 1.2\nEND_DATA\n";
    WriteSeed(folder, "ccmx",
              ToBytes("CCMX\nDESCRIPTOR \"fit\"\nDISPLAY \"\"\nCOLOR_REP \"XYZ\"\n" + format +
                      "NUMBER_OF_SETS 3\n" + rows));
    WriteSeed(folder, "tables",
              ToBytes("CTI1   \r\n# comment\r\nWEIGHTING_FUNCTION \"A, B;C, D\"\r\n" + format +
                      "NUMBER_OF_SETS 3\n" + rows + "\nCTI2\n" + format + "NUMBER_OF_SETS 3\n" +
                      rows));
    WriteSeed(folder, "sets_claimed", ToBytes("CCMX\n" + format + "NUMBER_OF_SETS 2000000000\n" + rows));
    WriteSeed(folder, "fields_twice", ToBytes("CCMX\nNUMBER_OF_FIELDS 3\n" + format + rows));
    WriteSeed(folder, "no_format", ToBytes("CCMX\nNUMBER_OF_SETS 3\n" + rows));
    WriteSeed(folder, "open_quote", ToBytes("CCMX\nDISPLAY \"Office 27\n" + format + rows));
    WriteSeed(folder, "empty", Bytes{});
}

// Forwards to the virtual bus and keeps every reply as a frame.
struct Recorder {
    OrviHidBackend_t inner{};
    std::vector<uint8_t> frames;

    static int32_t Open(void *c, uint16_t v, uint16_t p, uint32_t i, void **d, char *path, size_t n,
                        uint16_t *in, uint16_t *out)
    {
        const OrviHidBackend_t &inner = static_cast<Recorder *>(c)->inner;
        return inner.open(inner.context, v, p, i, d, path, n, in, out);
    }
    static int32_t Write(void *c, void *d, const uint8_t *report, size_t length)
    {
        const OrviHidBackend_t &inner = static_cast<Recorder *>(c)->inner;
        return inner.write(inner.context, d, report, length);
    }
    static int32_t Read(void *c, void *d, uint8_t *report, size_t length, uint32_t timeoutMs)
    {
        auto &self = *static_cast<Recorder *>(c);
        const int32_t result = self.inner.read(self.inner.context, d, report, length, timeoutMs);
        if (result == 0) {
            orvi_fuzz::AppendReplyFrame(self.frames, report + 1);
        } else {
            orvi_fuzz::AppendTimeoutFrame(self.frames);
        }
        return result;
    }
    static void Close(void *c, void *d)
    {
        const OrviHidBackend_t &inner = static_cast<Recorder *>(c)->inner;
        inner.close(inner.context, d);
    }
    static void Sleep(void *c, uint32_t ms)
    {
        const OrviHidBackend_t &inner = static_cast<Recorder *>(c)->inner;
        inner.sleep(inner.context, ms);
    }
};

Bytes RecordSession(const std::function<void(OrviVirtualInstrument_t *)> &configure,
                    const std::string &supportFolder)
{
    OrviVirtualBus_t *bus = OrviVirtualBusCreate();
    OrviVirtualInstrument_t *inst = OrviVirtualBusAddInstrument(bus, 0, 0);
    OrviVirtualSetNoise(inst, 0.0, 1);
    OrviVirtualSetLightD65(inst, 100.0);
    OrviVirtualSetFlicker(inst, OrviVirtualSquare, 120.0, 0.5, 0.5);
    configure(inst);
    Recorder recorder;
    OrviVirtualBusGetBackend(bus, &recorder.inner);
    const OrviHidBackend_t backend{&recorder,      Recorder::Open,  Recorder::Write,
                                   Recorder::Read, Recorder::Close, Recorder::Sleep};
    OrviSetHidBackend(&backend);
    orvi_fuzz::RunInstrumentSession(supportFolder.c_str());
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus);
    return recorder.frames;
}

void InstrumentReplySeeds(const fs::path &folder)
{
    const orvi_inputs::ScratchFolder empty("orvi_seeds");
    const uint8_t wrongKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::pair<std::string, std::function<void(OrviVirtualInstrument_t *)>>>
        variants = {
            {"factory", [](OrviVirtualInstrument_t *) {}},
            {"dim", [](OrviVirtualInstrument_t *i) { OrviVirtualSetLightD65(i, 0.05); }},
            {"dark", [](OrviVirtualInstrument_t *i) { OrviVirtualSetDark(i); }},
            {"revision_1",
             [](OrviVirtualInstrument_t *i) { OrviVirtualSetHardwareRevision(i, 1, 0); }},
            {"firmware_527",
             [](OrviVirtualInstrument_t *i) { OrviVirtualSetFirmwareVersion(i, 527); }},
            {"protocol_0", [](OrviVirtualInstrument_t *i) { OrviVirtualSetProtocolLevel(i, 0); }},
            {"wrong_key",
             [&](OrviVirtualInstrument_t *i) { OrviVirtualSetUnlockKey(i, wrongKey); }},
            {"erased", [](OrviVirtualInstrument_t *i) { OrviVirtualEraseMemories(i); }},
            {"sine_60hz",
             [](OrviVirtualInstrument_t *i) {
                 OrviVirtualSetFlicker(i, OrviVirtualSine, 60.0, 0.3, 0.5);
             }},
        };
    for (const auto &[name, configure] : variants) {
        WriteSeed(folder, name, RecordSession(configure, empty.Folder()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    DisplayDataSeeds(root / "display_data");
    CMFSeeds(root / "cmf_file");
    MappingSeeds(root / "mapping");
    InstrumentReplySeeds(root / "instrument_replies");
    ColourFileSeeds(root / "colour_files");
    return 0;
}
