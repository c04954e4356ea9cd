#include "layout/layout_settings.h"

#include "base/number_rules.h"
#include "layout/layout.h"
#include "layout/layout_rules.h"

#include <functional>

namespace LayoutSettings {

namespace {

using Values = SettingsFile::Values;

// A lasting value: its line in the settings file, how the layout gives it and how a
// restore puts it back.
struct Field
{
    std::optional<QString> Values::*setting;
    QString (*read)(const Layout &);
    void (*restore)(Layout &, const QString &);
};

// A list's selection: its index text, restored only when it names an item.
void restoreIndex(const QString &text, int count, const std::function<void(int)> &select)
{
    const std::optional<int> index = NumberRules::textToWhole(text);
    if (index && *index >= 0 && *index < count)
        select(*index);
}

// In the order a restore assigns them.
const Field Fields[] = {
    // The file's readers know the sixteen papers only: it keeps the last of them chosen.
    {&Values::paper, [](const Layout &l) { return QString::number(l.sixteenPaperIndex()); },
     [](Layout &l, const QString &text) {
         restoreIndex(text, PaperCatalogue::Count, [&l](int index) { l.setPaper(index); });
     }},
    {&Values::pictureLeft, [](const Layout &l) { return l.TextImg1Ichi(0); },
     [](Layout &l, const QString &text) { l.setTextImg1Ichi(0, text); }},
    {&Values::pictureTop, [](const Layout &l) { return l.TextImg1Ichi(1); },
     [](Layout &l, const QString &text) { l.setTextImg1Ichi(1, text); }},
    // A magnification that is no item is carried by a line of its own; this one holds
    // the nearest item for readers that know only the list.
    {&Values::magnification,
     [](const Layout &l) {
         return QString::number(l.magnificationItem().value_or(
             LayoutRules::nearestMagnificationItem(l.magnificationFactor())));
     },
     [](Layout &l, const QString &text) {
         restoreIndex(text, int(LayoutRules::magnificationItems().size()),
                      [&l](int item) { l.selectMagnification(item); });
     }},
    {&Values::typedMagnification,
     [](const Layout &l) { return l.magnificationItem() ? QString() : l.magnification(); },
     [](Layout &l, const QString &text) { l.setMagnificationText(text); }},
    {&Values::caption, [](const Layout &l) { return l.caption(); },
     [](Layout &l, const QString &text) { l.setCaption(text); }},
    {&Values::adjustVertical, [](const Layout &l) { return l.workingCorrection(0); },
     [](Layout &l, const QString &text) { l.setWorkingCorrection(0, text); }},
    {&Values::adjustHorizontal, [](const Layout &l) { return l.workingCorrection(1); },
     [](Layout &l, const QString &text) { l.setWorkingCorrection(1, text); }},
};

} // namespace

SettingsFile::Values valuesOf(const Layout &layout)
{
    Values values;
    for (const Field &field : Fields) {
        const QString text = field.read(layout);
        // An item's magnification writes its line empty, as it always was.
        if (field.setting == &Values::typedMagnification && text.isEmpty())
            continue;
        values.*field.setting = text;
    }
    const PaperCorrections &corrections = layout.corrections();
    const int papers = PaperCatalogue::Count;
    values.adjustments.resize(papers);
    for (int k = 0; k < papers; ++k)
        values.adjustments[k] = {corrections.text(k, PaperCorrections::Vertical),
                                 corrections.text(k, PaperCorrections::Horizontal),
                                 corrections.text(k, PaperCorrections::Sender)};
    return values;
}

void apply(const SettingsFile::Values &values, Layout &layout)
{
    for (const Field &field : Fields) {
        if (const std::optional<QString> &text = values.*field.setting)
            field.restore(layout, *text);
    }
    if (!values.currentLayout)
        return;
    const int papers = PaperCatalogue::Count;
    for (int k = 0; k < papers && k < values.adjustments.size(); ++k) {
        const auto &row = values.adjustments[k];
        for (int column = 0; column < PaperCorrections::Columns; ++column) {
            if (row[column])
                layout.corrections().setText(k, column, *row[column]);
        }
    }
}

} // namespace LayoutSettings
