#pragma once
// The controls of the property window, in creation order.
#include <windows.h>

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk); the tool's own files name
// them plainly through the directive below.
namespace itemprop_ids {
enum ItempropControl : WORD {
    IdNameField = 1000,
    IdNameDefault = 1001,
    IdNameGroup = 1002,
    IdIconLocation = 1003,
    IdIconGroup = 1004,
    IdIconChoose = 1005,
    IdIconDefault = 1006,
    IdCommandLine = 1007,
    IdCommandLineGroup = 1008,
    IdWorkingFolderGroup = 1009,
    IdWorkingFolder = 1010,
    IdWorkingFolderChoose = 1011,
    IdItemIcon = 1012,
    IdCustomIcon = 1013,
    IdItemPath = 1014,
    IdWorkingFolderClear = 1015,
    IdOk = 1016,
};
}  // namespace itemprop_ids
using namespace itemprop_ids;
