// A stand-in pattern generator for the patch command tests: appends its arguments after the
// first, one line per run, to the file the first names, and exits with status 3 when one of
// them is "fail".
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2) {
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "a");
    if (file == nullptr) {
        return 2;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        std::fprintf(file, "%s[%s]", i > 2 ? " " : "", argv[i]);
        status = std::strcmp(argv[i], "fail") == 0 ? 3 : status;
    }
    std::fprintf(file, "\n");
    std::fclose(file);
    return status;
}
