// The Win32 ways of adding a program: the file dialog, and a drop handle with
// shortcuts resolved through the shell link object.
#include "fileropt/open_with_win32.h"

#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/shell/on_first_use.h"
#include "common/win32/owners.h"
#include "common/shell/pickers.h"

namespace {

// A shortcut's target replaces its path only when the link loads and names a
// file-system target; anything else leaves the ".lnk" path, which is then
// not taken. COM lives for this one resolution. The link is tried even when
// ComScope could not initialise: a thread already in the other apartment
// mode still has COM, and without COM at all CoCreateInstance fails by itself.
bool ResolveShortcut(PathText& path) {
    ComScope com;
    UniqueComPtr<IShellLinkA> link;
    if (FAILED(on_first_use::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IShellLinkA, link.PutVoid()))) {
        return false;
    }
    UniqueComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) return false;
    WCHAR widePath[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
    if (FAILED(file->Load(widePath, STGM_READ))) return false;
    PathText target;
    // S_FALSE and an empty text: a link to something that is not a file (a
    // control panel item, say).
    if (link->GetPath(target.Buffer(), PathText::BufferSize(), nullptr, SLGP_UNCPRIORITY) != S_OK) {
        return false;
    }
    target.Sync();
    if (target.Empty()) return false;
    path = target;
    return true;
}

}  // namespace

ListEdit AddFromDialog(OpenWithList& list, HWND owner) {
    constexpr FileDialogRequest kRequest{
        .filter = "実行ファイル(*.exe)\0*.exe\0",
        .title = "実行ファイルを選択",
        .defaultExtension = "exe",
    };
    PathText chosen;
    bool ok = ChooseFile(owner, kRequest, chosen);
    return list.AddChosen(ok, chosen);
}

ListEdit AddDropped(OpenWithList& list, HDROP drop) {
    // Read with room beyond a path buffer, so that a path too long to store
    // is seen whole and told, not cut into some other path.
    BoundedText<1024> dropped;
    ListEdit done = ListEdit::Done;
    // Only the first file counts; the rest of the drop is ignored.
    if (on_first_use::DragQueryFileA(drop, 0, dropped.Buffer(), decltype(dropped)::BufferSize()) !=
        0) {
        dropped.Sync();
        done = list.AddDroppedPath(dropped, ResolveShortcut);
    }
    on_first_use::DragFinish(drop);
    return done;
}
