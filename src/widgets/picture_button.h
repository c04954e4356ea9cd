#pragma once

#include <QAbstractButton>
#include <QPixmap>

// An image that acts as a button: no frame, no caption of its own, a tooltip.
// A button may instead carry a short text on a drawn face.
class PictureButton : public QAbstractButton
{
    Q_OBJECT

  public:
    PictureButton(const QString &iconPath, const QString &toolTip, QWidget *parent);
    // A face drawn with a text, for the centring and turning buttons.
    static PictureButton *withFace(const QString &faceText, QWidget *parent);

    int index = -1;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_iconPath; // until the picture is read
    QPixmap m_pixmap;
    QString m_faceText;
};
