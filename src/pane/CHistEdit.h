#pragma once

#include "pane/HistoryStore.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vexo {

// Binds an edit box to one of the history lists: Up shows the next older
// entry, Down the next newer one (past the newest the box empties); the
// text kept when the dialog closes with OK goes to the front of the list.
// Also maps the diamond cursor keys (FilerOpt 0x20000000) of input boxes.
// Logic only; HistoryEditBox is the widget. UI thread.
class CHistEdit {
public:
    static constexpr std::uint32_t kDiamondKeys = 0x20000000;

    CHistEdit(HistoryStore &store, HistoryList list) : m_store(store), m_list(list) {}

    // The text to show for Up (older) or Down (newer); nullopt when the box
    // stays as it is (no older entry).
    std::optional<QString> older();
    std::optional<QString> newer();
    // Typing makes the typed text the starting point again.
    void textEdited() { m_position = -1; }
    // On OK: a non-empty text goes into the list.
    void commit(const QString &text);

    enum class Key { None, WordLeft, WordRight, Older, Newer, CharacterLeft, CharacterRight };
    // What a Ctrl+letter means with the diamond cursor keys switched on:
    // A/F move by word (sent as Left/Right with Ctrl held), E/X step through
    // the history, S/D move one character.
    static Key diamondKey(int qtKey, bool ctrlHeld, std::uint32_t filerOpt);

private:
    HistoryStore &m_store;
    HistoryList m_list;
    int m_position = -1; // -1: the typed text
};

} // namespace vexo
