#pragma once

#include "calibration/scanner.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// Runs a scanner's blocking calls on a thread of their own and reports back on the
// caller's thread, so that the window stays live while a scanner warms up or a network
// scanner is looked for. One request at a time.
class ScanJob : public QObject
{
    Q_OBJECT

  public:
    explicit ScanJob(std::unique_ptr<Scanner> scanner, QObject *parent = nullptr);
    // Cancels a scan under way and waits for the scanner to stop.
    ~ScanJob() override;

    bool isBusy() const { return m_thread != nullptr; }
    // False when a request is still under way.
    bool listDevices();
    bool scan(const QString &device, int dpi = 300);
    void cancel() { m_cancel = true; }

  signals:
    void devicesListed(const QList<Scanner::Device> &devices, const QString &error);
    void progressed(int percent); // -1: under way, the scanner cannot tell how far
    void scanned(const QImage &picture);
    void failed(const QString &error);
    void cancelled();

  private:
    template <typename Work> bool run(Work work);

    std::unique_ptr<Scanner> m_scanner;
    QThread *m_thread = nullptr;
    // Set by the request's thread as it ends; called once it has ended, so that a
    // receiver may start the next request at once.
    std::function<void()> m_report;
    std::atomic<bool> m_cancel = false;
};
