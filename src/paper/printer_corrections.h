#pragma once

#include "paper/paper_corrections.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

// The corrections of the printers that were given their own. A printer is known by its
// identity (what stays when its queue is renamed or added again); one without a set of
// its own prints with the shared set. A printer's set starts as a copy of the shared
// set, so what was measured for any printer carries over until it is measured anew.
class PrinterCorrections : public QObject
{
    Q_OBJECT

  public:
    explicit PrinterCorrections(QObject *parent = nullptr);

    // The identities with a set of their own, in a stable order.
    QStringList printers() const;
    // The printer's own set, or null.
    PaperCorrections *own(const QString &printer) const;
    // The printer's own set, made from the shared one the first time.
    PaperCorrections &makeOwn(const QString &printer, const PaperCorrections &shared);
    // A paper's row added to or taken from every printer's set, as from the shared one.
    void insertRow(int row, const QString &name);
    void removeRow(int row);
    void setRowName(int row, const QString &name);
    // Back to the shared set.
    void removeOwn(const QString &printer);
    // The set a printer prints with.
    const PaperCorrections &inForce(const QString &printer, const PaperCorrections &shared) const;

    // The queue name the printer was last seen under, for the user.
    QString name(const QString &printer) const;
    void setName(const QString &printer, const QString &name);

    void clear();

    // What a print on the printer uses for the paper, in a line for the print dialog:
    // "このプリンタの補正: 横 +1.5 mm 縦 −0.5 mm", or "プリンタ共通の補正" for a printer
    // without a set of its own.
    static QString summary(const PaperCorrections *own, int paper);

  signals:
    // Any set made, removed or edited.
    void changed();

  private:
    struct Printer
    {
        QString name;
        std::unique_ptr<PaperCorrections> corrections;
    };
    std::map<QString, Printer> m_printers;
};
