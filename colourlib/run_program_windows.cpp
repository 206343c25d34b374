// RunProgram on Windows: CreateProcessW with a command line quoted so that the program's own
// argument parser (the C runtime's rules) gets back exactly the words given.
#include <windows.h>

#include <string>

#include "colourlib/run_program.h"

namespace orvi::colourlib {
namespace {

std::wstring Wide(const std::string &text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) {
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    }
    return wide;
}

// One word quoted for CommandLineToArgvW and the C runtime: backslashes are literal except
// before a quote, where they are doubled, and the quote escaped.
std::wstring Quoted(const std::wstring &word)
{
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return word;
    }
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

} // namespace

ProgramEnd RunProgram(const std::vector<std::string> &argv)
{
    std::wstring line;
    for (const std::string &word : argv) {
        line += (line.empty() ? L"" : L" ") + Quoted(Wide(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return ProgramEnd{false, "'" + argv[0] + "' could not be started (Windows error " +
                                     std::to_string(GetLastError()) + ")"};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (code == 0) {
        return ProgramEnd{true, ""};
    }
    return ProgramEnd{false, "'" + argv[0] + "' exited with status " + std::to_string(code)};
}

} // namespace orvi::colourlib
