// The real restart.exe as a child process, its standard output read through a
// pipe, and the stand-in launcher's record of how it was started.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "restart/restart_core.h"
#include "tests/support/win_support.h"

namespace {

struct RestartRun {
    std::string output;  // every byte written to standard output
    DWORD exitCode = STILL_ACTIVE;
};

// Starts exePath with the given command line, standard output on a pipe.
RestartRun RunRestart(const std::string& exePath, const std::string& commandLine) {
    RestartRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    BOOL started = CreateProcessA(exePath.c_str(), line.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);  // EOF once the child's copy is closed
    if (started) {
        char chunk[512];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got) run.output.append(chunk, got);
        if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &run.exitCode);
        } else {
            TerminateProcess(process.hProcess, 99);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

// The record the stand-in leaves beside itself, once it is there.
std::string WaitForRecord(const std::string& recordPath, DWORD timeoutMs = 20000) {
    DWORD start = GetTickCount();
    while (!FileExists(recordPath)) {
        if (GetTickCount() - start > timeoutMs) return "";
        Sleep(50);
    }
    return ReadFileBytes(recordPath);
}

// One "Name=value" line of the record.
std::string RecordField(const std::string& record, const std::string& name) {
    std::string lines = "\r\n" + record;
    std::size_t at = lines.find("\r\n" + name + "=");
    if (at == std::string::npos) return "(absent)";
    at += name.size() + 3;
    return lines.substr(at, lines.find("\r\n", at) - at);
}

struct ArgumentCase {
    const char* afterPath;  // what follows the restarter's quoted path
    const char* passed;     // the parameters the new instance receives
};

const ArgumentCase kArgumentCases[] = {
    {" -a b", "-a b"},
    {"", ""},                    // no argument: nothing, not the own path
    {" x \"y z\"", "x \"y z\""},  // a quoted last argument keeps its quotes
    {" \"quoted\"", "\"quoted\""},
};

class RestartEndToEnd : public ::testing::Test {
protected:
    void ExpectRuns(const std::string& restartPath, const std::string& programFolder) {
        std::string target = programFolder + "Sidebin.exe";
        std::string record = programFolder + "Sidebin.record.txt";
        ASSERT_TRUE(CopyFileA(StandInLauncherPath().c_str(), target.c_str(), FALSE)) << StandInLauncherPath();
        for (const auto& c : kArgumentCases) {
            DeleteFileA(record.c_str());
            RestartRun run = RunRestart(restartPath, "\"" + restartPath + "\"" + c.afterPath);
            EXPECT_EQ(run.exitCode, 0u) << c.afterPath;
            // Two lines, byte for byte: the status line, then the target.
            EXPECT_EQ(run.output, std::string(StatusLine()) + target + "\r\n") << c.afterPath;
            EXPECT_EQ(run.output.size(), 13 + target.size() + 2) << c.afterPath;
            std::string started = WaitForRecord(record);
            ASSERT_FALSE(started.empty()) << c.afterPath;
            EXPECT_EQ(RecordField(started, "Parameters"), c.passed) << started;
            EXPECT_EQ(RecordField(started, "UseShowWindow"), "1") << started;
            EXPECT_EQ(RecordField(started, "ShowWindow"), "0") << started;  // SW_HIDE
        }
        // Without a quote, the program name is not passed on.
        DeleteFileA(record.c_str());
        RestartRun run = RunRestart(restartPath, "restart.exe -x");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(RecordField(WaitForRecord(record), "Parameters"), "-x");
    }
};

TEST_F(RestartEndToEnd, StartsTheSidebinBesideTheSettingsFile) {
    TempFolder temp("restart");
    InstallLayout layout(temp.Path());
    ASSERT_EQ(layout.programFolder.substr(0, 3), "C:\\");
    ExpectRuns(layout.InstallTool("restart.exe"), layout.programFolder);
}

TEST_F(RestartEndToEnd, InToolsAtTheDriveRootStartsTheRootSidebin) {
    // C:\tools\ of the test's own Wine prefix.
    MakeFolders("C:\\tools");
    std::string restart = "C:\\tools\\restart.exe";
    ASSERT_TRUE(CopyFileA((DistToolsFolder() + "restart.exe").c_str(), restart.c_str(), FALSE));
    ExpectRuns(restart, "C:\\");
    DeleteFileA(restart.c_str());
    DeleteFileA("C:\\Sidebin.exe");
    DeleteFileA("C:\\Sidebin.record.txt");
    RemoveDirectoryA("C:\\tools");
}

TEST_F(RestartEndToEnd, EndsWithCodeZeroWhenNoSidebinExists) {
    TempFolder temp("restart-none");
    InstallLayout layout(temp.Path());
    std::string restart = layout.InstallTool("restart.exe");
    RestartRun run = RunRestart(restart, "\"" + restart + "\" -a");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, std::string(StatusLine()) + layout.programFolder + "Sidebin.exe\r\n");
}

}  // namespace
