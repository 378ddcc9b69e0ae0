/*
 * Steps an index through a history list, where 0 is the newest text and -1 the box's own; the list
 * is fetched afresh on each step.
 */
#include "pane/CHistEdit.h"

#include <Qt>

namespace vexo {

std::optional<QString> CHistEdit::older()
{
    const QStringList &texts = m_store.texts(m_list);
    if (m_position + 1 >= texts.size())
        return std::nullopt;
    ++m_position;
    return texts.at(m_position);
}

std::optional<QString> CHistEdit::newer()
{
    const QStringList &texts = m_store.texts(m_list);
    // The list may have shrunk since the last step: position 5 with 2 texts becomes 2, then 1, the
    // oldest.
    m_position = std::min<int>(m_position, int(texts.size()));
    if (m_position <= 0) {
        m_position = -1;
        // An empty string, unlike nullopt, makes the box empty itself.
        return QString();
    }
    --m_position;
    return texts.at(m_position);
}

void CHistEdit::commit(const QString &text)
{
    m_store.add(m_list, text);
    // The next older() starts again from entry 0.
    m_position = -1;
}

CHistEdit::Key CHistEdit::diamondKey(int qtKey, bool ctrlHeld, std::uint32_t filerOpt)
{
    if (!ctrlHeld || !(filerOpt & kDiamondKeys))
        return Key::None;
    switch (qtKey) {
    case Qt::Key_A:
        return Key::WordLeft;
    case Qt::Key_F:
        return Key::WordRight;
    case Qt::Key_E:
        return Key::Older;
    case Qt::Key_X:
        return Key::Newer;
    case Qt::Key_S:
        return Key::CharacterLeft;
    case Qt::Key_D:
        return Key::CharacterRight;
    default:
        return Key::None;
    }
}

} // namespace vexo
