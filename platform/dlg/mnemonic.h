#pragma once
// Mnemonics: an '&' in a control's or menu item's text underlines the letter
// after it, and that letter (with Alt, or alone where the focus allows) chooses
// the control. "&&" stands for one '&'.

#include <string>
#include <string_view>

namespace quendrel::dlg {

struct MnemonicText {
    std::string display; // the text as shown, prefixes removed
    int underline = -1;  // byte offset in `display` of the underlined character, -1: none
    char key = 0;        // the mnemonic letter, upper-case; 0: none
};

// With `prefix` false the text is shown as it stands (SS_NOPREFIX, DT_NOPREFIX).
MnemonicText parse_mnemonic(std::string_view text, bool prefix = true);

} // namespace quendrel::dlg
