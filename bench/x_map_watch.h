#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <poll.h>
#include <xcb/xcb.h>

// A real X server for the start-up rows: the one of DISPLAY, or else a private Xvfb
// started for the run and ended with it.
namespace Bench {

class XServer
{
  public:
    // Empty when there is no display that takes clients and Xvfb cannot be started.
    static std::unique_ptr<XServer> openOrStart()
    {
        auto server = std::unique_ptr<XServer>(new XServer);
        server->m_display = qgetenv("DISPLAY");
        if (!server->m_display.isEmpty() && takesClients(server->m_display))
            return server;
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return nullptr;
        // The server picks a free display and writes its number once it takes clients.
        server->m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                    QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("1280x1024x24")});
        QByteArray number;
        const QDeadlineTimer deadline(20'000);
        while (!number.endsWith('\n') && !deadline.hasExpired() &&
               server->m_xvfb.state() != QProcess::NotRunning) {
            server->m_xvfb.waitForReadyRead(100);
            number += server->m_xvfb.readAllStandardOutput();
        }
        if (!number.endsWith('\n'))
            return nullptr;
        server->m_display = ':' + number.trimmed();
        server->m_started = true;
        return server;
    }

    ~XServer()
    {
        if (m_xvfb.state() == QProcess::NotRunning)
            return;
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
    }

    QByteArray display() const { return m_display; }
    bool startedHere() const { return m_started; }

  private:
    XServer() = default;

    static bool takesClients(const QByteArray &display)
    {
        xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
        const bool connected = !xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        return connected;
    }

    QProcess m_xvfb;
    QByteArray m_display;
    bool m_started = false;
};

// Sees from outside when a program's top-level window is mapped: every new top-level
// window is watched, so that a window manager reparenting it changes nothing, and a
// mapped window counts when its _NET_WM_PID is the program's.
class MapWatch
{
  public:
    explicit MapWatch(const QByteArray &display)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(display.constData(), &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem)
            return;
        m_root = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        static const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
        m_ready = m_pidAtom != XCB_NONE;
    }

    ~MapWatch() { xcb_disconnect(m_connection); }
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    bool ready() const { return m_ready; }

    // Drops what earlier programs left queued; call just before starting the next one.
    void reset()
    {
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The monotonic time in nanoseconds at which a window of the process was seen
    // mapped, or nothing if none was within the time given.
    std::optional<qint64> waitForMap(qint64 pid, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        pollfd watched{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (!deadline.hasExpired() && !xcb_connection_has_error(m_connection)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const qint64 seenNs = monotonicNs();
                const auto type = event->response_type & 0x7f;
                xcb_window_t mapped = XCB_NONE;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                    if (!created->override_redirect) {
                        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                        xcb_change_window_attributes(m_connection, created->window,
                                                     XCB_CW_EVENT_MASK, &mask);
                        xcb_flush(m_connection);
                        // It may have been mapped before this watch was in place.
                        if (isViewable(created->window))
                            mapped = created->window;
                    }
                } else if (type == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    if (!map->override_redirect)
                        mapped = map->window;
                }
                std::free(event);
                if (mapped != XCB_NONE && pidOf(mapped) == pid)
                    return seenNs;
            }
            poll(&watched, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
        }
        return std::nullopt;
    }

    static qint64 monotonicNs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

  private:
    bool isViewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    qint64 pidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (property && property->format == 32 && xcb_get_property_value_length(property) == 4)
            pid = *static_cast<const uint32_t *>(xcb_get_property_value(property));
        std::free(property);
        return pid;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    bool m_ready = false;
};

} // namespace Bench
