#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// A flatbed scanner, behind the one seam the program scans through. The calls block (a
// network scanner can take seconds to answer): ScanJob runs them off the window's thread.
class Scanner
{
  public:
    struct Device
    {
        QString name;  // what scan() takes
        QString label; // for people: maker and model
    };

    struct Page
    {
        QImage picture;
        QString error; // in Japanese; empty when scanned or cancelled
        bool cancelled = false;
    };

    virtual ~Scanner() = default;

    // Every scanner found; error (in Japanese) when the scanner system cannot be asked.
    virtual QList<Device> devices(QString *error) = 0;
    // One page at `dpi` in colour. progress gets 0..100 (-1 when the scanner cannot tell
    // how much is left); setting `cancel` stops the scan.
    virtual Page scan(const QString &device, int dpi, const std::function<void(int)> &progress,
                      const std::atomic<bool> &cancel) = 0;
};
