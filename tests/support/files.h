#pragma once
// Files and temporary folders of the tests, in both builds: under Windows
// through the ANSI calls, so a path is the code page 932 bytes the tools
// use; natively through the C++ library. A folder path ends with the
// platform's separator, so a name is appended as it is.

#include <string>

std::string ReadFileBytes(const std::string& path);                      // empty when missing
bool WriteFileBytes(const std::string& path, const std::string& bytes);  // false: not written
bool FileExists(const std::string& path);
void MakeFolders(const std::string& path);  // every missing level
void RemoveTree(const std::string& path);

// A fresh folder under the temporary folder, removed again at the end; its
// name holds the tag and the process, so test programs run side by side.
class TempFolder {
public:
    explicit TempFolder(const char* tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }  // ends with the separator
private:
    std::string path_;
};
