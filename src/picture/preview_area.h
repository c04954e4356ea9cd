#pragma once

#include <QImage>
#include <QWidget>

// The preview area: the current picture at true size or scaled down, and the red
// progress line of the quarter turn. Files dropped here are offered to the window.
class PreviewArea : public QWidget
{
    Q_OBJECT

  public:
    explicit PreviewArea(QWidget *parent);

    // The picture element, positioned in the area's pixels.
    QWidget *imageSource() const { return m_imageSource; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *m_imageSource;
};
