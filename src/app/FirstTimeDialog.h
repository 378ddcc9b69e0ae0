#pragma once

#include "app/RadioChoiceDialog.h"

#include <cstdint>

namespace vexo {

// The first-time choice of look: simple, with the translucent window, or
// with the translucent window and icons. Works on the two option words.
class FirstTimeDialog : public RadioChoiceDialog {
    Q_OBJECT
public:
    static constexpr int kTextBase = 100000 + 168 * 100;
    static constexpr std::uint16_t kTranslucentBit = 0x20; // TransOpt
    static constexpr std::uint32_t kIconsBit = 0x200000;   // FilerOpt

    FirstTimeDialog(std::uint16_t transOpt, std::uint32_t filerOpt, QWidget *parent = nullptr);

    // The words with the chosen bits set or cleared.
    std::uint16_t transOpt() const;
    std::uint32_t filerOpt() const;

private:
    std::uint16_t m_transOpt;
    std::uint32_t m_filerOpt;
};

} // namespace vexo
