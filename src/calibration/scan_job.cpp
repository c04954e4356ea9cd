/*
 * Runs one Scanner request at a time on a fresh QThread, with the request's result delivered as a
 * signal on the job's own thread. The worker stores a report closure; the finished handler clears
 * the thread and then calls the report.
 */
#include "calibration/scan_job.h"

ScanJob::ScanJob(std::unique_ptr<Scanner> scanner, QObject *parent)
    : QObject(parent), m_scanner(std::move(scanner))
{
}

ScanJob::~ScanJob()
{
    m_cancel = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

// Returns false while a request is running. The cancel flag and the pending report are reset for
// each new request.
template <typename Work> bool ScanJob::run(Work work)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_report = nullptr;
    m_thread = QThread::create(work);
    // m_thread is cleared before report() runs, so a slot receiving the signal sees isBusy() false
    // and can start the next request.
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (const std::function<void()> report = std::exchange(m_report, nullptr))
            report();
    });
    m_thread->start();
    return true;
}

bool ScanJob::listDevices()
{
    return run([this] {
        QString error;
        const QList<Scanner::Device> devices = m_scanner->devices(&error);
        m_report = [this, devices, error] { emit devicesListed(devices, error); };
    });
}

bool ScanJob::scan(const QString &device, int dpi)
{
    return run([this, device, dpi] {
        // Progress is queued onto the job's thread, since the scanner calls it from the worker
        // thread.
        const auto progress = [this](int percent) {
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressed(percent); }, Qt::QueuedConnection);
        };
        const Scanner::Page page = m_scanner->scan(device, dpi, progress, m_cancel);
        m_report = [this, page] {
            if (page.cancelled)
                emit cancelled();
            else if (!page.error.isEmpty())
                emit failed(page.error);
            else
                emit scanned(page.picture);
        };
    });
}
