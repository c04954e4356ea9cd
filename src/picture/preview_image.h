#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The picture element of the preview area (`ImageSource`). Its rectangle is kept in
// the area's inner pixels in single precision, fractions included; the widget
// follows at whole pixels. With stretching off it takes the picture's natural size;
// with stretching on the picture fills the rectangle.
class PreviewImage : public QWidget
{
    Q_OBJECT

  public:
    PreviewImage(QPoint innerOrigin, QWidget *area);

    // QImage is implicitly shared: holding the window's picture costs no copy.
    void setPicture(QImage picture);
    // The same picture at a finer resolution (the full read of a photo shown from its
    // reduced read): what is on screen stays, so no large picture is scaled for a look
    // that would not change.
    void setFinerPicture(QImage picture);
    const QImage &picture() const { return m_picture; }

    void setStretch(bool on);
    bool stretch() const { return m_stretch; }

    float leftPx() const { return m_left; }
    float topPx() const { return m_top; }
    float widthPx() const { return m_width; }
    float heightPx() const { return m_height; }
    void setRectPx(float left, float top, float width, float height);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void takeNaturalSize();
    void place();

    QPoint m_origin;
    QImage m_picture;
    bool m_stretch = false;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    // Scaling a large picture at every paint is slow: keep the scaled copy.
    QPixmap m_scaled;
    qint64 m_scaledKey = 0;
};
