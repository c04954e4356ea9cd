// The settings file's line layout, value reader and writer, and the text codec,
// without a window.
#include "layout/settings_file.h"
#include "base/text_codec.h"

#include <QStringEncoder>
#include <QTest>

using namespace SettingsFile;

// Each test drives the settings file's reader, writer, line layout and text codec directly,
// feeding bytes or Values and checking the lines or values that come back, so nothing here needs a
// window or a data folder.
class TestSettingsFile : public QObject
{
    Q_OBJECT

  private:
    // Splitting a text that ends in CR LF leaves one empty piece after the last line; only that
    // piece is dropped. For example "a\r\n\r\n" gives "a" and "" (two lines, as written), not
    // three.
    static QStringList lines(const QByteArray &bytes)
    {
        QStringList out = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast(); // after the CR LF of the last line
        return out;
    }

    // Every field gets a distinct text so each can be found at its own line. Row k of the sixteen
    // correction rows holds k, -k and k.25, so row 0 writes "0", "0", "0.25" and row 15 writes
    // "15", "-15", "15.25".
    static Values sample()
    {
        Values values;
        values.paper = QStringLiteral("3");
        values.pictureLeft = QStringLiteral("12.5");
        values.pictureTop = QStringLiteral("40");
        values.magnification = QStringLiteral("13");
        values.caption = QStringLiteral("/home/u/写真/pic.jpg");
        values.adjustVertical = QStringLiteral("1.5");
        values.adjustHorizontal = QStringLiteral("-2");
        values.adjustments.resize(16);
        for (int k = 0; k < 16; ++k)
            values.adjustments[k] = {QString::number(k), QString::number(-k),
                                     QString::number(k) + QStringLiteral(".25")};
        return values;
    }

  private slots:
    // Values end at a comma or at any line end (CR LF, LF or CR). A quoted value may hold a comma;
    // whatever follows its closing quote up to the next comma is dropped. An unclosed quote ends
    // at the line end. Empty text gives no value at all, while each empty line gives an empty
    // value.
    void valueReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        // clang-format off
        QTest::newRow("CR LF lines")             << "a\r\nb\r\n"       << QStringList{"a", "b"};
        QTest::newRow("LF and CR alone")         << "a\nb\rc"          << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines")             << "\r\n\r\n"         << QStringList{"", ""};
        QTest::newRow("empty text")              << ""                 << QStringList{};
        QTest::newRow("blanks before the value") << "  \tx y\r\n"      << QStringList{"x y"};
        QTest::newRow("comma ends a value")      << "1,5\r\n"          << QStringList{"1", "5"};
        QTest::newRow("comma at the line end")   << "a,\r\nb\r\n"      << QStringList{"a", "", "b"};
        QTest::newRow("quoted comma")            << "\"a,b\"\r\nc\r\n" << QStringList{"a,b", "c"};
        QTest::newRow("after the quote")         << "\"ab\"cd,e\r\n"   << QStringList{"ab", "e"};
        QTest::newRow("open quote")              << "\"ab\r\nc\r\n"    << QStringList{"ab", "c"};
        QTest::newRow("no final line end")       << "a\r\nb"           << QStringList{"a", "b"};
        // clang-format on
    }

    void valueReader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        ValueReader reader(text);
        QStringList got;
        // next() yields values until the text runs out, then an empty optional ends the loop.
        while (std::optional<QString> value = reader.next())
            got << *value;
        QCOMPARE(got, values);
    }

    // The layout is 18 fixed lines plus three per paper: 0 papers give 18, 1 gives 21, and 16 give
    // 18 + 48 = 66.
    void layoutLength_data()
    {
        QTest::addColumn<int>("papers");
        QTest::addColumn<int>("length");
        // clang-format off
        QTest::newRow("catalogue") << 16 << 66;
        QTest::newRow("one paper") << 1  << 21;
        QTest::newRow("none")      << 0  << 18;
        // clang-format on
    }

    void layoutLength()
    {
        QFETCH(int, papers);
        QFETCH(int, length);
        QCOMPARE(layout(papers).size(), length);
        // Writing default Values must give the same line count as layout(), so every line is
        // written even when no value is set.
        QCOMPARE(lines(write(Values{}, papers)).size(), length);
    }

    void writtenLines()
    {
        const QByteArray bytes = write(sample(), 16);
        QVERIFY(bytes.endsWith("\r\n"));
        // 66 CR LF pairs and 66 LF bytes in all means every LF belongs to a CR LF.
        QCOMPARE(bytes.count("\r\n"), 66);
        QCOMPARE(bytes.count('\n'), 66); // no bare line feeds
        const QStringList got = lines(bytes);
        // These are 1-based line numbers: five blank lines open the file, two follow the seven
        // values, and three close it after the corrections.
        for (int blank : {1, 2, 3, 4, 5, 13, 14, 64, 65, 66})
            QCOMPARE(got[blank - 1], QString());
        // Indices 5 to 11 hold paper, left, top, magnification, caption and the two working
        // corrections. Index 14 holds the marker, and the corrections start at index 15, three per
        // paper: paper 15 sits at 15 + 45 = 60.
        QCOMPARE(got.mid(5, 7),
                 (QStringList{"3", "12.5", "40", "13", "/home/u/写真/pic.jpg", "1.5", "-2"}));
        QCOMPARE(got[14], QStringLiteral("Ver10"));
        QCOMPARE(got.mid(15, 3), (QStringList{"0", "0", "0.25"}));
        QCOMPARE(got.mid(15 + 3 * 15, 3), (QStringList{"15", "-15", "15.25"}));
    }

    // Each row gives a text as typed into a correction box and the line it must become. Text that
    // is not a number is written as 0, and a leading number is kept ("12mm" gives 12). The number
    // is written in its shortest form, so "1E3" gives 1000 and "-2.50" gives -2.5.
    void normalisedCorrections_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("line");
        // clang-format off
        QTest::newRow("1.0")      << "1.0"   << "1";
        QTest::newRow("empty")    << ""      << "0";
        QTest::newRow(".5")       << ".5"    << "0.5";
        QTest::newRow("abc")      << "abc"   << "0";
        QTest::newRow("-2.50")    << "-2.50" << "-2.5";
        QTest::newRow("12mm")     << "12mm"  << "12";
        QTest::newRow("exponent") << "1E3"   << "1000";
        // clang-format on
    }

    void normalisedCorrections()
    {
        QFETCH(QString, box);
        QFETCH(QString, line);
        Values values;
        values.adjustments.resize(16);
        values.adjustments[7] = {box, box, box};
        const QStringList got = lines(write(values, 16));
        QCOMPARE(got.mid(15 + 3 * 7, 3), (QStringList{line, line, line}));
        // The working boxes are texts and keep what they show.
        values.adjustVertical = box;
        // Index 10 holds the working vertical correction, which is written as typed, unlike the
        // per-paper rows.
        QCOMPARE(lines(write(values, 16))[10], box);
    }

    // A comma is written as "#$%&" and read back as a comma, so a text that already holds "#$%&"
    // comes back with a comma in its place. Each CR, LF or CR LF becomes one space, so "a\r\nb\rc"
    // gives "a b c".
    void textValues_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("restored");
        // clang-format off
        QTest::newRow("comma")         << "C:\\a,b\\pic.jpg"   << "C:\\a#$%&b\\pic.jpg" << "C:\\a,b\\pic.jpg";
        QTest::newRow("escape itself") << "x#$%&y"             << "x#$%&y"              << "x,y";
        QTest::newRow("line break")    << "/tmp/a\nb.png"      << "/tmp/a b.png"        << "/tmp/a b.png";
        QTest::newRow("CR LF")         << "a\r\nb\rc"          << "a b c"               << "a b c";
        QTest::newRow("description")   << "Tessilから取り込み" << "Tessilから取り込み"  << "Tessilから取り込み";
        // clang-format on
    }

    void textValues()
    {
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(QString, restored);
        Values values = sample();
        values.caption = caption;
        values.pictureLeft = caption;
        const QByteArray bytes = write(values, 16);
        const QStringList got = lines(bytes);
        // The line count stays at 66 and the marker stays at index 14, which shows that no line
        // break inside a value spilled into an extra line.
        QCOMPARE(got.size(), 66);
        QCOMPARE(got[6], line);
        QCOMPARE(got[9], line);
        QCOMPARE(got[14], QStringLiteral("Ver10"));

        const Values back = read(bytes, 16);
        QCOMPARE(back.caption, restored);
        QCOMPARE(back.pictureLeft, restored);
        QCOMPARE(back.pictureTop, QStringLiteral("40"));
        QCOMPARE(back.magnification, QStringLiteral("13"));
        QCOMPARE(back.adjustments[15][2], QStringLiteral("15.25"));
    }

    void roundTrip()
    {
        const Values values = sample();
        const Values back = read(write(values, 16), 16);
        // The Ver10 marker the writer puts at index 14 is what makes the read layout count as
        // current.
        QVERIFY(back.currentLayout);
        QCOMPARE(back.paper, values.paper);
        QCOMPARE(back.pictureLeft, values.pictureLeft);
        QCOMPARE(back.pictureTop, values.pictureTop);
        QCOMPARE(back.magnification, values.magnification);
        QCOMPARE(back.caption, values.caption);
        QCOMPARE(back.adjustVertical, values.adjustVertical);
        QCOMPARE(back.adjustHorizontal, values.adjustHorizontal);
        QCOMPARE(back.adjustments.size(), 16);
        for (int k = 0; k < 16; ++k)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(back.adjustments[k][c], values.adjustments[k][c]);
    }

    // What a damaged, older or shortened file gives: only what it really holds.
    void partialFiles_data()
    {
        // "-" in the expected columns marks a value that read() left unset. The head of five blank
        // lines puts the first value at index 5, as the writer does.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // paper, left, magnification, caption
        QTest::addColumn<bool>("currentLayout");
        QTest::addColumn<QString>("firstCorrection");
        const QString head = QStringLiteral("\r\n\r\n\r\n\r\n\r\n");
        const QString tail = QStringLiteral("\r\n\r\n\r\nVer10\r\n4\r\n");
        // clang-format off
        QTest::newRow("older layout")          << head + "2\r\n1\r\n2\r\n3\r\ncap\r\n0\r\n0\r\n\r\n\r\nVer9\r\n4\r\n"     << QStringList{"2", "1", "3", "cap"} << false << "-";
        QTest::newRow("short file")            << head + "2\r\n1\r\n"                                                     << QStringList{"2", "1", "-", "-"}   << false << "-";
        QTest::newRow("empty file")            << ""                                                                      << QStringList{"-", "-", "-", "-"}   << false << "-";
        QTest::newRow("words for numbers")     << head + "two\r\n1\r\n2\r\nx\r\ncap\r\n0\r\n0" + tail                     << QStringList{"-", "1", "-", "cap"} << true  << "4";
        QTest::newRow("word for a correction") << head + "2\r\n1\r\n2\r\n3\r\ncap\r\n0\r\n0\r\n\r\n\r\nVer10\r\nfour\r\n" << QStringList{"2", "1", "3", "cap"} << true  << "-";
        QTest::newRow("marker case counts")    << head + "2\r\n1\r\n2\r\n3\r\ncap\r\n0\r\n0\r\n\r\n\r\nver10\r\n4\r\n"    << QStringList{"2", "1", "3", "cap"} << false << "-";
        // clang-format on
    }

    void partialFiles()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, currentLayout);
        QFETCH(QString, firstCorrection);
        const Values values = read(text.toUtf8(), 16);
        // Turns an unset optional into "-" so a whole row of results can be compared as one list.
        auto shown = [](const std::optional<QString> &v) {
            return v.value_or(QStringLiteral("-"));
        };
        QCOMPARE((QStringList{shown(values.paper), shown(values.pictureLeft),
                              shown(values.magnification), shown(values.caption)}),
                 expected);
        QCOMPARE(values.currentLayout, currentLayout);
        QCOMPARE(shown(values.adjustments[0][0]), firstCorrection);
        // No file here holds more than one correction value, so every later row must stay unset in
        // both its first and second value.
        for (int k = 1; k < 16; ++k)
            QVERIFY(!values.adjustments[k][0] && !values.adjustments[k][1]);
    }

    void shiftJisFile()
    {
        const QString text = QStringLiteral(
            "\r\n\r\n\r\n\r\n\r\n1\r\n5\r\n6\r\n8\r\nC:\\写真\\ｶﾒﾗ～1.jpg\r\n0\r\n0\r\n");
        // The same lines as the writer's head and values are encoded in Shift_JIS rather than
        // UTF-8, and read() must still recover the caption with its kanji and half-width kana.
        QStringEncoder encoder("Shift_JIS");
        const QByteArray bytes = encoder(text);
        QVERIFY(!encoder.hasError());
        QVERIFY(bytes.contains("C:\\")); // the Windows separator is the same byte
        const Values values = read(bytes, 16);
        QCOMPARE(values.caption, QStringLiteral("C:\\写真\\ｶﾒﾗ～1.jpg"));
        QCOMPARE(values.paper, QStringLiteral("1"));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("ascii")                << QByteArray("123_1")                    << "123_1";
        QTest::newRow("utf-8")                << QString("Tessilから取り込み").toUtf8() << "Tessilから取り込み";
        QTest::newRow("utf-8 with BOM")       << QByteArray("\xEF\xBB\xBFVer10")        << "Ver10";
        QTest::newRow("shift_jis")            << QByteArray("\x83\x65\x83\x58\x83\x67") << "テスト";
        QTest::newRow("shift_jis half-width") << QByteArray("\xB1\xB2")                 << "ｱｲ";
        QTest::newRow("empty")                << QByteArray()                           << "";
        // clang-format on
    }

    // The text must survive being encoded and then decoded, for each non-empty row whose bytes do
    // not start with a BOM.
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::decode(bytes), text);
        if (text.size() && !bytes.startsWith("\xEF\xBB\xBF"))
            QCOMPARE(TextCodec::decode(TextCodec::encode(text)), text);
    }

    // The accepted forms include a D exponent, the &H and &o prefixes and inner blanks (" 1 2"). A
    // comma, trailing letters, a lone sign or point, or an exponent or prefix with no digits after
    // it is refused.
    void numberText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("number");
        for (const char *yes :
             {"0", "15", "-3", "+2", "1.5", ".5", "5.", "1E+20", "2d3", " 1 2", "&H1F", "&o17"})
            // clang-format off
            QTest::newRow(yes)                                     << yes << true;
        for (const char *no : {"", " ", "abc", "12mm", "1,5", "-", ".", "1E", "&H", "1.2.3"})
            QTest::newRow(qPrintable(QStringLiteral("not ") + no)) << no  << false;
        // clang-format on
    }

    void numberText()
    {
        QFETCH(QString, value);
        QFETCH(bool, number);
        QCOMPARE(isNumberText(value), number);
    }
};

// The tests build no widgets, so the test application starts without a GUI.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
