/*
 * Reads the older feed file: catalogue paper n is upside down only when line n, trimmed of its CR
 * and spaces, is exactly "1".
 */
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

} // namespace PaperFeedFile
