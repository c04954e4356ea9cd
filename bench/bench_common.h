#pragma once

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

// What every benchmark shares: the number of runs, medians, the big test picture and
// the row format that bench/run.sh gathers into its table.
namespace Bench {

// PELMO_BENCH_RUNS, never fewer than 5.
inline int runs()
{
    return std::max(5, qEnvironmentVariableIntValue("PELMO_BENCH_RUNS"));
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <typename F> double timeMs(F &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Medians
{
    double ours = 0;
    double reference = 0;
};

// Runs ours and the reference in turns, so that a slow moment of the machine hits
// both alike, after one untimed warm-up of each. prepare() runs untimed before every
// timed step.
template <typename Prepare, typename Ours, typename Reference>
Medians compare(Prepare &&prepare, Ours &&ours, Reference &&reference)
{
    prepare();
    ours();
    prepare();
    reference();
    std::vector<double> a, b;
    for (int i = 0; i < runs(); ++i) {
        prepare();
        a.push_back(timeMs(ours));
        prepare();
        b.push_back(timeMs(reference));
    }
    return {median(a), median(b)};
}

template <typename Ours, typename Reference> Medians compare(Ours &&ours, Reference &&reference)
{
    return compare([] {}, ours, reference);
}

// One row of the table: ratio = ours / reference, to be at most limit.
inline void printRow(const char *name, double ours, double reference, const char *unit,
                     double limit)
{
    std::printf("ROW\t%s\t%.2f\t%.2f\t%s\t%.2f\n", name, ours, reference, unit, limit);
    std::fflush(stdout);
}

inline void printRow(const QByteArray &name, double ours, double reference, const char *unit,
                     double limit)
{
    printRow(name.constData(), ours, reference, unit, limit);
}

// A folder for the run's files: PELMO_BENCH_WORK (set by run.sh) or a temporary one.
inline QString workFolder()
{
    QString folder = qEnvironmentVariable("PELMO_BENCH_WORK");
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/pelmo-bench");
    QDir().mkpath(folder);
    return folder;
}

// The 6000 x 4000 JPEG of the picture rows, made once per run: smooth shading with
// grain, so that it compresses like a photograph rather than a flat test card.
inline QString bigJpeg()
{
    const QString path = workFolder() + QStringLiteral("/big-6000x4000.jpg");
    if (QFile::exists(path))
        return path;
    QImage picture(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator grain(6000);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(grain.bounded(24));
            line[x] = qRgb((x * 255 / 6000 + noise) & 0xff, (y * 255 / 4000 + noise) & 0xff,
                           ((x + y) * 255 / 10000 + noise) & 0xff);
        }
    }
    picture.save(path + QStringLiteral(".part"), "JPEG", 90);
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

// The same photo as a camera writes it: an EXIF block carrying a 240 x 160 JPEG
// thumbnail of the picture before the picture itself.
inline QString cameraJpeg()
{
    const QString path = workFolder() + QStringLiteral("/camera-6000x4000.jpg");
    if (QFile::exists(path))
        return path;
    QFile source(bigJpeg());
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray photo = source.readAll();
    QImageReader reader(bigJpeg());
    reader.setScaledSize(QSize(240, 160));
    QByteArray thumbnail;
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    if (!reader.read().save(&buffer, "JPEG", 85))
        return QString();

    // Little-endian TIFF: a first directory with no entries, a second that points to
    // the thumbnail right after it (at 8 + 6 + 30 = 44).
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\0\0\x0e\0\0\0", 6);
    auto put = [&tiff](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff += char((value >> (8 * i)) & 0xff);
    };
    put(2, 2);
    put(0x0201, 2), put(4, 2), put(1, 4), put(44, 4);
    put(0x0202, 2), put(4, 2), put(1, 4), put(quint32(thumbnail.size()), 4);
    put(0, 4);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff + thumbnail;
    const quint16 length = quint16(exif.size() + 2);
    const QByteArray app1 =
        QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + exif;
    QFile out(path + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly) || out.write(photo.left(2) + app1 + photo.mid(2)) < 0)
        return QString();
    out.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

} // namespace Bench
