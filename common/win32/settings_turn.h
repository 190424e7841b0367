#pragma once
// The name of the mutex through which the tools take turns at one settings
// file (SettingsFile::Turn), for the tests that hold it as another tool
// would.

#include <array>

// "Local\SidebinSettingsTurn-" and 16 hexadecimal digits.
using SettingsTurnName = std::array<wchar_t, 48>;

// The name for the file whose path is given (code page 932); false when the
// path cannot be made a full path.
bool NameSettingsTurn(const char* file, SettingsTurnName& name);
