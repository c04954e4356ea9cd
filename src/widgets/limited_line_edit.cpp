#include "widgets/limited_line_edit.h"

#include <QValidator>

namespace {

// Typing and pasting go through the validator; setText does not.
class TypingLimit : public QValidator
{
  public:
    TypingLimit(int limit, QLineEdit *box) : QValidator(box), m_limit(limit), m_box(box) {}

    State validate(QString &input, int &) const override
    {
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
