#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that ask a program to end (SIGTERM at logout or shutdown, SIGINT from
// the terminal, SIGHUP when the terminal closes), delivered as a Qt signal on the
// thread that made this object, so the program ends the way it always does. Only one
// object at a time; the default handling returns when it is destroyed.
class StopSignals : public QObject
{
    Q_OBJECT

  public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

  signals:
    void stopRequested(int signalNumber);

  private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
