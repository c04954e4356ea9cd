// The print-choice file and the numbering of a printer's papers.
#include "print/print_choice_file.h"
#include "print/printer_papers.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Checks that PrintChoiceFile's parse, write, read and pathIn agree on one byte format, and how
// PrinterPapers::number turns offered page sizes into numbered rows. Each *_data slot fills the
// table that the slot of the same name reads.
class PrintChoiceTest : public QObject
{
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void writeThenRead();
    void readMissingFile();
    void numbering_data();
    void numbering();
    void ordinaryOverBorderless_data();
    void ordinaryOverBorderless();
};

void PrintChoiceTest::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasPrinter");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("row");

    // The Shift_JIS row needs real Shift_JIS bytes. If the encoder failed, QVERIFY leaves this
    // data function before any rows are added.
    QStringEncoder shiftJis("Shift_JIS");
    const QByteArray sjisName = shiftJis.encode(QStringLiteral("事務所のプリンタ"));
    QVERIFY(!shiftJis.hasError());

    // clang-format off
    QTest::newRow("as written")                                          << QByteArray("Office\r\n000 Auto-2\r\n\r\n\r\n\r\n")     << true  << "Office"           << true  << "000 Auto-2";
    QTest::newRow("line feeds only")                                     << QByteArray("Office\n043 Postcard\n")                   << true  << "Office"           << true  << "043 Postcard";
    QTest::newRow("blanks before a value are skipped")                   << QByteArray("  Office\r\n\t000 NoSetting\r\n")          << true  << "Office"           << true  << "000 NoSetting";
    // Only the first line counts here: the text after the comma fills the paper-row slot, and the
    // second line "000 Auto-2" is ignored.
    QTest::newRow("a comma ends the name; the rest is the second value") << QByteArray("Pelmo,Office\r\n000 Auto-2\r\n")           << true  << "Pelmo"            << true  << "Office";
    // A lone line gives a printer but no paper row, not an empty row.
    QTest::newRow("one line only")                                       << QByteArray("Office\r\n")                               << true  << "Office"           << false << "";
    QTest::newRow("empty file")                                          << QByteArray()                                           << false << ""                 << false << "";
    QTest::newRow("UTF-8 name")                                          << QString("事務所のプリンタ\r\n000 Auto-1\r\n").toUtf8() << true  << "事務所のプリンタ" << true  << "000 Auto-1";
    // The Shift_JIS and UTF-8 bytes of the same name must both parse to that name.
    QTest::newRow("Shift_JIS name")                                      << sjisName + "\r\n000 Auto-1\r\n"                        << true  << "事務所のプリンタ" << true  << "000 Auto-1";
    // clang-format on
}

void PrintChoiceTest::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasPrinter);
    QFETCH(QString, printer);
    QFETCH(bool, hasRow);
    QFETCH(QString, row);
    // has_value is checked on its own because value_or(QString()) cannot tell an absent value from
    // an empty one.
    const PrintChoiceFile::Choice choice = PrintChoiceFile::parse(bytes);
    QCOMPARE(choice.printer.has_value(), hasPrinter);
    QCOMPARE(choice.printer.value_or(QString()), printer);
    QCOMPARE(choice.paperRow.has_value(), hasRow);
    QCOMPARE(choice.paperRow.value_or(QString()), row);
}

void PrintChoiceTest::writeThenRead()
{
    QTemporaryDir dir;
    const QString path = PrintChoiceFile::pathIn(dir.path());
    // The file name is fixed, so every data folder holds at most one choice file.
    QCOMPARE(path, dir.path() + "/qsprtpelmo");
    // A longer file before: the new one replaces it whole.
    QVERIFY(PrintChoiceFile::write(path, QString(300, u'x'), "000 Auto-1"));
    QVERIFY(PrintChoiceFile::write(path, "事務所", "073 Envelope Chou3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The written form is UTF-8 with CRLF endings: the printer, the row, then three empty lines.
    // It is the same layout as the "as written" parse row.
    QCOMPARE(file.readAll(), QString("事務所\r\n073 Envelope Chou3\r\n\r\n\r\n\r\n").toUtf8());
    const PrintChoiceFile::Choice choice = PrintChoiceFile::read(path);
    QCOMPARE(choice.printer.value_or(QString()), QString("事務所"));
    QCOMPARE(choice.paperRow.value_or(QString()), QString("073 Envelope Chou3"));
}

void PrintChoiceTest::readMissingFile()
{
    QTemporaryDir dir;
    const PrintChoiceFile::Choice choice = PrintChoiceFile::read(dir.filePath("qsprtpelmo"));
    // A missing file gives a choice with both parts absent, with nothing to report.
    QVERIFY(!choice.printer && !choice.paperRow);
    // No data folder: no file is read or written anywhere.
    QVERIFY(PrintChoiceFile::pathIn(QString()).isEmpty());
    // An empty path makes write fail by returning false.
    QVERIFY(!PrintChoiceFile::write(QString(), "Office", "000 Auto-1"));
}

void PrintChoiceTest::numbering_data()
{
    QTest::addColumn<QList<QPageSize>>("sizes");
    QTest::addColumn<QStringList>("rows");
    // 0 here means the list has no postcard paper.
    QTest::addColumn<int>("postcard");

    // A postcard given in whole points is 0.16 mm narrow: still the postcard.
    const QPageSize pointPostcard(QSize(283, 420), QStringLiteral("Hagaki"), QPageSize::ExactMatch);
    // You3 has no standard id, so it takes the next free number after the standard ids, from 257
    // upward.
    const QPageSize you3(QSizeF(98, 148), QPageSize::Millimeter, QStringLiteral("You3"),
                         QPageSize::ExactMatch);
    // clang-format off
    QTest::newRow("real ids kept, others from 257, the later postcard") << QList<QPageSize>{QPageSize(QPageSize::A4), QPageSize(QPageSize::JisB5), QPageSize(QPageSize::Postcard), pointPostcard, you3, QPageSize(QPageSize::EnvelopeChou3)} << QStringList{"009 A4", "013 JIS B5", "043 Postcard", "257 Hagaki", "258 You3", "073 Envelope Chou 3"} << 257;
    // With two identical Postcards, the second gets 257 and, being later, becomes the postcard
    // number.
    QTest::newRow("a second paper with a taken id is the printer's own") << QList<QPageSize>{QPageSize(QPageSize::Postcard), QPageSize(QPageSize::Postcard)} << QStringList{"043 Postcard", "257 Postcard"} << 257;
    // Without a postcard, postcardNumber stays 0, and You3 still takes the first free number, 257.
    QTest::newRow("no postcard") << QList<QPageSize>{QPageSize(QPageSize::A4), you3} << QStringList{"009 A4", "257 You3"} << 0;
    QTest::newRow("no papers") << QList<QPageSize>{} << QStringList{} << 0;
    // clang-format on
}

void PrintChoiceTest::numbering()
{
    QFETCH(QList<QPageSize>, sizes);
    QFETCH(QStringList, rows);
    QFETCH(int, postcard);
    const PrinterPapers::List list = PrinterPapers::number(sizes);
    QCOMPARE(list.rows(), rows);
    QCOMPARE(list.postcardNumber, postcard);
    // Each paper's number must lead back to an equivalent size, including the duplicate Postcard,
    // which is reached through 257 as well as 043.
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const std::optional<QPageSize> size = list.pageSizeFor(list.papers[i].number);
        QVERIFY(size);
        QVERIFY(size->isEquivalentTo(sizes[i]));
    }
    // A number that no paper carries gives nullopt.
    QVERIFY(!list.pageSizeFor(999));
}

using Offered = QList<PrinterPapers::Offered>;

void PrintChoiceTest::ordinaryOverBorderless_data()
{
    // The bool beside each size is what sets a paper apart from its twin of the same size.
    QTest::addColumn<Offered>("offered");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("postcard");

    const QPageSize a4(QPageSize::A4);
    const QPageSize postcard(QPageSize::Postcard);
    // clang-format off
    QTest::newRow("borderless twin after the ordinary") << Offered{{a4, false}, {postcard, false}, {postcard, true}} << QList<int>{9, 43, 257} << 43;
    QTest::newRow("borderless twin first")              << Offered{{postcard, true}, {postcard, false}}          << QList<int>{257, 43}     << 43;
    QTest::newRow("borderless A4 first")                << Offered{{a4, true}, {a4, false}}                      << QList<int>{257, 9}      << 0;
    // Without an unflagged twin, the flagged paper keeps the standard id.
    QTest::newRow("only a borderless postcard")         << Offered{{postcard, true}}                             << QList<int>{43}          << 43;
    // clang-format on
}

void PrintChoiceTest::ordinaryOverBorderless()
{
    QFETCH(Offered, offered);
    QFETCH(QList<int>, numbers);
    QFETCH(int, postcard);
    const PrinterPapers::List list = PrinterPapers::number(offered);
    // The numbers are collected in list order, so the comparison also checks which position got
    // which number.
    QList<int> given;
    for (const PrinterPapers::Paper &paper : list.papers)
        given << paper.number;
    QCOMPARE(given, numbers);
    QCOMPARE(list.postcardNumber, postcard);
}

QTEST_GUILESS_MAIN(PrintChoiceTest)
#include "tst_print_choice.moc"
