// Qt's own texts (context menus, standard buttons, the file dialog) follow the
// user's language once the program loads Qt's catalogue.
#include "base/qt_catalogue.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

// Checks that the widget texts Qt draws itself change language through QtCatalogue::install: an
// unsupported locale leaves them in English, and Japanese replaces them.
class QtTextsTest : public QObject
{
    Q_OBJECT

  private slots:
    void unknownLanguageKeepsEnglish();
    void japaneseDesktop();
};

// Gives the line edit text so that entries such as Undo exist, then returns the text of every menu
// entry that is not a separator, in menu order.
static QStringList contextMenuTexts()
{
    QLineEdit box;
    box.setText(QStringLiteral("12.5"));
    // createStandardContextMenu hands the new menu to the caller; the unique_ptr deletes it when
    // the function returns.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

void QtTextsTest::unknownLanguageKeepsEnglish()
{
    // install reports false when Qt has no catalogue for the locale, and the menu must still read
    // in English.
    QVERIFY(!QtCatalogue::install(QLocale(QLocale::Zulu, QLocale::SouthAfrica)));
    QVERIFY(contextMenuTexts().join(u' ').contains(QStringLiteral("Undo")));
}

void QtTextsTest::japaneseDesktop()
{
    QVERIFY2(QtCatalogue::install(QLocale(QLocale::Japanese, QLocale::Japan)),
             "Qt's Japanese catalogue is missing: Debian qt6-translations-l10n");
    const QString menu = contextMenuTexts().join(u' ');
    QVERIFY2(menu.contains(QStringLiteral("元に戻す")), qPrintable(menu));
    QVERIFY2(!menu.contains(QStringLiteral("Undo")), qPrintable(menu));
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

QTEST_MAIN(QtTextsTest)
#include "tst_qt_texts.moc"
