// Any bytes as a command line: the argument always lies inside the line and
// runs to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/path_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.c_str();  // a command line ends at its first NUL
    CommandArgument argument = GetCommandArgument(line.c_str());
    const char* begin = line.c_str();
    const char* end = begin + line.size();
    if (argument.text < begin || argument.text > end) std::abort();
    if (!line.empty() && line.back() == '"') {
        if (argument.text != begin || argument.length != 0) std::abort();
    } else if (argument.text + argument.length != end) {
        std::abort();
    }
    return 0;
}
