#pragma once

#include "widgets/system_desktop.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

// A benchmark's window must never wait for an answer: any message ends the run.
class BenchDesktop : public SystemDesktop
{
  public:
    explicit BenchDesktop(const char *benchmark) : m_benchmark(benchmark) {}

    QMessageBox::StandardButton ask(QWidget *, QMessageBox::Icon, const QString &text,
                                    const QString &, QMessageBox::StandardButtons) override
    {
        std::fprintf(stderr, "%s: %s\n", m_benchmark, qPrintable(text));
        std::exit(1);
    }

  private:
    const char *m_benchmark;
};
