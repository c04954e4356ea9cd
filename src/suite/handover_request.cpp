/*
 * Turns hand-over requests between text, bytes and key presses. A request's text names a key code
 * and shift state, which captionForKey looks up in the sibling programs' key table. On the socket,
 * frame puts a 4-byte little-endian count before each payload, and readLength reads that count
 * back. makePayload and readPayload carry an optional activation token after the text's NUL.
 */
#include "suite/handover_request.h"

#include "base/number_rules.h"
#include "base/text_codec.h"
#include "suite/sibling_programs.h"

#include <QtEndian>
#include <algorithm>

namespace Handover {

std::optional<KeyPress> parseRequest(const QString &text)
{
    if (text == Idle)
        return std::nullopt;
    // Only the first "_" splits the text; "123_1" gives "123" and "1".
    const qsizetype separator = text.indexOf(u'_');
    if (separator < 0)
        return std::nullopt;
    const std::optional<int> keyCode = NumberRules::textToWhole(text.left(separator));
    const std::optional<int> shift = NumberRules::textToWhole(text.mid(separator + 1));
    if (!keyCode || !shift)
        return std::nullopt;
    return KeyPress{*keyCode, *shift};
}

std::optional<QString> captionForKey(int keyCode, int shift)
{
    if (const SiblingPrograms::Program *program = SiblingPrograms::forHandoverKey(keyCode, shift))
        return QString::fromUtf16(program->handoverCaption);
    return std::nullopt;
}

QString payloadText(const QByteArray &payload)
{
    const qsizetype nul = payload.indexOf('\0');
    return TextCodec::decode(nul < 0 ? payload : payload.left(nul));
}

Payload readPayload(const QByteArray &payload)
{
    Payload read{payloadText(payload), {}};
    const qsizetype nul = payload.indexOf('\0');
    if (nul < 0)
        return read;
    const QByteArray name = ActivationTokenField + '=';
    // The split also yields an empty piece after the final NUL, which never matches the name. A
    // later valid token replaces an earlier one.
    for (const QByteArray &field : payload.mid(nul + 1).split('\0')) {
        if (field.startsWith(name) && isActivationToken(field.mid(name.size())))
            read.activationToken = field.mid(name.size());
    }
    return read;
}

QByteArray makePayload(const QByteArray &text, const QByteArray &activationToken)
{
    if (!isActivationToken(activationToken))
        return text;
    // "123_1" with token "abc" becomes "123_1\0XDG_ACTIVATION_TOKEN=abc\0". A rejected token sends
    // the bare text, the same bytes an old sender would send.
    return text + '\0' + ActivationTokenField + '=' + activationToken + '\0';
}

bool isActivationToken(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > MaxActivationToken)
        return false;
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above '~').
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c <= '~'; });
}

QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes(4, '\0');
    // A 5-byte payload gets the header 05 00 00 00.
    qToLittleEndian<quint32>(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

QByteArray answer()
{
    return QByteArray(4, '\0');
}

quint32 readLength(const QByteArray &header)
{
    Q_ASSERT(header.size() >= 4);
    return qFromLittleEndian<quint32>(header.constData());
}

KeyPress keyPressOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Any other key keeps code 0. Shift with Control gives shift 3.
    KeyPress press;
    // The platform's own key codes: F1 is 112, letters and digits are their ASCII codes.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        press.keyCode = 112 + (qtKey - Qt::Key_F1);
    else if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) ||
             (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        press.keyCode = qtKey;
    if (modifiers & Qt::ShiftModifier)
        press.shift |= ShiftBit;
    if (modifiers & Qt::ControlModifier)
        press.shift |= ControlBit;
    if (modifiers & Qt::AltModifier)
        press.shift |= AltBit;
    return press;
}

} // namespace Handover
