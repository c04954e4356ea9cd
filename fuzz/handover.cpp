// Hand-over requests come from any program of the same user: a 32-bit little-endian
// byte count, then the payload text ("123_1"). Each input goes through the real server
// on a real local socket, delivered in pieces of a size the input chooses, and its
// payload through the parser. A complete request must reach the handler exactly as
// sent, and nothing else may.
#include "suite/handover_request.h"
#include "suite/handover_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *folder = nullptr;
HandoverServer *server = nullptr;
QString socketPath;
std::optional<QByteArray> handled;
int dropped = 0;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void parse(const QByteArray &payload)
{
    // The fields after the text never change the text, and a token taken is one.
    const Handover::Payload read = Handover::readPayload(payload);
    check(read.text == Handover::payloadText(payload));
    check(read.activationToken.isEmpty() || Handover::isActivationToken(read.activationToken));
    const std::optional<Handover::KeyPress> press = Handover::parseRequest(read.text);
    if (press) {
        check(press->keyCode >= -32768 && press->keyCode <= 32767);
        (void)Handover::captionForKey(press->keyCode, press->shift);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    // The sending side here goes on writing after the program has answered and closed
    // the connection; a real sender stops at its request.
    std::signal(SIGPIPE, SIG_IGN);
    folder = new QTemporaryDir;
    socketPath = folder->filePath(QStringLiteral("pelmo.sock"));
    server = new HandoverServer(socketPath, [](const QByteArray &payload) {
        check(!handled); // one request, one answer
        handled = payload;
        parse(payload);
    });
    server->setReadTimeout(200);
    QObject::connect(server, &HandoverServer::requestDropped, [] { ++dropped; });
    check(server->start());
    return 0;
}

// Input: one byte giving the size of the pieces, then the bytes sent.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    parse(bytes);

    handled.reset();
    dropped = 0;
    QLocalSocket client;
    client.connectToServer(socketPath);
    check(client.waitForConnected(2000));
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        client.write(bytes.mid(at, piece));
        client.flush();
        QCoreApplication::processEvents();
    }
    const bool complete = bytes.size() >= 4 &&
                          Handover::readLength(bytes) <= Handover::MaxPayload &&
                          bytes.size() >= 4 + qsizetype(Handover::readLength(bytes));
    // The sender waits for the answer when its request is complete, and gives up
    // otherwise.
    if (!complete)
        client.disconnectFromServer();
    const QDeadlineTimer deadline(5000);
    while (!handled && dropped == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);

    if (complete) {
        check(handled.has_value());
        check(*handled == bytes.mid(4, Handover::readLength(bytes)));
        QByteArray answer;
        while (answer.size() < 4 && client.state() == QLocalSocket::ConnectedState &&
               !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            answer += client.readAll();
        }
        answer += client.readAll();
        // Bytes sent after the request may meet the closed connection and lose the
        // answer on the sending side; a sender that stops at its request gets it.
        if (bytes.size() == 4 + qsizetype(Handover::readLength(bytes)))
            check(answer == Handover::answer());
    } else {
        check(!handled);
    }
    client.abort();
    QCoreApplication::processEvents();
    return 0;
}
