#include "fileropt/root_folder.h"

#include "common/path_utils.h"

std::size_t PickedFolderCapacity(std::string_view picked) {
    return EndsWithOneByte(picked, '\\') ? PathText::Capacity : PathText::Capacity - 1;
}
