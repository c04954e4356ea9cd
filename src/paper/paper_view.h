#pragma once

#include "paper/stamp_mark.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <optional>

class QMimeData;

// The placed picture on the paper preview. Its rectangle is kept in the preview's
// inner millimetres, in single precision; the widget follows at whole pixels.
class PlacedPicture : public QWidget
{
    Q_OBJECT

  public:
    explicit PlacedPicture(QWidget *canvas);

    float leftMm() const { return m_left; }
    float topMm() const { return m_top; }
    float widthMm() const { return m_width; }
    float heightMm() const { return m_height; }
    void setLeftMm(float mm);
    void setTopMm(float mm);
    void setSizeMm(float width, float height);

    // QImage is implicitly shared: holding the window's picture costs no copy.
    void setPicture(QImage picture);
    const QImage &picture() const { return m_picture; }

    // The data of a drag of the placed picture. It names this process, so that a
    // drag from another running copy is not taken for this one's.
    static QMimeData *dragData();
    static bool isOwnDrag(const QMimeData *data);

  signals:
    void pressed(QPointF posTwips, Qt::MouseButton button);
    // The pointer moved far enough with a button held since the press.
    void dragStartRequested();
    // A drag of the placed picture is over the picture: position in twips from its
    // top-left corner.
    void draggedOver(QPointF posTwips);
    void dropped();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    void place();

    std::optional<QPointF> m_pressAt;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    QImage m_picture;
};

// The paper drawn to scale: white, a thin border, the stamp mark and the placed
// picture. Its outer rectangle is kept in the window's millimetres.
class PaperView : public QWidget
{
    Q_OBJECT

  public:
    explicit PaperView(QWidget *parent);

    void setRectMm(const QRectF &outer);
    QRectF rectMm() const { return m_rect; }
    // Inner millimetres of a position in the inner drawing area's pixels.
    static QPointF pixelsToInnerMm(QPointF pixels);

    QWidget *canvas() const { return m_canvas; }
    PlacedPicture *image1() const { return m_image1; }
    StampMark *shapeKitte() const { return m_stamp; }
    void setStampRectMm(const QRectF &inner);
    QRectF stampRectMm() const { return m_stampRect; }

  signals:
    // A drag of the placed picture over the paper beside the picture: position in the
    // preview's inner millimetres.
    void draggedOver(QPointF innerMm);
    void dropped();
    // The placed picture was dropped on the stamp mark, where nothing takes it.
    void droppedOnStamp();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    friend class PaperCanvas;
    bool isOverStamp(QPoint canvasPos) const;

    QRectF m_rect;
    QRectF m_stampRect;
    QWidget *m_canvas;
    PlacedPicture *m_image1;
    StampMark *m_stamp;
};
