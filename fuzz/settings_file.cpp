// The settings file is read at every start, and may come from an older program, from
// a Japanese Windows system or from a damaged disk. Reading it must never fail, and
// what one read gives must survive a save and the next start: after one round the
// file is stable. Restored into a layout, any file gives a layout whose own file is
// 66 lines and, after one round, restores to the same file.
#include "layout/settings_file.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int Papers = PaperCatalogue::Count;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool same(const SettingsFile::Values &a, const SettingsFile::Values &b)
{
    return a.paper == b.paper && a.pictureLeft == b.pictureLeft && a.pictureTop == b.pictureTop &&
           a.magnification == b.magnification && a.caption == b.caption &&
           a.adjustVertical == b.adjustVertical && a.adjustHorizontal == b.adjustHorizontal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SettingsFile::Values first = SettingsFile::read(bytes, Papers);
    check(first.adjustments.size() == Papers);
    for (const auto &row : first.adjustments)
        for (const std::optional<QString> &value : row)
            check(!value || SettingsFile::isNumberText(*value));

    const QByteArray written = SettingsFile::write(first, Papers);
    check(written.count("\r\n") == 15 + 3 * Papers + 3);
    const SettingsFile::Values second = SettingsFile::read(written, Papers);
    check(second.currentLayout);
    const SettingsFile::Values third =
        SettingsFile::read(SettingsFile::write(second, Papers), Papers);
    check(same(second, third));

    // Into a layout and out again: after the first round (which may drop what the file
    // cannot carry, such as a caption's leading blanks) the layout's file is stable.
    Layout layout;
    LayoutSettings::apply(first, layout);
    const QByteArray saved = SettingsFile::write(LayoutSettings::valuesOf(layout), Papers);
    check(saved.count("\r\n") == 15 + 3 * Papers + 3);
    Layout again;
    LayoutSettings::apply(SettingsFile::read(saved, Papers), again);
    const QByteArray savedAgain = SettingsFile::write(LayoutSettings::valuesOf(again), Papers);
    Layout onceMore;
    LayoutSettings::apply(SettingsFile::read(savedAgain, Papers), onceMore);
    check(SettingsFile::write(LayoutSettings::valuesOf(onceMore), Papers) == savedAgain);

    SettingsFile::ValueReader reader(QString::fromUtf8(bytes));
    for (int i = 0; i < 100 && reader.next(); ++i) {
    }
    return 0;
}
