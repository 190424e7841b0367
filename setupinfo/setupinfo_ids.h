#pragma once
// The controls of the setup and version window, in creation order, and its
// icon resource.
#include <windows.h>

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk); the tool's own files name
// them plainly through the directive below.
namespace setupinfo_ids {
enum SetupinfoControl : WORD {
    IdRootFolder = 1000,
    IdChoose = 1001,
    IdOk = 1002,
    IdFolderGroup = 1003,
    IdDone = 1004,
    IdProgramIcon = 1005,
    IdCopyright = 1006,
    IdVersion = 1007,
    IdStandbyHint = 1008,
    IdCallUpHint = 1009,
    IdWebAddress = 1010,
};
}  // namespace setupinfo_ids
using namespace setupinfo_ids;

// Icon group of the program, also the first icon of the file. Kept as a
// plain number: the resource script includes this header.
#define SETUPINFO_ICON 101
