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

  signals:
    void focusGained();

  protected:
    void focusInEvent(QFocusEvent *event) override;

  private:
    int m_limit;
};
