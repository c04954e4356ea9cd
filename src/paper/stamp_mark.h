#pragma once

#include <QLabel>
#include <QPixmap>

// The stamp mark on the paper preview: the stamp picture stretched over the mark's
// rectangle, drawn from its doubled picture on screens scaled above 100 % so that it
// stays sharp there.
class StampMark : public QLabel
{
    Q_OBJECT

  public:
    explicit StampMark(QWidget *parent);

    // The picture drawn at this device pixel ratio.
    const QPixmap &pictureFor(qreal devicePixelRatio);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QPixmap m_single;
    QPixmap m_double; // read when first needed
};
