#pragma once
// Whether the platform's profile functions read a form of Unicode file as
// Unicode (Windows tests only). Wine 8 reads all three marked forms so;
// Windows documents Unicode profile files without naming a form, and is
// reported to read only UTF-16LE so (docs/windows.md): the tests that meet
// the other forms ask, and check what the tools do either way.

#include <windows.h>

#include <string>
#include <string_view>

#include "tests/support/files.h"
#include "tests/support/win_support.h"

// `form` makes the file's bytes from its text (Utf16File, Utf16BeFile,
// Utf8File of utf16_file.h).
inline bool PlatformReadsAsUnicode(std::string (*form)(std::u16string_view text)) {
    TempFolder folder("form");
    const std::string file = folder.Path() + "form.ini";
    WriteFileBytes(file, form(u"; form\r\n[S]\r\nk=\uD55C\r\n"));
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"S", L"k", L"", value, 16, Wide(file).c_str());
    return std::wstring_view(value) == L"\uD55C";
}
