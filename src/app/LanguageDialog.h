#pragma once

#include "app/RadioChoiceDialog.h"

namespace vexo {

// The language choice: 0 the system's language, 1 Japanese, 2 English.
class LanguageDialog : public RadioChoiceDialog {
public:
    static constexpr int kTextBase = 100000 + 205 * 100;

    explicit LanguageDialog(int language, QWidget *parent = nullptr)
        : RadioChoiceDialog(kTextBase, 3, language, parent)
    {
    }
    int language() const { return choice(); }
};

} // namespace vexo
