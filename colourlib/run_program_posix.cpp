// RunProgram on Linux and macOS: posix_spawnp and waitpid.
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "colourlib/run_program.h"

extern char **environ;

namespace orvi::colourlib {

ProgramEnd RunProgram(const std::vector<std::string> &argv)
{
    std::vector<char *> pointers;
    for (const std::string &word : argv) {
        pointers.push_back(const_cast<char *>(word.c_str()));
    }
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, pointers.data(), environ);
    if (spawned != 0) {
        return ProgramEnd{false,
                          "'" + argv[0] + "' could not be started: " + std::strerror(spawned)};
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return ProgramEnd{false,
                              "'" + argv[0] + "' could not be waited for: " + std::strerror(errno)};
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return ProgramEnd{true, ""};
    }
    if (WIFEXITED(status)) {
        return ProgramEnd{false, "'" + argv[0] + "' exited with status " +
                                     std::to_string(WEXITSTATUS(status))};
    }
    return ProgramEnd{false,
                      "'" + argv[0] + "' was ended by signal " + std::to_string(WTERMSIG(status))};
}

} // namespace orvi::colourlib
