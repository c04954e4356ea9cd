#include "base/half_width.h"

namespace HalfWidth {

QString fold(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QChar(u' ');
        // Typing "-" with the input method in kana mode gives the long-vowel mark.
        else if (u == 0x30FC || u == 0x2212)
            c = QChar(u'-');
    }
    return text;
}

} // namespace HalfWidth
