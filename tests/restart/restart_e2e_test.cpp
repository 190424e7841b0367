// The real restart.exe as a child process, each of its writes to standard
// output read as one message of a pipe, and the stand-in launcher's record of
// how it was started.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "restart/restart_core.h"
#include "tests/support/caller_trace.h"
#include "tests/support/win_support.h"

namespace {

struct RestartRun {
    std::vector<std::string> writes;  // one entry per WriteFile to standard output
    std::string output;               // all of them in order
    DWORD exitCode = STILL_ACTIVE;
    DWORD processId = 0;
    std::vector<DWORD> children;  // processes it started, seen once it had ended
};

// The processes whose parent is processId. A process keeps its parent's id
// after the parent ended, so whatever restart started is found afterwards.
std::vector<DWORD> ChildrenOf(DWORD processId) {
    std::vector<DWORD> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == processId && entry.th32ProcessID != processId) {
            children.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return children;
}

// Starts exePath with the given command line, standard output on a pipe in
// message mode, so that each WriteFile arrives as one read. Wide, so that a
// restarter in a folder code page 932 cannot name can be started too.
RestartRun RunRestart(const std::wstring& exePath, const std::wstring& commandLine) {
    static int serial = 0;
    RestartRun run;
    std::string pipeName = "\\\\.\\pipe\\sidebin-restart-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(++serial);
    HANDLE readEnd = CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_INBOUND,
                                      PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0,
                                      64 * 1024, 0, nullptr);
    if (readEnd == INVALID_HANDLE_VALUE) return run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE writeEnd =
        CreateFileA(pipeName.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    if (writeEnd == INVALID_HANDLE_VALUE) {
        CloseHandle(readEnd);
        return run;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    BOOL started = CreateProcessW(exePath.c_str(), line.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);  // broken pipe once the child's copy is closed
    if (started) {
        run.processId = process.dwProcessId;
        std::vector<char> message(64 * 1024);
        DWORD got = 0;
        while (
            ReadFile(readEnd, message.data(), static_cast<DWORD>(message.size()), &got, nullptr)) {
            run.writes.emplace_back(message.data(), got);
            run.output.append(message.data(), got);
        }
        if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &run.exitCode);
        } else {
            TerminateProcess(process.hProcess, 99);
        }
        run.children = ChildrenOf(process.dwProcessId);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

RestartRun RunRestart(const std::string& exePath, const std::string& commandLine) {
    return RunRestart(Wide(exePath), Wide(commandLine));
}

// Ends what a run started that it should not have (a file-manager window on
// a folder), so that a failing case leaves nothing behind.
void EndChildren(const RestartRun& run) {
    for (DWORD id : run.children) {
        HANDLE child = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!child) continue;
        TerminateProcess(child, 99);
        WaitForSingleObject(child, 5000);
        CloseHandle(child);
    }
}

// The record the stand-in leaves beside itself, once it is there whole. The
// stand-in writes it aside and moves it into place, so it appears complete;
// a read that still fails (the mover's handle a moment after the rename, see
// ReadFileBytes) is tried again rather than taken for an empty record.
std::string WaitForRecord(const std::string& recordPath, DWORD timeoutMs = 20000) {
    std::string record;
    WaitUntil(
        [&] {
            record = FileExists(recordPath) ? ReadFileBytes(recordPath) : "";
            return record.ends_with("\r\n");
        },
        timeoutMs);
    return record;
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
    {"", ""},                     // no argument: nothing, not the own path
    {" x \"y z\"", "x \"y z\""},  // a quoted last argument keeps its quotes
    {" \"quoted\"", "\"quoted\""},
};

class RestartEndToEnd : public ::testing::Test {
protected:
    void ExpectRuns(const std::string& restartPath, const std::string& programFolder,
                    std::source_location caller = std::source_location::current()) {
        CallerTrace trace(caller);
        std::string target = programFolder + "Sidebin.exe";
        std::string record = programFolder + "Sidebin.record.txt";
        ASSERT_TRUE(CopyFileA(StandInLauncherPath().c_str(), target.c_str(), FALSE))
            << StandInLauncherPath();
        for (const auto& c : kArgumentCases) {
            DeleteFileA(record.c_str());
            RestartRun run = RunRestart(restartPath, "\"" + restartPath + "\"" + c.afterPath);
            EXPECT_EQ(run.exitCode, 0u) << c.afterPath;
            // Two lines, byte for byte, one write each: the status line, then
            // the target.
            EXPECT_EQ(run.writes,
                      (std::vector<std::string>{std::string(StatusLine()), target + "\r\n"}))
                << c.afterPath;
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

// What stands at the target path, and what restart must make of it.
struct FailureCase {
    const char* what;
    void (*lay)(const std::string& target);
    DWORD exitCode;
    const char* reason;  // the second line: the reason, then the target path
};

const FailureCase kFailureCases[] = {
    {"nothing", [](const std::string&) {}, 2, "ファイルがありません: "},
    // ShellExecuteA would open a file-manager window on it, shown in spite of
    // SW_HIDE.
    {"a folder", [](const std::string& target) { MakeFolders(target); }, 3,
     "ファイルではありません: "},
};

TEST_F(RestartEndToEnd, StartsNothingWithoutAProgramFileAndSaysWhy) {
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.what);
        TempFolder temp("restart-fail");
        InstallLayout layout(temp.Path());
        std::string restart = layout.InstallTool("restart.exe");
        std::string target = layout.programFolder + "Sidebin.exe";
        c.lay(target);
        RestartRun run = RunRestart(restart, "\"" + restart + "\" -a");
        EndChildren(run);
        EXPECT_TRUE(run.children.empty()) << run.children.size() << " processes started";
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.writes, (std::vector<std::string>{std::string(StatusLine()),
                                                        c.reason + target + "\r\n"}));
    }
}

TEST_F(RestartEndToEnd, ReportsTheErrorWhenThePlatformRefusesTheStart) {
    // A file of that name that is no program: the start itself fails.
    TempFolder temp("restart-refused");
    InstallLayout layout(temp.Path());
    std::string restart = layout.InstallTool("restart.exe");
    std::string target = layout.programFolder + "Sidebin.exe";
    WriteFileBytes(target, "not a program\r\n");
    RestartRun run = RunRestart(restart, "\"" + restart + "\" -a");
    EndChildren(run);
    EXPECT_TRUE(run.children.empty()) << run.children.size() << " processes started";
    EXPECT_EQ(run.exitCode, 4u);
    ASSERT_EQ(run.writes.size(), 2u) << run.output;
    EXPECT_EQ(run.writes[0], StatusLine());
    // The platform's number, whichever it is, between the fixed words.
    const std::string head = "起動できませんでした (エラー ";
    const std::string tail = "): " + target + "\r\n";
    const std::string& line = run.writes[1];
    ASSERT_TRUE(line.starts_with(head) && line.ends_with(tail)) << line;
    std::string number = line.substr(head.size(), line.size() - head.size() - tail.size());
    ASSERT_FALSE(number.empty()) << line;
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_LE(std::stoi(number), 32) << line;
}

TEST_F(RestartEndToEnd, StartsNothingWhenTheTargetPathIsTooLong) {
    // The restarter's path fits (256 characters), but its parent folder and
    // "Sidebin.exe" make 260: no target, rather than a cut one.
    const std::string parent = "C:\\" + std::string(245, 'p') + "\\";  // 249
    const std::string folder = parent + "t\\";
    const std::string restart = folder + "r.exe";
    ASSERT_EQ(restart.size(), 256u);
    MakeFolders(folder);
    ASSERT_TRUE(CopyFileA((DistToolsFolder() + "restart.exe").c_str(), restart.c_str(), FALSE));
    RestartRun run = RunRestart(restart, "\"" + restart + "\" -a");
    EndChildren(run);
    EXPECT_TRUE(run.children.empty()) << run.children.size() << " processes started";
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.writes, (std::vector<std::string>{std::string(StatusLine()),
                                                    "Sidebin.exe の場所を決められません\r\n"}));
    DeleteFileA(restart.c_str());
    RemoveDirectoryA(folder.c_str());
    RemoveDirectoryA(parent.c_str());
}

// Installed below a folder code page 932 cannot name (made with the wide
// API), the restarter's ANSI module path names no folder: it says so rather
// than that Sidebin.exe is missing, starts nothing, and ends with its own code,
// although the stand-in lies where the folder really is.
TEST_F(RestartEndToEnd, ARestarterThatCannotNameItsOwnFolderSaysSoAndStartsNothing) {
    TempFolder temp("restart-own");
    for (const wchar_t* name : {L"\uD55C\uAE00", L"Jos\u00E9"}) {
        std::wstring program = Wide(temp.Path()) + name + L"\\";
        std::wstring tools = program + L"tools\\";
        ASSERT_TRUE(CreateDirectoryW(program.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(tools.c_str(), nullptr));
        std::wstring restart = tools + L"restart.exe";
        std::wstring launcher = program + L"Sidebin.exe";
        ASSERT_TRUE(
            CopyFileW(Wide(DistToolsFolder() + "restart.exe").c_str(), restart.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(Wide(StandInLauncherPath()).c_str(), launcher.c_str(), FALSE));
        RestartRun run = RunRestart(restart, L"\"" + restart + L"\" -a");
        EndChildren(run);
        EXPECT_TRUE(run.children.empty()) << run.children.size() << " processes started";
        EXPECT_EQ(run.exitCode, 5u);
        ASSERT_EQ(run.writes.size(), 2u) << run.output;
        EXPECT_EQ(run.writes[0], StatusLine());
        EXPECT_TRUE(run.writes[1].starts_with(
            "自分のフォルダを特定できないため、Sidebin.exe の場所を決められません: "))
            << run.writes[1];
        EXPECT_TRUE(run.writes[1].ends_with(")\r\n")) << run.writes[1];
        EXPECT_EQ(GetFileAttributesW((program + L"Sidebin.record.txt").c_str()),
                  INVALID_FILE_ATTRIBUTES)
            << "the stand-in was started";
        DeleteFileW(restart.c_str());
        DeleteFileW(launcher.c_str());
        RemoveDirectoryW(tools.c_str());
        RemoveDirectoryW(program.c_str());
    }
}

}  // namespace
