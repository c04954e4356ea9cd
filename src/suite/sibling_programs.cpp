/*
 * Looks up rows of SiblingPrograms::Table by hand-over key or by start argument, returning a
 * pointer into the table, or null when no row matches.
 */
#include "suite/sibling_programs.h"

#include "suite/handover_request.h"

namespace SiblingPrograms {

// program() indexes Table by Which, so this check keeps that index pointing at the row it names.
static_assert(Table[Tessil].which == Tessil && Table[Corvad].which == Corvad &&
                  Table[Hollin].which == Hollin && Table[Mavrel].which == Mavrel,
              "the table's rows stand in the order of Which");

const Program *forHandoverKey(int keyCode, int shift)
{
    // The shift state must equal ShiftBit exactly; any other combination matches no program.
    if (shift != Handover::ShiftBit)
        return nullptr;
    for (const Program &row : Table) {
        // A handoverKey of 0 never matches, not even a keyCode of 0, so Mavrel is never found by
        // key.
        if (row.handoverKey != 0 && row.handoverKey == keyCode)
            return &row;
    }
    return nullptr;
}

const Program *forStartArgument(const QString &argument)
{
    for (const Program &row : Table) {
        // Only an exact match of the whole text counts, and rows without a start argument are
        // skipped.
        if (row.startArgument && argument == QStringView(row.startArgument))
            return &row;
    }
    return nullptr;
}

} // namespace SiblingPrograms
