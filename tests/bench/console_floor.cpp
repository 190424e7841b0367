// restart's floor: a console program built as restart is (options, manifest,
// version resource) that writes one line and ends. What restart costs beyond
// it is its own work and shell32, which it imports to start the launcher.
#include <windows.h>

int main() {
    constexpr char kLine[] = "floor\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kLine, sizeof kLine - 1, &written, nullptr);
    ExitProcess(0);
}
