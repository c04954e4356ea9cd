// pelmo-send TEXT: hands a request ("123_1") to the running program, as a sibling
// program does after writing the shared picture file, and returns once the program
// has handled it. The activation token this sender was started with goes along, so
// that on Wayland the program's window may come to the front.
#include "base/data_folder.h"
#include "base/text_codec.h"
#include "suite/handover_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <cstdio>

namespace {

// Loading a large picture may take a while; a program that never answers does not
// hold the sender for ever.
constexpr int ConnectTimeout = 3000;
constexpr int AnswerTimeout = 120000;

int fail(int code, const QString &text)
{
    std::fprintf(stderr, "pelmo-send: %s\n", qPrintable(text));
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return fail(64, QStringLiteral("使い方: pelmo-send 123_1"));

    // The socket's place is named after the program's folder, which this tool shares.
    const QString socketPath = DataFolder::socketPath(QCoreApplication::applicationDirPath());

    const QByteArray text = TextCodec::encode(arguments[1]);
    if (text.size() > qsizetype(Handover::MaxPayload))
        return fail(64, QStringLiteral("要求が長すぎます。"));
    QByteArray payload = Handover::makePayload(text, qgetenv("XDG_ACTIVATION_TOKEN"));
    // The window coming to the front matters less than the picture arriving.
    if (payload.size() > qsizetype(Handover::MaxPayload))
        payload = text;

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(ConnectTimeout))
        return fail(2, QStringLiteral("pelmo は起動していません。(%1)")
                           .arg(QDir::toNativeSeparators(socketPath)));
    socket.write(Handover::frame(payload));
    if (!socket.waitForBytesWritten(ConnectTimeout))
        return fail(3, QStringLiteral("要求を送れませんでした。"));

    QByteArray reply;
    while (reply.size() < 4) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(AnswerTimeout))
            break;
        reply += socket.read(4 - reply.size());
    }
    if (reply.size() < 4 || Handover::readLength(reply) != 0)
        return fail(3, QStringLiteral("pelmo から応答がありませんでした。"));
    return 0;
}
