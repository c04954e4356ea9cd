/*
 * Lists the papers in one index space: the catalogue's fixed records first, then its further
 * papers, then the user's own papers held in m_user. Each accessor works out which of the three
 * ranges an index falls in and answers from that source, so every index from firstUserIndex()
 * upward moves whenever the further papers change. User papers are checked by problemWith and
 * stored normalized before they are kept. Each add, change or remove then emits a signal with the
 * index it affected.
 */
#include "paper/paper_list.h"

#include "paper/paper_catalogue.h"

#include <utility>

namespace {

constexpr int MaxNameLength = 6;
constexpr int MinSideMm = 20;
// Widths and heights go into the record as three digits, so 999 is the largest side that fits.
constexpr int MaxSideMm = 999; // the record's three digits
constexpr int MaxFlapMm = 99;
const QString UserKeyPrefix = QStringLiteral("user:");

int furtherCount()
{
    return int(PaperCatalogue::furtherPapers().size());
}

// A landscape paper lies across: its width is the longer side, however it was typed.
UserPaper normalized(const UserPaper &paper)
{
    // The name is trimmed here as well as in problemWith, so a stored name never keeps the spaces
    // the user typed around it.
    UserPaper out = paper;
    out.name = paper.name.trimmed();
    // For example, a landscape paper typed as 100 × 148 is kept as 148 × 100, while a portrait one
    // keeps the sides as typed.
    if (out.landscape && out.widthMm < out.heightMm)
        std::swap(out.widthMm, out.heightMm);
    return out;
}

QString userRecord(const UserPaper &paper)
{
    return PaperCatalogue::composeRecord(paper.name, paper.widthMm, paper.heightMm, paper.flapMm,
                                         paper.landscape);
}

} // namespace

PaperList::PaperList(QObject *parent) : QObject(parent) {}

// User papers begin after the catalogue's papers and its further papers, in that order.
int PaperList::firstUserIndex() const
{
    return PaperCatalogue::Count + furtherCount();
}

int PaperList::count() const
{
    return firstUserIndex() + int(m_user.size());
}

QString PaperList::record(int index) const
{
    if (index >= 0 && index < PaperCatalogue::Count)
        return PaperCatalogue::records().at(index);
    // An index below the catalogue gives a negative offset here and fails this test.
    const int further = index - PaperCatalogue::Count;
    if (further >= 0 && further < furtherCount())
        return PaperCatalogue::furtherPapers().at(further).record;
    if (const std::optional<UserPaper> paper = userPaper(index))
        return userRecord(*paper);
    // Any index outside all three ranges, negative ones included, gives an empty record.
    return QString();
}

QStringList PaperList::records() const
{
    QStringList out;
    for (int index = 0; index < count(); ++index)
        out.append(record(index));
    return out;
}

QString PaperList::key(int index) const
{
    // For one of the sixteen this offset is negative, so the lookup falls through to userPaper,
    // which refuses the index, and the key is empty.
    const int further = index - PaperCatalogue::Count;
    if (further >= 0 && further < furtherCount())
        return PaperCatalogue::furtherPapers().at(further).key;
    if (const std::optional<UserPaper> paper = userPaper(index))
        return UserKeyPrefix + paper->name + (paper->landscape ? QStringLiteral("横") : QString());
    return QString();
}

int PaperList::indexOfKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    // The search starts after the sixteen, because they have no keys to match.
    for (int index = PaperCatalogue::Count; index < count(); ++index) {
        if (this->key(index) == key)
            return index;
    }
    return -1;
}

QString PaperList::media(int index) const
{
    const int further = index - PaperCatalogue::Count;
    if (further >= 0 && further < furtherCount())
        return PaperCatalogue::furtherPapers().at(further).media;
    return QString();
}

bool PaperList::stampCorner(int index) const
{
    // Among the sixteen, every paper from the Postcard index onward shows the stamp corner.
    if (index >= 0 && index < PaperCatalogue::Count)
        return index >= PaperCatalogue::Postcard;
    const int further = index - PaperCatalogue::Count;
    if (further >= 0 && further < furtherCount())
        return PaperCatalogue::furtherPapers().at(further).stampCorner;
    // A paper with a flap is an envelope.
    const std::optional<UserPaper> paper = userPaper(index);
    return paper && paper->flapMm > 0;
}

bool PaperList::isUserPaper(int index) const
{
    return index >= firstUserIndex() && index < count();
}

std::optional<UserPaper> PaperList::userPaper(int index) const
{
    if (!isUserPaper(index))
        return std::nullopt;
    return m_user.at(index - firstUserIndex());
}

QString PaperList::problemWith(const UserPaper &paper, int replacing) const
{
    // The checks run in a fixed order and the first one that fails gives the message.
    const QString name = paper.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("用紙の名前を入れてください。");
    if (name.size() > MaxNameLength)
        return QStringLiteral("用紙の名前は%1文字までです。").arg(MaxNameLength);
    // The list tells a landscape paper by its "横", and the record's columns by their
    // places: none of these may stand in a name.
    for (const QChar c : name) {
        if (c == u'横' || c == u'x' || c == u'X' || c.category() == QChar::Other_Control)
            return QStringLiteral("用紙の名前に「%1」は使えません。").arg(c == u'\t' ? u' ' : c);
    }
    if (paper.widthMm < MinSideMm || paper.widthMm > MaxSideMm || paper.heightMm < MinSideMm ||
        paper.heightMm > MaxSideMm)
        return QStringLiteral("用紙の幅と高さは%1 mmから%2 mmまでです。")
            .arg(MinSideMm)
            .arg(MaxSideMm);
    if (paper.flapMm < 0 || paper.flapMm > MaxFlapMm)
        return QStringLiteral("ふたの長さは0 mmから%1 mmまでです。").arg(MaxFlapMm);
    // The duplicate test compares the name column of the record that would be stored, normalized
    // as on adding. Names that differ only in ways that column does not keep therefore count as
    // the same.
    const QString shown = PaperCatalogue::nameColumn(userRecord(normalized(paper)));
    for (int index = 0; index < count(); ++index) {
        // replacing is skipped so a paper being changed is not flagged as a copy of itself. The
        // default of -1 matches no index.
        if (index != replacing && PaperCatalogue::nameColumn(record(index)) == shown)
            return QStringLiteral("「%1」という用紙はもうあります。")
                .arg(PaperCatalogue::unpadded(shown));
    }
    return QString();
}

int PaperList::addUserPaper(const UserPaper &paper)
{
    if (!problemWith(paper).isEmpty())
        return -1;
    m_user.append(normalized(paper));
    // The paper was appended at the end, so its index is the last one.
    const int index = count() - 1;
    emit paperInserted(index);
    return index;
}

bool PaperList::changeUserPaper(int index, const UserPaper &paper)
{
    if (!isUserPaper(index) || !problemWith(paper, index).isEmpty())
        return false;
    const UserPaper changed = normalized(paper);
    // Changing a paper to what it already is succeeds without emitting paperChanged.
    if (m_user[index - firstUserIndex()] == changed)
        return true;
    m_user[index - firstUserIndex()] = changed;
    emit paperChanged(index);
    return true;
}

bool PaperList::removeUserPaper(int index)
{
    if (!isUserPaper(index))
        return false;
    // Every user paper after the removed one moves down by one index. The signal gives only the
    // index that was removed.
    m_user.removeAt(index - firstUserIndex());
    emit paperRemoved(index);
    return true;
}
