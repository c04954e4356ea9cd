/*
 * Drives scanners through the dynamically loaded libsane behind the Scanner interface. Every
 * public call first takes the library's function table, then holds one process-wide lock for a
 * whole init–exit session, so a device listing and a scan never overlap. A scan opens the device,
 * sets colour mode and resolution, then reads one or three frames into a single RGB picture.
 * Errors come back as Japanese text in the returned Page, and cancellation comes back as a flag.
 */
#include "calibration/sane_scanner.h"

#include "calibration/sane_library.h"
#include "picture/picture_limits.h"

#include <sane/saneopts.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// libsane keeps global state and is not made for calls from two threads at once.
std::mutex saneLock;

// Statuses a person can act on get their own message. Any other status falls back to libsane's own
// text inside a generic message.
QString statusText(const SaneLibrary::Functions &sane, SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("スキャナに原稿がありません。");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("スキャナで紙が詰まりました。");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("スキャナのカバーが開いています。");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("スキャナはほかのプログラムが使っています。");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("スキャナを使う権限がありません。");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral(
            "スキャナとやり取りできませんでした。つながりと電源を確かめてください。");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("スキャンに必要なメモリがありません。");
    default:
        return QStringLiteral("スキャンできませんでした（%1）。")
            .arg(QString::fromLocal8Bit(sane.sane_strstatus(status)));
    }
}

// sane_init ... sane_exit around one request.
class Session
{
  public:
    // The init status is kept rather than thrown, and callers must check status() before making
    // any other SANE call.
    explicit Session(const SaneLibrary::Functions &sane) : m_sane(sane)
    {
        SANE_Int version = 0;
        m_status = m_sane.sane_init(&version, nullptr);
    }
    // sane_exit runs only after a successful init, so a failed session ends without a matching
    // exit call.
    ~Session()
    {
        if (m_status == SANE_STATUS_GOOD)
            m_sane.sane_exit();
    }
    SANE_Status status() const { return m_status; }

  private:
    const SaneLibrary::Functions &m_sane;
    SANE_Status m_status;
};

// Sets the option called `name`, if the device has one, to the value of its
// constraint nearest `dpi` (resolution) or to `wanted` (a mode).
void setResolution(const SaneLibrary::Functions &sane, SANE_Handle handle, int dpi)
{
    // Option 0 is SANE's option count, so the search starts at 1 and ends when the descriptor
    // comes back null. Only the first settable one-word option with the resolution name is used.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *o = sane.sane_get_option_descriptor(handle, i);
        if (!o)
            return;
        if (!o->name || std::strcmp(o->name, SANE_NAME_SCAN_RESOLUTION) != 0 ||
            !SANE_OPTION_IS_SETTABLE(o->cap) || o->size != sizeof(SANE_Word))
            continue;
        // A resolution that is neither fixed-point nor integer is left as the device has it.
        const bool fixed = o->type == SANE_TYPE_FIXED;
        if (!fixed && o->type != SANE_TYPE_INT)
            return;
        const auto toValue = [fixed](double v) {
            return fixed ? SANE_FIX(v) : SANE_Word(std::lround(v));
        };
        const auto fromValue = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
        SANE_Word value = toValue(dpi);
        // list[0] holds the number of entries that follow it.
        if (o->constraint_type == SANE_CONSTRAINT_WORD_LIST && o->constraint.word_list) {
            const SANE_Word *list = o->constraint.word_list;
            double best = 1e9;
            for (SANE_Word k = 1; k <= list[0]; ++k) {
                // The nearest at or above the wish, else the largest below it.
                const double v = fromValue(list[k]);
                // Values below the wish carry a penalty of a million, so any value at or above it
                // wins. With entries 150, 600 and 1200 and a wish of 300, 600 wins (cost 300
                // against 1000150). With only 75 and 150, 150 wins as the largest below.
                const double cost = v >= dpi ? v - dpi : 1e6 + dpi - v;
                if (cost < best)
                    best = cost, value = list[k];
            }
        } else if (o->constraint_type == SANE_CONSTRAINT_RANGE && o->constraint.range) {
            // The value is clamped, then rounded down to a step counted from min: with min 50,
            // quant 25 and 310, it becomes 50 + 260/25*25 = 300. The same integer arithmetic holds
            // for fixed-point words, since min and quant are in the same units.
            const SANE_Range *r = o->constraint.range;
            value = std::clamp(value, r->min, r->max);
            if (r->quant > 0)
                value = r->min + (value - r->min) / r->quant * r->quant;
        }
        // The status is ignored: a device that rejects the value scans at whatever resolution it
        // already had.
        sane.sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &value, nullptr);
        return;
    }
}

// Sets the first settable string-list option named scan mode to its colour entry, matched without
// regard to case. If that option has no colour entry, the mode is left unchanged.
void setColourMode(const SaneLibrary::Functions &sane, SANE_Handle handle)
{
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *o = sane.sane_get_option_descriptor(handle, i);
        if (!o)
            return;
        if (!o->name || std::strcmp(o->name, SANE_NAME_SCAN_MODE) != 0 ||
            o->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(o->cap) ||
            o->constraint_type != SANE_CONSTRAINT_STRING_LIST || !o->constraint.string_list)
            continue;
        for (const SANE_String_Const *s = o->constraint.string_list; *s; ++s) {
            if (QByteArray(*s).compare(SANE_VALUE_SCAN_MODE_COLOR, Qt::CaseInsensitive) == 0) {
                // SANE writes and reads a string option through a buffer of the option's full
                // size. The buffer is sized to at least that, zero-filled, and also large enough
                // to hold the chosen string.
                std::vector<char> value(std::max<size_t>(o->size, std::strlen(*s) + 1), 0);
                std::strcpy(value.data(), *s);
                sane.sane_control_option(handle, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                return;
            }
        }
        return;
    }
}

// One frame's samples as 8-bit values, `channels` a pixel.
bool toBytes(const SANE_Parameters &p, const std::vector<uint8_t> &data, int lines, int channels,
             std::vector<uint8_t> *out)
{
    // Output rows are packed to width*channels bytes, dropping any padding the device adds to
    // bytes_per_line.
    const int width = p.pixels_per_line;
    out->assign(size_t(width) * lines * channels, 0);
    for (int y = 0; y < lines; ++y) {
        const uint8_t *in = data.data() + size_t(y) * p.bytes_per_line;
        uint8_t *o = out->data() + size_t(y) * width * channels;
        for (int i = 0; i < width * channels; ++i) {
            // Depth 16 keeps only the high byte, and depth 1 is unpacked most significant bit
            // first.
            if (p.depth == 8) {
                o[i] = in[i];
            } else if (p.depth == 16) {
                uint16_t v;
                std::memcpy(&v, in + 2 * i, 2); // the machine's own byte order
                o[i] = uint8_t(v >> 8);
            } else if (p.depth == 1) {
                o[i] = (in[i / 8] >> (7 - i % 8)) & 1 ? 0 : 255; // 1 is black
            } else {
                return false;
            }
        }
    }
    return true;
}

class SaneScanner : public Scanner
{
  public:
    // Lists devices within its own session, so the list pointer from libsane is copied into
    // QStrings before the session's sane_exit runs.
    QList<Device> devices(QString *error) override
    {
        const SaneLibrary::Functions *sane = SaneLibrary::functions();
        if (!sane) {
            *error = unavailable();
            return {};
        }
        std::lock_guard lock(saneLock);
        Session session(*sane);
        if (session.status() != SANE_STATUS_GOOD) {
            *error = statusText(*sane, session.status());
            return {};
        }
        const SANE_Device **list = nullptr;
        // SANE_FALSE asks for network devices as well as local ones.
        const SANE_Status status = sane->sane_get_devices(&list, SANE_FALSE);
        if (status != SANE_STATUS_GOOD) {
            *error = statusText(*sane, status);
            return {};
        }
        QList<Device> found;
        // A null list or a null entry ends the walk. Vendor and model are joined with a space and
        // trimmed, so an empty vendor leaves no leading blank.
        for (int i = 0; list && list[i]; ++i) {
            const SANE_Device *d = list[i];
            const QString label = QStringLiteral("%1 %2").arg(QString::fromUtf8(d->vendor),
                                                              QString::fromUtf8(d->model));
            found.append({QString::fromUtf8(d->name), label.trimmed()});
        }
        return found;
    }

    // Open, set options, read, cancel, then close, all under the lock and within one session. The
    // handle is closed before the session's destructor calls sane_exit.
    Page scan(const QString &device, int dpi, const std::function<void(int)> &progress,
              const std::atomic<bool> &cancel) override
    {
        const SaneLibrary::Functions *sane = SaneLibrary::functions();
        if (!sane)
            return {{}, unavailable()};
        std::lock_guard lock(saneLock);
        Session session(*sane);
        if (session.status() != SANE_STATUS_GOOD)
            return {{}, statusText(*sane, session.status())};
        SANE_Handle handle = nullptr;
        const SANE_Status opened = sane->sane_open(device.toUtf8().constData(), &handle);
        if (opened != SANE_STATUS_GOOD)
            return {{}, statusText(*sane, opened)};
        setColourMode(*sane, handle);
        setResolution(*sane, handle, dpi);
        // readFrames calls sane_start itself, so both options are set before the device begins.
        Page page = readFrames(*sane, handle, progress, cancel);
        sane->sane_cancel(handle); // ends the scan, as SANE asks after the last frame too
        sane->sane_close(handle);
        return page;
    }

  private:
    static QString unavailable()
    {
        return QStringLiteral("スキャナを使うためのライブラリ（libsane）がありません。"
                              "sane-utils（ネットワークのスキャナには sane-airscan も）を"
                              "インストールしてください。");
    }

    // Reads frames until the device marks one as last. An RGB or gray frame fills the picture at
    // once. Separate red, green and blue frames each fill one channel of the picture that the
    // first frame created.
    static Page readFrames(const SaneLibrary::Functions &sane, SANE_Handle handle,
                           const std::function<void(int)> &progress,
                           const std::atomic<bool> &cancel)
    {
        QImage picture;
        std::vector<uint8_t> data, bytes;
        std::vector<uint8_t> buffer(64 * 1024);
        for (int frame = 0;; ++frame) {
            // At most three frames are accepted: the three single-colour frames of one page.
            if (frame >= 3)
                return {{}, QStringLiteral("スキャナが思わぬ数の画像を送ってきました。")};
            const SANE_Status started = sane.sane_start(handle);
            if (started == SANE_STATUS_CANCELLED)
                return {{}, {}, true};
            if (started != SANE_STATUS_GOOD)
                return {{}, statusText(sane, started)};
            SANE_Parameters p;
            const SANE_Status got = sane.sane_get_parameters(handle, &p);
            if (got != SANE_STATUS_GOOD)
                return {{}, statusText(sane, got)};
            const bool rgb = p.format == SANE_FRAME_RGB;
            const bool single = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN ||
                                p.format == SANE_FRAME_BLUE;
            if (!(rgb || single || p.format == SANE_FRAME_GRAY) ||
                !(p.depth == 1 || p.depth == 8 || p.depth == 16) || (rgb && p.depth == 1))
                return {{}, QStringLiteral("このスキャナが送る画像の形式には対応していません。")};
            const int channels = rgb ? 3 : 1;
            // Each row must hold at least ceil(pixels × channels × depth / 8) bytes. For example,
            // 2550 RGB pixels at 16 bits need 2550*3*16/8 = 15300 bytes. The sizes are checked
            // before any allocation that depends on them.
            if (p.pixels_per_line <= 0 || p.pixels_per_line > PictureService::MaxSide ||
                p.bytes_per_line < (qint64(p.pixels_per_line) * channels * p.depth + 7) / 8 ||
                p.lines > PictureService::MaxSide)
                return {{}, QStringLiteral("スキャナが送る画像の大きさが正しくありません。")};
            // A hand-held scanner does not know its length (lines -1): it is read up to
            // the largest picture allowed.
            const int maxLines =
                p.lines > 0 ? p.lines
                            : int(std::min<qint64>(PictureService::MaxSide,
                                                   PictureService::MaxPixels / p.pixels_per_line));
            // The byte budget for one frame; reading past it is treated as a wrong size rather
            // than grown into.
            const size_t expected = size_t(p.bytes_per_line) * size_t(maxLines);
            // Progress splits 0..100 across the frames. For example, frame 1 of 3 at half its
            // bytes reports (100 + 50) / 3 = 50.
            const int frames = single ? 3 : 1;
            data.clear();
            for (;;) {
                // The cancel flag is checked only between reads, so a cancel waits for the read
                // under way to return.
                if (cancel)
                    return {{}, {}, true};
                SANE_Int length = 0;
                const SANE_Status status =
                    sane.sane_read(handle, buffer.data(), SANE_Int(buffer.size()), &length);
                if (status == SANE_STATUS_EOF)
                    break;
                if (status == SANE_STATUS_CANCELLED)
                    return {{}, {}, true};
                if (status != SANE_STATUS_GOOD)
                    return {{}, statusText(sane, status)};
                // The check runs before the insert, so data never grows past expected.
                if (data.size() + size_t(length) > expected)
                    return {{}, QStringLiteral("スキャナが送る画像の大きさが正しくありません。")};
                data.insert(data.end(), buffer.begin(), buffer.begin() + length);
                if (progress)
                    progress(p.lines > 0
                                 ? int((frame * 100 + 100 * data.size() / expected) / frames)
                                 : -1);
            }
            // A trailing partial row is dropped by the integer division.
            const int lines = int(data.size() / size_t(p.bytes_per_line));
            if (lines == 0)
                return {{}, QStringLiteral("スキャナから画像が届きませんでした。")};
            if (!toBytes(p, data, lines, channels, &bytes))
                return {{}, QStringLiteral("このスキャナが送る画像の形式には対応していません。")};
            const int width = p.pixels_per_line;
            // The first frame fixes width and height. Later frames must share the width, and any
            // lines beyond the first frame's height are cut off.
            if (picture.isNull()) {
                picture = QImage(width, lines, QImage::Format_RGB32);
                if (picture.isNull())
                    return {{}, QStringLiteral("スキャンに必要なメモリがありません。")};
                // Black fill leaves a channel at zero until its own frame arrives.
                picture.fill(Qt::black);
            } else if (picture.width() != width) {
                return {{}, QStringLiteral("スキャナが送る画像の大きさが正しくありません。")};
            }
            // Red goes to bits 16–23 and green to bits 8–15. Blue, and the unused case of RGB or
            // gray, use shift 0.
            const int shift = p.format == SANE_FRAME_RED     ? 16
                              : p.format == SANE_FRAME_GREEN ? 8
                                                             : 0;
            for (int y = 0; y < std::min(lines, picture.height()); ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                const uint8_t *in = bytes.data() + size_t(y) * width * channels;
                for (int x = 0; x < width; ++x) {
                    // A single-colour frame replaces only its own eight bits, keeping what earlier
                    // frames wrote to the other channels.
                    if (rgb)
                        line[x] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                    else if (single)
                        line[x] = (line[x] & ~(0xffu << shift)) | (QRgb(in[x]) << shift);
                    else
                        line[x] = qRgb(in[x], in[x], in[x]);
                }
            }
            // A device that never sets last_frame runs into the three-frame limit.
            if (p.last_frame)
                break;
        }
        if (progress)
            progress(100);
        return {picture, {}};
    }
};

} // namespace

// Nothing here loads libsane: each call on the scanner asks for the library, so making one costs
// nothing.
std::unique_ptr<Scanner> makeSaneScanner()
{
    return std::make_unique<SaneScanner>();
}
