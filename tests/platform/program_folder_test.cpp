#include "platform/program_folder.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(ProgramFolders, TwoWaysOfFindingThem)
{
    const struct {
        const char* executable;
        bool holdsFiles;
        const char* program;
        const char* config;
        const char* settingsFile;
    } rows[] = {
        // An unpacked copy or the build folder: everything beside the executable.
        {"/home/ann/kavrin/kavrin", true, "/home/ann/kavrin/", "/home/ann/kavrin/", "/home/ann/kavrin/kavrin.ini"},
        {"/home/ann/kav.rin/kavrin.exe", true, "/home/ann/kav.rin/", "/home/ann/kav.rin/",
         "/home/ann/kav.rin/kavrin.ini"},
        // Installed: the program's files from the shared data folder, the author's in the configuration folder.
        {"/usr/bin/kavrin", false, "/usr/share/kavrin/", "/home/ann/.config/kavrin/",
         "/home/ann/.config/kavrin/kavrin.ini"},
        {"/opt/k/bin/kavrin_probe", false, "/opt/k/share/kavrin/", "/home/ann/.config/kavrin/",
         "/home/ann/.config/kavrin/kavrin_probe.ini"},
    };
    for (const auto& row : rows) {
        const ProgramFolders folders =
            decideProgramFolders(row.executable, row.holdsFiles, "/home/ann/.config/kavrin");
        EXPECT_EQ(folders.program.toStdString(), row.program) << row.executable;
        EXPECT_EQ(folders.config.toStdString(), row.config) << row.executable;
        EXPECT_EQ(folders.settingsFile.toStdString(), row.settingsFile) << row.executable;
    }
}

} // namespace
} // namespace kavrin
