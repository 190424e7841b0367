// Times programs under Wine from the moment their process is created:
//
//   startup_driver idle PAIRS FLOOR.exe TOOL.exe [ARGUMENT]
//       until the main window is up and the process waits for input (the
//       load routine has filled the controls by then, in WM_CREATE); the
//       window is then closed with WM_CLOSE. Runs PAIRS alternating pairs
//       (tool and floor, the order swapped every pair) and prints one line:
//       median tool ms, median floor ms, median of the pairs' ratios, and the
//       median peak working sets of tool and floor in KB.
//   startup_driver exit PAIRS FLOOR.exe TOOL.exe [ARGUMENT]
//       the same until the process has ended (for the console program; the
//       floor is run with "/exit"). No working set.
//   startup_driver floors PAIRS BARE.exe TOOL.exe OWN.exe [ARGUMENT [OWNARGUMENT]]
//       the tool against its own floor and the bare floor, each to idle as
//       in "idle", in PAIRS rounds of three runs whose order turns every
//       round. Prints "times" (median ms of tool, own floor, bare floor, then
//       the median ratios tool / own and tool / bare), "peaks" (median peak
//       working sets in KB, same order) and one "dlls tool|own|bare" line
//       each: the DLLs loaded at idle, names only, lower case, sorted.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/window_finder.h"

namespace {

struct Sample {
    double ms = 0;
    double peakKb = 0;
    bool listModules = false;          // fill `modules` at idle
    std::vector<std::string> modules;  // DLL names, lower case, sorted
};

// The DLLs of another process, without its program file (the first module).
std::vector<std::string> LoadedModules(HANDLE process) {
    std::vector<HMODULE> modules(512);
    DWORD bytes = 0;
    std::vector<std::string> names;
    if (!EnumProcessModules(process, modules.data(),
                            static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &bytes)) {
        return names;
    }
    std::size_t count = std::min<std::size_t>(bytes / sizeof(HMODULE), modules.size());
    for (std::size_t i = 1; i < count; ++i) {
        char path[MAX_PATH] = {};
        if (!GetModuleFileNameExA(process, modules[i], path, sizeof path)) continue;
        std::string name = path;
        std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Run(const std::string& exe, const std::string& argument, bool toExit, Sample& sample) {
    std::string line = "\"" + exe + "\" " + argument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    double start = Now();
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    bool ok = true;
    if (toExit) {
        ok = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
        sample.ms = Now() - start;
    } else {
        HWND window = nullptr;
        while (!window && Now() - start < 30000) {
            WaitForInputIdle(process.hProcess, 30000);
            window = FindTopWindow({.processId = process.dwProcessId});
            if (!window) Sleep(1);
        }
        sample.ms = Now() - start;
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
            sample.peakKb = static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
        }
        if (sample.listModules) sample.modules = LoadedModules(process.hProcess);
        ok = window != nullptr;
        if (window) PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            ok = false;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The "floors" mode (see the top of the file).
int CompareWithFloors(int argc, char** argv) {
    int pairs = std::atoi(argv[2]);
    enum { kTool, kOwn, kBare, kPrograms };
    const char* names[kPrograms] = {"tool", "own", "bare"};
    std::string exe[kPrograms] = {argv[4], argv[5], argv[3]};
    std::string argument[kPrograms] = {argc > 6 ? argv[6] : "", argc > 7 ? argv[7] : "", ""};
    Sample warm;
    for (int p = 0; p < kPrograms; ++p) {
        if (!Run(exe[p], argument[p], false, warm)) {
            std::fprintf(stderr, "cannot run %s\n", exe[p].c_str());
            return 1;
        }
    }
    std::vector<double> ms[kPrograms], peak[kPrograms], ratioOwn, ratioBare;
    std::vector<std::string> modules[kPrograms];
    for (int i = 0; i < pairs; ++i) {
        // Every program runs first, second and third in turn, in both
        // directions, so that no one of them always follows another.
        constexpr int kOrders[6][kPrograms] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1},
                                               {2, 1, 0}, {0, 2, 1}, {1, 0, 2}};
        Sample round[kPrograms];
        for (int step = 0; step < kPrograms; ++step) {
            int p = kOrders[i % 6][step];
            round[p].listModules = true;
            if (!Run(exe[p], argument[p], false, round[p])) {
                std::fprintf(stderr, "round %d: %s failed\n", i, exe[p].c_str());
                return 1;
            }
        }
        for (int p = 0; p < kPrograms; ++p) {
            ms[p].push_back(round[p].ms);
            peak[p].push_back(round[p].peakKb);
            modules[p] = round[p].modules;
        }
        ratioOwn.push_back(round[kTool].ms / round[kOwn].ms);
        ratioBare.push_back(round[kTool].ms / round[kBare].ms);
    }
    std::printf("times %.1f %.1f %.1f %.3f %.3f\n", Median(ms[kTool]), Median(ms[kOwn]),
                Median(ms[kBare]), Median(ratioOwn), Median(ratioBare));
    std::printf("peaks %.0f %.0f %.0f\n", Median(peak[kTool]), Median(peak[kOwn]),
                Median(peak[kBare]));
    for (int p = 0; p < kPrograms; ++p) {
        std::printf("dlls %s", names[p]);
        for (const std::string& name : modules[p]) std::printf(" %s", name.c_str());
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 6 && std::string(argv[1]) == "floors") return CompareWithFloors(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s idle|exit PAIRS FLOOR.exe TOOL.exe [ARGUMENT]\n"
                     "       %s floors PAIRS BARE.exe TOOL.exe OWN.exe [ARGUMENT [OWNARGUMENT]]\n",
                     argv[0], argv[0]);
        return 2;
    }
    bool toExit = std::string(argv[1]) == "exit";
    int pairs = std::atoi(argv[2]);
    std::string floorExe = argv[3], toolExe = argv[4];
    std::string argument = argc > 5 ? argv[5] : "";
    std::string floorArgument = toExit ? "/exit" : "";

    // One unmeasured run of each first: the first start of a program pays
    // for reading it from disk.
    Sample warm;
    if (!Run(toolExe, argument, toExit, warm) || !Run(floorExe, floorArgument, toExit, warm)) {
        std::fprintf(stderr, "cannot run %s or %s\n", toolExe.c_str(), floorExe.c_str());
        return 1;
    }
    std::vector<double> tool, floor, ratio, toolPeak, floorPeak;
    for (int i = 0; i < pairs; ++i) {
        Sample t, f;
        bool ok =
            i % 2 ? Run(floorExe, floorArgument, toExit, f) && Run(toolExe, argument, toExit, t)
                  : Run(toolExe, argument, toExit, t) && Run(floorExe, floorArgument, toExit, f);
        if (!ok) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        tool.push_back(t.ms);
        floor.push_back(f.ms);
        ratio.push_back(t.ms / f.ms);
        toolPeak.push_back(t.peakKb);
        floorPeak.push_back(f.peakKb);
    }
    std::printf("%.1f %.1f %.2f %.0f %.0f\n", Median(tool), Median(floor), Median(ratio),
                Median(toolPeak), Median(floorPeak));
    return 0;
}
