#pragma once
// The platform's real folder browser (SHBrowseForFolderA) in a program under
// test, driven from the test process: a folder is chosen by the tree's
// type-ahead search, as a user typing its name would.

#include <windows.h>

#include <source_location>
#include <string>

// A folder of the desktop, the root of the browser's tree, under a name that
// the type-ahead search finds first among the desktop's items (each test
// names its own). Made on construction, in the build's own Wine prefix and
// before the browser lists the desktop; removed on destruction.
class DesktopFolder {
public:
    explicit DesktopFolder(const char* name);
    ~DesktopFolder();
    DesktopFolder(const DesktopFolder&) = delete;
    DesktopFolder& operator=(const DesktopFolder&) = delete;
    const std::string& Path() const { return path_; }  // no trailing backslash
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::string path_;
};

// Chooses `folder` in the open browser `browser` by typing its name into the
// tree, presses OK and waits for the browser to close; false (with the
// failure told at the caller's line) when any step did not happen.
bool ChooseInFolderBrowser(HWND browser, const DesktopFolder& folder,
                           std::source_location caller = std::source_location::current());
