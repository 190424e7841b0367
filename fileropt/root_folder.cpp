#include "fileropt/root_folder.h"

#include "common/path_utils.h"

void EndWithBackslash(PathText& folder) {
    if (!EndsWithOneByte(folder, '\\')) folder.Append('\\');
}
