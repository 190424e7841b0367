#include "fileropt/root_folder.h"

#include "common/platform_text.h"

void EndWithBackslash(PathText& folder) {
    std::string_view text = folder;
    bool endsWithBackslash = false;
    for (std::size_t i = 0; i < text.size();) {
        bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        endsWithBackslash = !pair && text[i] == '\\';
        i += pair ? 2 : 1;
    }
    if (!endsWithBackslash) folder.Append('\\');
}
