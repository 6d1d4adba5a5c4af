/*
 * Separates a label into the text to show and the letter that chooses it, in one pass over the
 * bytes.
 */
#include "platform/dlg/mnemonic.h"

#include <cctype>

namespace quendrel::dlg {

MnemonicText parse_mnemonic(std::string_view text, bool prefix) {
    MnemonicText out;
    if (!prefix) {
        out.display = std::string(text);
        return out;
    }
    out.display.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && out.underline < 0) {
                // The first prefix wins, as on the original platform.
                out.underline = static_cast<int>(out.display.size());
                out.key = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            }
        } else if (text[i] == '&') {
            continue; // a trailing '&' shows nothing
        }
        // Later prefixes are removed but mark nothing: "&Save && E&xit" shows "Save & Exit" with
        // underline 0 and key 'S'.
        out.display.push_back(text[i]);
    }
    return out;
}

} // namespace quendrel::dlg
