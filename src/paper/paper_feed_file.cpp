#include "paper/paper_feed_file.h"

#include <QList>

namespace PaperFeedFile {

UpsideDown read(const QByteArray &bytes)
{
    UpsideDown upsideDown{};
    const QList<QByteArray> lines = bytes.split('\n');
    for (int paper = 0; paper < Papers && paper < lines.size(); ++paper)
        upsideDown[paper] = lines[paper].trimmed() == "1";
    return upsideDown;
}

QByteArray write(const UpsideDown &upsideDown)
{
    QByteArray text;
    for (bool turned : upsideDown)
        text += turned ? "1\r\n" : "0\r\n";
    return text;
}

} // namespace PaperFeedFile
