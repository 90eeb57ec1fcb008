/*
 * Checks the texts and command lines that are made from file paths. The name rules decide where a
 * folder ends: at a backslash or a slash under Windows, at a slash alone under Posix, where a
 * backslash or colon is part of the name. Tests that split a path therefore pass the rules
 * themselves, to give the same result on any platform.
 */
#include "project/project_text.h"

#include <gtest/gtest.h>

using namespace kavrin;

TEST(ProjectText, RootTextIsTheFolderWithoutItsDelimiter)
{
    // The cut is made at the last delimiter, so "/guide.rtf" leaves an empty root, the same as a
    // file name without a folder.
    const struct {
        NameRules rules;
        std::string file, root;
    } cases[] = {
        {NameRules::Windows, "C:\\Help\\Topics\\guide.rtf", "C:\\Help\\Topics"},
        {NameRules::Windows, "C:\\guide.rtf", "C:"}, // a drive's root folder: only the drive letter and its colon
        {NameRules::Windows, "/home/me/help/guide.rtf", "/home/me/help"},
        {NameRules::Windows, "guide.rtf", ""},
        {NameRules::Posix, "/home/me/help/guide.rtf", "/home/me/help"},
        {NameRules::Posix, "/home/me/v2: final/a\\b.rtf", "/home/me/v2: final"},
        {NameRules::Posix, "/guide.rtf", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rootText(c.file, c.rules), c.root) << c.file;
}

TEST(ProjectText, CaptionsFileListsAndCommandLines)
{
    EXPECT_EQ(projectCaption("C:\\Help\\guide.hpj", NameRules::Windows), "Kavrin HC31guide.hpj");
    EXPECT_EQ(projectCaption("/help/v2: final.hpj", NameRules::Posix), "Kavrin HC31v2: final.hpj");
    EXPECT_EQ(fileListText({"C:\\a\\one.rtf", "/b/two.rtf", "three.rtf"}, NameRules::Windows),
              "one.rtf\r\ntwo.rtf\r\nthree.rtf\r\n");
    EXPECT_EQ(fileListText({"/a/v2: one.rtf", "/b/c:\\two.rtf"}, NameRules::Posix), "v2: one.rtf\r\nc:\\two.rtf\r\n");
    EXPECT_EQ(fileListText({}), "");

    // The blank in "/p q/guide.hpj" needs no quoting, because program and arguments are kept
    // apart.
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
        EXPECT_EQ(compiledHelpFile(project, NameRules::Windows), help);
    // The extension starts at the last dot after the last delimiter. Under Posix that is
    // ".0\guide", which gives v1.hlp; under Windows the dot of C:\v1.0\guide is in the folder, so
    // .hlp is added.
    EXPECT_EQ(compiledHelpFile("/h/v1.0\\guide", NameRules::Posix), "/h/v1.hlp");
    EXPECT_EQ(compiledHelpFile("/h/v2: final.hpj", NameRules::Posix), "/h/v2: final.hlp");
    const CommandLine viewer = viewerCommand("C:\\Help\\guide.hlp");
    EXPECT_EQ(viewer.program, "winhlp32.exe");
    EXPECT_EQ(viewer.arguments, std::vector<std::string>{"C:\\Help\\guide.hlp"});
}
