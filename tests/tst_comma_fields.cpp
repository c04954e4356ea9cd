// The comma-field reader shared by the settings file (quotes honoured) and the
// print-choice file (quotes plain).
#include "base/comma_fields.h"

#include <QTest>

using Quotes = CommaFields::Quotes;
// Registers the enum with Qt's metatype system so that addColumn<Quotes> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(CommaFields::Quotes)

class TestCommaFields : public QObject
{
    Q_OBJECT

  private slots:
    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Quotes>("quotes");
        QTest::addColumn<QStringList>("values");
        const Quotes plain = Quotes::Plain;
        const Quotes honoured = Quotes::Honoured;
        // clang-format off
        QTest::newRow("quoted comma, honoured") << "\"a,b\",c\r\n" << honoured << QStringList{"a,b", "c"};
        // With quotes plain, the quote marks stay in the values and the comma between them still
        // splits the field.
        QTest::newRow("quoted comma, plain")    << "\"a,b\",c\r\n" << plain    << QStringList{"\"a", "b\"", "c"};
        // When quotes are honoured, blanks before an opening quote are dropped.
        QTest::newRow("blanks then a quote")    << " \t\"a b\"\r\n" << honoured << QStringList{"a b"};
        // A quote left open in plain mode does not swallow the line break.
        QTest::newRow("open quote, plain")      << "\"ab\r\nc"     << plain    << QStringList{"\"ab", "c"};
        // A quote that does not open a value is kept as text, even when quotes are honoured.
        QTest::newRow("quote inside a value")   << "x\"y,z\"\r\n"  << honoured << QStringList{"x\"y", "z\""};
        QTest::newRow("empty quoted value")     << "\"\",x\r\n"    << honoured << QStringList{"", "x"};
        QTest::newRow("empty fields")           << ",,\r\n"        << plain    << QStringList{"", "", ""};
        QTest::newRow("blanks after are kept")  << "a  ,b\t\r\n"   << plain    << QStringList{"a  ", "b\t"};
        // The final CR LF adds no empty value, but each empty line before it adds one.
        QTest::newRow("CR LF, then empty lines") << "p\r\nr\r\n\r\n\r\n" << plain << QStringList{"p", "r", "", ""};
        QTest::newRow("CR CR is two lines")     << "a\r\rb"        << plain    << QStringList{"a", "", "b"};
        QTest::newRow("LF CR is two lines")     << "a\n\rb"        << honoured << QStringList{"a", "", "b"};
        QTest::newRow("short last line")        << "a\r\nb"        << plain    << QStringList{"a", "b"};
        QTest::newRow("blanks only")            << "   "           << honoured << QStringList{""};
        // Empty text gives no value at all, whereas blanks alone give one empty value.
        QTest::newRow("nothing")                << ""              << plain    << QStringList{};
        // clang-format on
    }

    void fields()
    {
        QFETCH(QString, text);
        QFETCH(Quotes, quotes);
        QFETCH(QStringList, values);
        CommaFields reader(text, quotes);
        QStringList got;
        // The loop must test the optional itself, because an empty string is still a value.
        while (std::optional<QString> value = reader.next())
            got << *value;
        QCOMPARE(got, values);
        QVERIFY(!reader.next()); // stays used up
    }
};

QTEST_GUILESS_MAIN(TestCommaFields)
#include "tst_comma_fields.moc"
