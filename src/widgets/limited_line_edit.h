#pragma once

#include <QLineEdit>

// A text box that limits what the user types, not what the program writes:
// positions written by the program may be longer than a user may type.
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
