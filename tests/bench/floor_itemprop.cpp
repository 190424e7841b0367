// itemprop's own floor (tests/bench/tool_floor.h). The item icon is part of
// what the window needs at start: the floor asks the shell for it as
// itemprop does (LoadItemIcon, itemprop/item_icons.cpp) and shows it. The
// path is the floor's argument, the item path that the bench's itemprop run
// reads from its settings file.
#include <windows.h>
#include <shellapi.h>

#include "common/bounded_text.h"
#include "common/win32/process.h"
#include "itemprop/itemprop.h"
#include "itemprop/itemprop_ids.h"
#include "tests/bench/tool_floor.h"

namespace {

bool ShowItemIcon() {
    PathText path(GetCommandArgument().View());
    SHFILEINFOA info{};
    if (SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_ICON)) {
        SendMessageA(Control(itemprop_ids::IdItemIcon), STM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(info.hIcon));
    }
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunFloor(ItempropWindow(), ShowItemIcon); }
