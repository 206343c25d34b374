// memory dump, restore and reset: every image read twice or read back, every write backed up first.
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/commands/memory_image.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

// One set of options serves dump, restore and reset. Each command binds only those it offers and
// the others keep these defaults, so reset always runs with an empty file and force false.
struct MemoryOptions {
    std::string memory = "external";
    std::string file;
    std::string backup;
    bool force = false;
    bool yes = false;
    bool noBackup = false;
};

// The size and the exports of the memory chosen.
struct MemoryFunctions {
    // The exports take a bare pointer and no length, so size is what every buffer passed to read
    // or write must hold.
    MemoryKind kind;
    size_t size;
    OrviStatus_t (*read)(void *, uint8_t *);
    OrviStatus_t (*write)(void *, const uint8_t *);
    OrviStatus_t (*reset)(void *);
};

// Anything but "internal" selects the external memory. The check on --memory in AddMemoryChoice is
// what keeps a misspelt name from ending up there.
MemoryFunctions Functions(const MemoryOptions &memory)
{
    if (memory.memory == "internal") {
        return {MemoryKind::Internal, kInternalImageSize, OrviFuncReadInternalEEPROM,
                OrviFuncWriteInternalEEPROM, OrviFuncResetInternalEEPROM};
    }
    return {MemoryKind::External, kExternalImageSize, OrviFuncReadExternalEEPROM,
            OrviFuncWriteExternalEEPROM, OrviFuncResetExternalEEPROM};
}

// What a memory command did, for CSV and JSON.
struct MemoryResult {
    std::string action;
    // A reference, not a copy: the options must outlive the result. The callers build the result
    // as a temporary inside the call to Report, while their options are still alive.
    const MemoryOptions &memory;
    size_t bytes;
    std::string backup; // the backup taken first, or ""
    std::string note;   // what was found wrong but done anyway, or ""
};

// Turns an empty string into NoValue, so that a record tells "no backup" or "no file" apart from a
// text.
Field::Value TextOrNothing(const std::string &text)
{
    return text.empty() ? Field::Value{NoValue{}} : Field::Value{text};
}

// A sentence in text; a record (action, memory, bytes, file, backup, note) in CSV and JSON.
void Report(Session &session, const MemoryResult &result, const std::string &sentence)
{
    // In text only the sentence is printed, so the caller has to put into it whatever the user
    // must know; the backup path has by then been printed by TakeBackup.
    if (session.Options().format == OutputFormat::Text) {
        *session.Options().out << sentence << "\n";
        return;
    }
    RecordWriter(session.Options().format, *session.Options().out)
        .Write({{"action", result.action, ""},
                {"memory", result.memory.memory, ""},
                {"bytes", static_cast<int64_t>(result.bytes), ""},
                {"file", TextOrNothing(result.memory.file), ""},
                {"backup", TextOrNothing(result.backup), ""},
                {"note", TextOrNothing(result.note), ""}});
}

// Called before the instrument is opened, so that a forgotten --yes ends the command without any
// exchange with it.
void RequireYes(const MemoryOptions &memory, const std::string &action)
{
    if (!memory.yes) {
        throw UsageError(action + " changes the instrument's " + memory.memory +
                         " memory; add --yes to do it");
    }
}

// A count of 3 with first 16 gives "3 bytes differ, the first at address 16"; the address is
// decimal. Callers use it only when the count is not 0, since otherwise there is no first
// difference to name.
std::string Differences(const ImageDifference &difference)
{
    return std::to_string(difference.count) + " bytes differ, the first at address " +
           std::to_string(difference.first);
}

std::vector<uint8_t> ReadOnce(void *handle, const MemoryOptions &memory, uint8_t fill)
{
    // Bytes that the library leaves untouched keep the fill value, which is what ReadTwice relies
    // on.
    std::vector<uint8_t> image(Functions(memory).size, fill);
    Check(Functions(memory).read(handle, image.data()), "reading the " + memory.memory + " memory");
    return image;
}

// Reads the memory twice, into buffers filled differently so that bytes a read did not deliver
// show as a difference; refuses an image whose two reads differ.
std::vector<uint8_t> ReadTwice(void *handle, const MemoryOptions &memory)
{
    std::vector<uint8_t> image = ReadOnce(handle, memory, 0x00);
    // A byte that neither read delivers is 0x00 in one image and 0xFF in the other, so it counts
    // as a difference. With the same fill in both it would pass as a real value.
    const ImageDifference difference = CompareImages(image, ReadOnce(handle, memory, 0xFF));
    if (difference.count != 0) {
        throw ToolFailure("the two reads of the " + memory.memory + " memory differ (" +
                          Differences(difference) +
                          "): the instrument's answers cannot be trusted; nothing was written");
    }
    return image;
}

// The instrument's serial number and, read twice, its memory as it is now.
InstrumentIdentity Identify(void *handle, const MemoryOptions &memory)
{
    InstrumentIdentity identity;
    // Zeroed, so that a serial number of up to 20 characters is still terminated when it becomes a
    // string.
    char serial[21] = {};
    Check(OrviGetSerialNumber(handle, serial), "reading the serial number");
    identity.serialNumber = serial;
    identity.current = ReadTwice(handle, memory);
    return identity;
}

// force is a parameter of its own because --force means overwriting only for dump; TakeBackup
// passes false even in a forced restore.
void RequireNewFile(const std::string &path, bool force)
{
    if (!force && std::filesystem::exists(path)) {
        throw UsageError(path + " exists; add --force to overwrite it");
    }
}

void RunDump(Session &session, const MemoryOptions &memory)
{
    // Checked before the instrument is opened, so that a name already taken is refused before two
    // full reads are spent on it.
    RequireNewFile(memory.file, memory.force);
    void *handle = session.OpenInstrument();
    const std::vector<uint8_t> image = ReadTwice(handle, memory);
    std::string problem;
    // Only the external image is checked here; an internal one is written as soon as its two reads
    // agree.
    if (Functions(memory).kind == MemoryKind::External) {
        problem = RestoreObjection(handle, MemoryKind::External, image);
        // With --force the problem is kept rather than dropped: it goes into the note of the
        // record and, in brackets, into the sentence.
        if (!problem.empty() && !memory.force) {
            throw ToolFailure(problem + "; nothing was written (add --force to dump it anyway)");
        }
    }
    WriteFileAtomically(memory.file, image);
    Report(session, {"dump", memory, image.size(), "", problem},
           "wrote " + std::to_string(image.size()) + " bytes of " + memory.memory + " memory to " +
               memory.file + (problem.empty() ? "" : " (" + problem + ")"));
}

// A file name made of the characters that are safe in a name everywhere.
std::string SafeName(const std::string &text)
{
    std::string name;
    for (char c : text) {
        // The cast is needed because isalnum is undefined for a negative char. A serial number "AB
        // 12/3" becomes "AB_12_3".
        const bool safe = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        name += safe ? c : '_';
    }
    return name.empty() ? "no-serial" : name;
}

// orvi-backup-<serial>-<memory>-<UTC time>.bin in the current folder, never an existing file.
std::string DefaultBackupPath(const InstrumentIdentity &identity, const MemoryOptions &memory)
{
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    // The stamp takes 16 characters (8 for the date, T, 6 for the time, Z), well within the 32 of
    // the buffer.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&now));
    const std::string stem =
        "orvi-backup-" + SafeName(identity.serialNumber) + "-" + memory.memory + "-" + stamp;
    std::string path = stem + ".bin";
    // Two backups within the same second share a stem: the first is stem.bin, the next stem-2.bin,
    // then stem-3.bin.
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = stem + "-" + std::to_string(n) + ".bin";
    }
    return path;
}

// Writes the memory as it was read before it is changed; "" with --no-backup.
std::string TakeBackup(Session &session, const MemoryOptions &memory,
                       const InstrumentIdentity &identity)
{
    // Tested first, so --no-backup wins when --backup is given as well.
    if (memory.noBackup) {
        return "";
    }
    const std::string path =
        memory.backup.empty() ? DefaultBackupPath(identity, memory) : memory.backup;
    // This matters for a path given with --backup: an earlier backup is never replaced, whatever
    // --force says. The default path has just been chosen as a free one.
    RequireNewFile(path, false);
    WriteFileAtomically(path, identity.current);
    // CSV and JSON carry the path in the backup field of the record, so an extra line here would
    // spoil their output.
    if (session.Options().format == OutputFormat::Text) {
        *session.Options().out << "backed up the " << memory.memory << " memory to " << path
                               << "\n";
    }
    return path;
}

// What to tell after a change stopped part way or did not take. After a forced restore the memory
// may hold the other image's sensitivities or serial number intact, so that putting the backup
// back needs --force too.
std::string Incomplete(const MemoryOptions &memory, const std::string &backup)
{
    const std::string state = "the " + memory.memory + " memory is now incomplete";
    if (backup.empty()) {
        return state + " (no backup was taken)";
    }
    // The hint repeats the memory and the backup path, so that it can be run as it stands, for
    // example 'orvi memory restore --memory external --yes b.bin'.
    return state + "; put the backup back with 'orvi memory restore --memory " + memory.memory +
           " --yes " + (memory.force ? "--force " : "") + backup + "'";
}

std::vector<uint8_t> ReadImageFile(const std::string &path, size_t size)
{
    std::error_code error;
    // The overload with an error code returns false instead of throwing, so a missing file, a
    // folder or a path that cannot be examined all end in the UsageError.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw UsageError("cannot read " + path + ": it is not a regular file");
    }
    const uintmax_t length = std::filesystem::file_size(path, error);
    // The length must match exactly, 256 or 8192 bytes. The write export is given no length, so a
    // shorter image would make it read past the end of the buffer.
    if (error || length != size) {
        throw UsageError(path + " holds " + std::to_string(length) + " bytes; the memory holds " +
                         std::to_string(size));
    }
    std::vector<uint8_t> image(size);
    std::ifstream in(path, std::ios::binary);
    // read fails when fewer than size bytes arrive, which covers a file that shrank after its
    // length was taken.
    if (!in.read(reinterpret_cast<char *>(image.data()), static_cast<std::streamsize>(size))) {
        throw UsageError("cannot read " + path);
    }
    return image;
}

// Throws ToolFailure with the status and what state the memory is left in when status is not 0.
void CheckComplete(OrviStatus_t status, const std::string &step, const MemoryOptions &memory,
                   const std::string &backup)
{
    // For steps from the first write or erase onwards, where the user must also learn how to
    // recover. Steps before that use Check, as the memory is still unchanged.
    if (status != OrviSuccess) {
        throw ToolFailure(step + " failed (" + DescribeStatus(status) +
                          "): " + Incomplete(memory, backup));
    }
}

// Writes the image, then reads the memory back and compares.
void WriteAndVerify(void *handle, const MemoryOptions &memory, const std::vector<uint8_t> &image,
                    const std::string &backup)
{
    CheckComplete(Functions(memory).write(handle, image.data()),
                  "writing the " + memory.memory + " memory", memory, backup);
    std::vector<uint8_t> readBack(image.size(), 0x00);
    CheckComplete(Functions(memory).read(handle, readBack.data()),
                  "reading the " + memory.memory + " memory back", memory, backup);
    // A success status from both calls is not taken as proof; only equal bytes are. One read is
    // enough here because the expected content is known.
    const ImageDifference difference = CompareImages(image, readBack);
    if (difference.count != 0) {
        throw ToolFailure("the instrument did not keep what was written (" +
                          Differences(difference) + "): " + Incomplete(memory, backup));
    }
}

void RunRestore(Session &session, const MemoryOptions &memory)
{
    RequireYes(memory, "restore");
    // Read and measured before the instrument is opened, so that an unsuitable file is refused
    // early.
    const std::vector<uint8_t> image = ReadImageFile(memory.file, Functions(memory).size);
    void *handle = session.OpenInstrument();
    // Has to come before the write: the image read here is what the backup will contain.
    const InstrumentIdentity identity = Identify(handle, memory);
    const std::string objection = RestoreObjection(handle, Functions(memory).kind, image);
    if (!objection.empty() && !memory.force) {
        throw ToolFailure(memory.file + ": " + objection +
                          "; nothing was written (add --force to write it anyway)");
    }
    // Taken after every refusal, so that a refused restore leaves no backup file behind, and
    // before the first write. If the backup cannot be written, the exception leaves the memory
    // untouched.
    const std::string backup = TakeBackup(session, memory, identity);
    WriteAndVerify(handle, memory, image, backup);
    Report(session, {"restore", memory, image.size(), backup, ""},
           "restored " + std::to_string(image.size()) + " bytes of " + memory.memory +
               " memory from " + memory.file + " and read them back");
}

void RunReset(Session &session, const MemoryOptions &memory)
{
    RequireYes(memory, "reset");
    void *handle = session.OpenInstrument();
    // Identify runs even with --no-backup, since its result is an argument of the call. An
    // instrument whose two reads differ is therefore never erased.
    const std::string backup = TakeBackup(session, memory, Identify(handle, memory));
    // The library reads the erased memory back itself (OrviErrMemoryResetVerify when it differs).
    CheckComplete(Functions(memory).reset(handle), "erasing the " + memory.memory + " memory",
                  memory, backup);
    Report(session, {"reset", memory, Functions(memory).size, backup, ""},
           "erased the " + memory.memory + " memory");
}

// The option is bound to memory.memory by reference and filled in when the command line is parsed,
// so the options must still exist then.
CLI::Option *AddMemoryChoice(CLI::App *command, MemoryOptions &memory)
{
    return command
        ->add_option("--memory", memory.memory,
                     "internal (256 bytes: device number, dark counts, serial number) or external "
                     "(8192 bytes: calibration record and stored matrices)")
        ->check(OneOf({"internal", "external"}))
        ->capture_default_str();
}

void AddBackupOptions(CLI::App *command, MemoryOptions &memory)
{
    command->add_option("--backup", memory.backup,
                        "Where to back up the memory first (default: "
                        "orvi-backup-SERIAL-MEMORY-TIME.bin in the current folder)");
    command->add_flag("--no-backup", memory.noBackup, "Change the memory without a backup");
}

} // namespace

void AddMemoryCommands(CLI::App &app, GlobalOptions &options)
{
    CLI::App *group =
        app.add_subcommand("memory", "Back up, restore or erase one of the instrument's memories.");
    // Exactly one of dump, restore and reset must be named; "orvi memory" alone is an error.
    group->require_subcommand(1);

    // Parsing and running happen after this function has returned. The lambda given to OnRun holds
    // a copy of the shared pointer, which keeps alive the options that CLI11 writes into. Each
    // command has its own, so a flag of one does not reach another.
    auto dump = std::make_shared<MemoryOptions>();
    CLI::App *dumpCommand = group->add_subcommand(
        "dump", "Copy a memory into a binary file. The memory is read twice and the two reads "
                "must agree; the external memory's calibration record must hold its checksum.");
    AddMemoryChoice(dumpCommand, *dump);
    dumpCommand->add_option("file", dump->file, "The file to write")->required();
    dumpCommand->add_flag("--force", dump->force,
                          "Overwrite the file if it exists, and dump a calibration record whose "
                          "checksum does not hold (the output says so)");
    OnRun(dumpCommand, options, [dump](Session &session) { RunDump(session, *dump); });

    auto restore = std::make_shared<MemoryOptions>();
    CLI::App *restoreCommand = group->add_subcommand(
        "restore", "Write a binary file made by 'orvi memory dump' back into a memory. The file "
                   "must fit the instrument: an external image whose calibration record holds "
                   "its checksum and, unless the instrument's own record is erased or broken, "
                   "its sensor sensitivities; an internal image with its serial number. The "
                   "memory is backed up first, and read back and compared afterwards.");
    AddMemoryChoice(restoreCommand, *restore);
    // ExistingFile rejects a missing path during parsing; ReadImageFile checks the type and length
    // again when the command runs.
    restoreCommand->add_option("file", restore->file, "The file to read")
        ->required()
        ->check(CLI::ExistingFile);
    restoreCommand->add_flag("--yes", restore->yes, "Confirm that the memory is to be overwritten");
    // Overrides only what RestoreObjection finds. The exact file length, --yes, the two matching
    // reads and the comparison afterwards still apply.
    restoreCommand->add_flag("--force", restore->force,
                             "Write an image that does not fit the instrument");
    AddBackupOptions(restoreCommand, *restore);
    OnRun(restoreCommand, options, [restore](Session &session) { RunRestore(session, *restore); });

    // Reset offers neither a file nor --force, so the file field of its record has no value and
    // the hint from Incomplete comes without --force.
    auto reset = std::make_shared<MemoryOptions>();
    CLI::App *resetCommand = group->add_subcommand(
        "reset", "Erase a memory to 0xFF (the internal reset keeps the device number) and "
                 "verify it. The memory is backed up first.");
    AddMemoryChoice(resetCommand, *reset);
    resetCommand->add_flag("--yes", reset->yes, "Confirm that the memory is to be erased");
    AddBackupOptions(resetCommand, *reset);
    OnRun(resetCommand, options, [reset](Session &session) { RunReset(session, *reset); });
}

} // namespace orvi::tool
