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
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/window_finder.h"

namespace {

struct Sample {
    double ms = 0;
    double peakKb = 0;
};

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s idle|exit PAIRS FLOOR.exe TOOL.exe [ARGUMENT]\n", argv[0]);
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
        bool ok = i % 2 ? Run(floorExe, floorArgument, toExit, f) && Run(toolExe, argument, toExit, t)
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
