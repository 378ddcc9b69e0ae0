// A program for tests: records the folder it was started in and its
// argument vector, byte for byte, into $VEXO_ARGV_RECORD_DIR/<pid>.argv as
// NUL-terminated fields (folder, argv[0], argv[1], ...). The record appears
// whole or not at all: it is written under another name and renamed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <climits>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *folder = std::getenv("VEXO_ARGV_RECORD_DIR");
    if (!folder || !*folder)
        return 2;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return 3;
    std::string record(cwd);
    record.push_back('\0');
    for (int i = 0; i < argc; ++i) {
        record += argv[i];
        record.push_back('\0');
    }
    const std::string base = std::string(folder) + "/" + std::to_string(::getpid());
    const std::string temporary = base + ".tmp";
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return 4;
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    if (std::fclose(file) != 0 || !written)
        return 5;
    return std::rename(temporary.c_str(), (base + ".argv").c_str()) == 0 ? 0 : 6;
}
