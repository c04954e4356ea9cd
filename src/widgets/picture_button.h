#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QPainter;

// An image that acts as a button: no frame, no caption of its own, a tooltip that
// is also its accessible name. A button may instead carry a short text on a drawn
// face. Tab reaches it, Space or Enter presses it.
class PictureButton : public QAbstractButton
{
    Q_OBJECT

  public:
    PictureButton(const QString &iconPath, const QString &toolTip, QWidget *parent);
    // A face drawn with a text, for the centring and turning buttons.
    static PictureButton *withFace(const QString &faceText, QWidget *parent);

    int index = -1;

    QString faceText() const { return m_faceText; }
    // The face's font for a face of that height: a pixel size whose lines fit it.
    static QFont faceFont(QFont base, int faceHeight);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    QString m_iconPath; // until the picture is read
    void paintFocus(QPainter &painter);

    QPixmap m_pixmap;
    QString m_faceText;
};
