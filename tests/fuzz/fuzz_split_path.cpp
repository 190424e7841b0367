// Any bytes as a path: the parts of a split path put together give the path
// again, a parent folder is a prefix of its folder, and nothing overruns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/path_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path(reinterpret_cast<const char*>(data), size);
    path = path.c_str();
    PathParts parts = SplitPath(path);
    if (parts.split && path.size() <= PathText::Capacity) {
        std::string joined = std::string(parts.drive.View()) + std::string(parts.folder.View()) +
                             std::string(parts.name.View()) + std::string(parts.extension.View());
        if (joined != path) std::abort();
        if (parts.folder.View().front() != '\\' || parts.folder.Last() != '\\') std::abort();
    }
    if (!parts.split && !(parts.drive.Empty() && parts.folder.Empty() && parts.name.Empty() &&
                          parts.extension.Empty())) {
        std::abort();
    }
    PathText parent = ParentFolder(path);
    if (!std::string_view(path).starts_with(parent.View())) std::abort();
    // Module paths fit 259 characters; a longer text may be cut anywhere.
    PathText program = ProgramFolderOf(path);
    if (path.size() <= PathText::Capacity && !program.Empty() && program.Last() != '\\') {
        std::abort();
    }
    return 0;
}
