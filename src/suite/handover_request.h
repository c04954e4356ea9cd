#pragma once

#include <QByteArray>
#include <QString>
#include <QtCore/qnamespace.h>
#include <optional>

// The hand-over from sibling programs: a sibling writes its picture to the shared
// file and sends a key code and shift state ("123_1"); the program answers as if
// that key had been pressed in its window.
namespace Handover {

inline const QString SharedFile = QStringLiteral("pelmo.sys");
// Belongs to the suite as a whole; only its existence is tested.
inline const QString SuiteMarker = QStringLiteral("qapp5m.sys");
// What the relay label holds at rest; a request with this text is ignored.
inline const QString Idle = QStringLiteral("SEND");
constexpr quint32 MaxPayload = 64 * 1024;

// Shift state bits as the key handler takes them.
constexpr int ShiftBit = 1;
constexpr int ControlBit = 2;
constexpr int AltBit = 4;

struct KeyPress
{
    int keyCode = 0;
    int shift = 0;
};

// "123_1" -> 123, 1: each side read as a number and rounded. Nothing for the idle
// text, a text without "_", or a number beyond the 16-bit range.
std::optional<KeyPress> parseRequest(const QString &text);

// The caption of the hand-over key table's row for a key, if any.
std::optional<QString> captionForKey(int keyCode, int shift);

// The payload's text: UTF-8 or Shift_JIS, up to a terminating NUL.
QString payloadText(const QByteArray &payload);

// After the text's terminating NUL a newer sender may add fields, "name=value" each
// ended by a NUL. Senders before them never send anything after the NUL, and readers
// before them stop at it, so old and new senders and readers mix freely.
//
// XDG_ACTIVATION_TOKEN: the activation token the sender was started with, which a
// Wayland compositor asks of a window that comes to the front.
inline const QByteArray ActivationTokenField = QByteArrayLiteral("XDG_ACTIVATION_TOKEN");
constexpr qsizetype MaxActivationToken = 512;

struct Payload
{
    QString text;
    // Empty when the sender gave none or one that is no token.
    QByteArray activationToken;
};

Payload readPayload(const QByteArray &payload);
// The payload for text, with the activation token when it is one.
QByteArray makePayload(const QByteArray &text, const QByteArray &activationToken);
// A token is opaque to us; it comes from another program, so only a short run of
// visible ASCII characters is taken.
bool isActivationToken(const QByteArray &token);

// Framing on the socket: a 32-bit little-endian byte count, then the payload. The
// answer is a count of 0.
QByteArray frame(const QByteArray &payload);
QByteArray answer();
quint32 readLength(const QByteArray &header);

// Key code and shift state of a key pressed in the window (F12 is 123).
KeyPress keyPressOf(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace Handover
