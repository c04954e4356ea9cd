#pragma once

#include <QString>

// The other programs of the suite and everything this program knows of each: how it
// is started from the toolbar, the key its hand-over sends, and the file it leaves
// for a start with an argument.
namespace SiblingPrograms {

enum Which
{
    Tessil,
    Corvad,
    Hollin,
    Mavrel
};

struct Program
{
    Which which;
    const char16_t *name;       // the toolbar button's tooltip and the install prompt's
    const char16_t *executable; // in the program's own folder, also its icon's name; null: none
    int handoverKey;            // sent with Shift when it hands a picture over; 0: none
    const char16_t *handoverCaption;
    const char16_t *startArgument; // "pelmo qhollin" shows the file it left; null: none
    const char16_t *startFile;     // in the data folder
    const char16_t *startCaption;
};

// clang-format off
inline constexpr Program Table[] = {
    // Shift+F12, F11 and F10 are the hand-over keys of the text, guide-map and seal makers.
    {Tessil, u"Tessil", u"tessil", 123, u"Tessilから取り込み", nullptr,    nullptr,         nullptr},
    {Corvad, u"Corvad", u"corvad", 122, u"Corvadから取り込み", u"qcorvad", u"qcorvad.sys",  u"Corvadで作成した画像"},
    {Hollin, u"Hollin", u"hollin", 121, u"Hollinから取り込み", u"qhollin", u"qhollin.sys",  u"Hollinで作成した判子画像"},
    {Mavrel, u"Mavrel", nullptr,   0,   nullptr,               u"qsmavl",  u"sendMav.sys",  u"Mavrelの画像"},
};
// clang-format on

constexpr const Program &program(Which which)
{
    return Table[which];
}

// The one argument a sibling is started with: this program's name within the suite.
inline const QString Argument = QStringLiteral("pelmo");

// The program that hands over with this key and shift state, if any.
const Program *forHandoverKey(int keyCode, int shift);
// The program whose start argument this is, the whole text, if any.
const Program *forStartArgument(const QString &argument);

} // namespace SiblingPrograms
