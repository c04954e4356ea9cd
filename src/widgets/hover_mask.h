#pragma once

#include <QWidget>

// A light-yellow rectangle drawn in mask mode: the screen shows the bitwise AND of
// the mask colour and what lies beneath, so the button under it shows through tinted.
class HoverMask : public QWidget
{
    Q_OBJECT

  public:
    explicit HoverMask(QWidget *parent);

    static QColor colour() { return QColor(255, 255, 128); }

  protected:
    void paintEvent(QPaintEvent *event) override;
};
