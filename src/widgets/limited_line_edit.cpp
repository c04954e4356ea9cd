#include "widgets/limited_line_edit.h"

#include "base/half_width.h"

#include <QValidator>

namespace {

// Typing, pasting and the input method's commits go through the validator; a text
// the program sets is folded too but never refused.
class TypingLimit : public QValidator
{
  public:
    TypingLimit(int limit, QLineEdit *box) : QValidator(box), m_limit(limit), m_box(box) {}

    State validate(QString &input, int &) const override
    {
        // Folded before any number is read from the box: "１２．５" is 12.5.
        input = HalfWidth::fold(input);
        // Shortening a longer text written by the program stays possible.
        if (input.size() <= m_limit || input.size() < m_box->text().size())
            return Acceptable;
        return Invalid;
    }

  private:
    int m_limit;
    QLineEdit *m_box;
};

} // namespace

LimitedLineEdit::LimitedLineEdit(int typingLimit, QWidget *parent)
    : QLineEdit(parent), m_limit(typingLimit)
{
    setValidator(new TypingLimit(typingLimit, this));
}

void LimitedLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit focusGained();
}

void LimitedLineEdit::showValue(const QString &text)
{
    // setText leaves the cursor at the end, and a narrow box then scrolls to the tail:
    // "56.44444" would read as ".44444".
    setText(text);
    home(false);
}

void LimitedLineEdit::correctTyping(const QString &text)
{
    const int typedAt = cursorPosition();
    setText(text);
    setCursorPosition(qMin(typedAt, int(this->text().size())));
}
