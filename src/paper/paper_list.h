#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// A paper the user added: the odd envelope a shop sells, a card of their own size.
struct UserPaper
{
    QString name;    // up to six characters; "横" follows it in the list when landscape
    int widthMm = 0; // as it lies in the list: a landscape paper's is the longer side
    int heightMm = 0;
    int flapMm = 0;
    bool landscape = false;
    bool operator==(const UserPaper &) const = default;
};

// The papers of the paper list, in its order: the sixteen, the further papers of the
// catalogue, then the user's own. Each has a key that stays when papers are added or
// taken away, so what is kept of it finds it again.
class PaperList : public QObject
{
    Q_OBJECT

  public:
    explicit PaperList(QObject *parent = nullptr);

    int count() const;
    QString record(int index) const;
    QStringList records() const;
    // "l", "user:封筒A"...; the sixteen have none (the settings file knows them by index).
    QString key(int index) const;
    int indexOfKey(const QString &key) const; // -1 when there is none
    // The PWG name a printer lists the paper by; empty for the sixteen and the user's.
    QString media(int index) const;
    // Envelopes and postcards show where the stamp goes.
    bool stampCorner(int index) const;

    bool isUserPaper(int index) const;
    std::optional<UserPaper> userPaper(int index) const;
    QList<UserPaper> userPapers() const { return m_user; }

    // Why the paper cannot be added (or take the place of `replacing`), in words for the
    // user, or empty.
    QString problemWith(const UserPaper &paper, int replacing = -1) const;
    // The new paper's index, or -1 when it has a problem.
    int addUserPaper(const UserPaper &paper);
    bool changeUserPaper(int index, const UserPaper &paper);
    bool removeUserPaper(int index);

  signals:
    void paperInserted(int index);
    void paperRemoved(int index);
    void paperChanged(int index);

  private:
    int firstUserIndex() const;

    QList<UserPaper> m_user;
};
