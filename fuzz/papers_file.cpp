// The papers' file is read at every start and may come from a damaged disk or a newer
// program. Reading it must never fail; a file that is read gives a layout whose own file,
// read into a fresh layout, is written again byte for byte.
#include "layout/layout.h"
#include "layout/papers_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Layout layout;
    QString chosen;
    if (!PapersFile::read(bytes, layout, &chosen)) {
        // Nothing of a refused file is taken.
        check(layout.papers().userPapers().isEmpty());
        check(layout.printerCorrections().printers().isEmpty());
        return 0;
    }
    if (const int index = layout.papers().indexOfKey(chosen); index >= 0)
        layout.setPaper(index);
    check(layout.corrections().rowCount() == layout.papers().count());
    const QByteArray written = PapersFile::write(layout);
    Layout again;
    QString chosenAgain;
    check(PapersFile::read(written, again, &chosenAgain));
    if (const int index = again.papers().indexOfKey(chosenAgain); index >= 0)
        again.setPaper(index);
    check(PapersFile::write(again) == written);
    return 0;
}
