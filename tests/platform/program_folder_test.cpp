#include "platform/program_folder.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(ProgramFolders, TwoWaysOfFindingThem)
{
    const struct {
        const char* exe;
        bool holdsFiles;
        const char* program;
        const char* user;
        bool installed;
    } rows[] = {
        // An unpacked copy or the build folder: everything beside the executable.
        {"/home/ann/kavrin", true, "/home/ann/kavrin/", "/home/ann/kavrin/", false},
        {"/home/ann/kavrin/", true, "/home/ann/kavrin/", "/home/ann/kavrin/", false},
        // Installed: the program's files from the shared data folder, the author's in the configuration folder.
        {"/usr/bin", false, "/usr/share/kavrin/", "/home/ann/.config/kavrin/", true},
        {"/opt/k/bin/", false, "/opt/k/share/kavrin/", "/home/ann/.config/kavrin/", true},
    };
    for (const auto& row : rows) {
        const ProgramFolders folders = decideProgramFolders(row.exe, row.holdsFiles, "/home/ann/.config/kavrin");
        EXPECT_EQ(folders.program.toStdString(), row.program) << row.exe;
        EXPECT_EQ(folders.user.toStdString(), row.user) << row.exe;
        EXPECT_EQ(folders.installed, row.installed) << row.exe;
    }
}

} // namespace
} // namespace kavrin
