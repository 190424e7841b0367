#include "additem/item_kinds.h"

const ItemKindRow& ItemKindAt(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kItemKinds))) return kItemKinds[0];
    return kItemKinds[index];
}

std::optional<HandOffText> HandOffFor(int index, std::string_view pathText) {
    const ItemKindRow& kind = ItemKindAt(index);
    switch (kind.source) {
    case HandOffSource::PathEditText:
        if (pathText.empty()) return std::nullopt;
        return HandOffText(pathText);
    case HandOffSource::Token:
        return HandOffText(kind.token);
    case HandOffSource::None:
        break;
    }
    return std::nullopt;
}

bool PickedPathUsable(std::string_view path) {
    return !path.empty() && path.size() <= HandOffText::Capacity;
}
