#include "project/project_text.h"

#include <gtest/gtest.h>

using namespace kavrin;

TEST(ProjectText, RootTextIsTheFolderWithoutItsDelimiter)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Help\\Topics\\guide.rtf", "C:\\Help\\Topics"},
        {"C:\\guide.rtf", "C:"}, // a drive's root folder: only the drive letter and its colon
        {"/home/me/help/guide.rtf", "/home/me/help"},
        {"guide.rtf", ""},
    };
    for (const auto& [file, root] : cases)
        EXPECT_EQ(rootText(file), root) << file;
}

TEST(ProjectText, CaptionsFileListsAndCommandLines)
{
    EXPECT_EQ(projectCaption("C:\\Help\\guide.hpj"), "Kavrin HC31guide.hpj");
    EXPECT_EQ(fileListText({"C:\\a\\one.rtf", "/b/two.rtf", "three.rtf"}), "one.rtf\r\ntwo.rtf\r\nthree.rtf\r\n");
    EXPECT_EQ(fileListText({}), "");

    const CommandLine compile = compileCommand("/opt/my kavrin/", "/p q/guide.hpj");
    EXPECT_EQ(compile.program, "/opt/my kavrin/hcp.exe");
    EXPECT_EQ(compile.arguments, std::vector<std::string>{"/p q/guide.hpj"});

    const std::pair<std::string, std::string> helpFiles[] = {
        {"C:\\Help\\guide.hpj", "C:\\Help\\guide.hlp"},
        {"C:\\Help\\guide", "C:\\Help\\guide.hlp"},
        {"C:\\v1.0\\guide", "C:\\v1.0\\guide.hlp"},
        {"C:\\Help\\a.b.hpj", "C:\\Help\\a.b.hlp"},
    };
    for (const auto& [project, help] : helpFiles)
        EXPECT_EQ(compiledHelpFile(project), help);
    const CommandLine viewer = viewerCommand("C:\\Help\\guide.hlp");
    EXPECT_EQ(viewer.program, "winhlp32.exe");
    EXPECT_EQ(viewer.arguments, std::vector<std::string>{"C:\\Help\\guide.hlp"});
}
