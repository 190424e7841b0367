#pragma once
// A tree view of another process (the folder browser's), for the tests that
// drive the real programs under Wine.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/support/win_support.h"

// A tree view of another process: its items' texts are read through memory
// of that process, since TVM_GETITEMA carries pointers.
class RemoteTree {
public:
    RemoteTree(HWND tree, DWORD processId) : tree_(tree), memory_(processId) {}

    std::string Text(HTREEITEM item) {
        TVITEMA request{};
        request.mask = TVIF_TEXT;
        request.hItem = item;
        request.pszText = memory_.At(1024);
        request.cchTextMax = 1024;
        memory_.Write(0, &request, sizeof request);
        SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(memory_.At(0)));
        return memory_.Text(1024, 1024);
    }
    HTREEITEM Next(HTREEITEM item, UINT relation) {
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    std::vector<HTREEITEM> Children(HTREEITEM item) {
        SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        std::vector<HTREEITEM> children;
        for (HTREEITEM child = Next(item, TVGN_CHILD); child; child = Next(child, TVGN_NEXT)) {
            children.push_back(child);
        }
        return children;
    }
    // The first item, breadth first down to `depth` levels, whose text holds `part`.
    HTREEITEM Find(const std::string& part, int depth, std::string& seen) {
        std::vector<HTREEITEM> level;
        for (HTREEITEM root = Next(nullptr, TVGN_ROOT); root; root = Next(root, TVGN_NEXT)) {
            level.push_back(root);
        }
        for (int d = 0; d <= depth && !level.empty(); ++d) {
            std::vector<HTREEITEM> below;
            for (HTREEITEM item : level) {
                std::string text = Text(item);
                seen += "[" + text + "]";
                if (text.find(part) != std::string::npos) return item;
                if (d < depth) {
                    for (HTREEITEM child : Children(item)) below.push_back(child);
                }
            }
            level = below;
        }
        return nullptr;
    }
    void Select(HTREEITEM item) {
        SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }

private:
    HWND tree_;
    RemoteMemory memory_;
};
