#pragma once

#include <QStringList>
#include <QWidget>

#include "picture/preview_image.h"

// The preview area (`Picture1`): a square with a sunken border whose inner pixels
// hold the picture element `ImageSource` and the red progress line `ShapeBar` of the
// quarter turn. Files dropped on it, or on its picture, are offered to the window.
class PreviewArea : public QWidget
{
    Q_OBJECT

  public:
    explicit PreviewArea(QWidget *parent);

    static constexpr int Border = 2;
    // Inner size in pixels (SW, SH).
    int innerWidth() const { return qMax(0, width() - 2 * Border); }
    int innerHeight() const { return qMax(0, height() - 2 * Border); }

    PreviewImage *imageSource() const { return m_imageSource; }

    QWidget *shapeBar() const { return m_shapeBar; }
    // Top of the progress line in inner pixels, single precision.
    void setBarTopPx(float top);

    // Local files of a drop, in the order given; empty when it carries no file list.
    static QStringList droppedFiles(const class QMimeData *data);

  signals:
    void filesDropped(const QStringList &files);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    PreviewImage *m_imageSource;
    QWidget *m_shapeBar;
    float m_barTop = 0;
};
