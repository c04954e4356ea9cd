#pragma once

#include <QLineEdit>

// A number box that limits what the user types, not what the program writes:
// positions written by the program may be longer than a user may type. Full-width
// digits and signs from an input method become half-width as they arrive.
class LimitedLineEdit : public QLineEdit
{
    Q_OBJECT

  public:
    LimitedLineEdit(int typingLimit, QWidget *parent);

    int index = -1;
    int typingLimit() const { return m_limit; }

    // A value the program writes: shown from its first character, as desktop edit boxes
    // show a text set on them, however narrow the box. Raises textChanged as setText does.
    void showValue(const QString &text);
    // A correction of what the user is typing: the cursor stays where the user typed.
    void correctTyping(const QString &text);

  signals:
    void focusGained();

  protected:
    void focusInEvent(QFocusEvent *event) override;

  private:
    int m_limit;
};
