// The one place that says which control holds which lasting value of the layout, and
// how the settings file and the print job name it.
#include "app/layout_state.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "base/number_rules.h"
#include "paper/adjust_panel.h"
#include "paper/settings_panel.h"
#include "print/print_layout.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <variant>

namespace {

// A lasting value and its control. A list carries its selection in the settings file
// and its row text in the print job; a box or label carries its text in both. The
// magnification in force may be typed rather than an item: its own lines below.
struct Field
{
    std::variant<QComboBox *, QLabel *, LimitedLineEdit *, QLineEdit *> control;
    std::optional<QString> SettingsFile::Values::*setting = nullptr; // null: not saved
    QString PrintJob::LayoutTexts::*print = nullptr;                 // null: not printed
    void (Form1::*select)(int) = nullptr; // a list's selection, raising its event
};

// In the order a restore assigns them: the paper moves the picture's position boxes,
// the magnification reads them.
QList<Field> fields(const Form1 &w)
{
    using S = SettingsFile::Values;
    using P = PrintJob::LayoutTexts;
    const auto &adjust = w.TextIchi;
    // clang-format off
    return {
        {w.ComboP,          &S::paper,            &P::paperRecord,   &Form1::selectPaper},
        {w.TextImg1Ichi[0], &S::pictureLeft,      &P::pictureLeft},
        {w.TextImg1Ichi[1], &S::pictureTop,       &P::pictureTop},
        {w.ComboIbai,       &S::magnification,    nullptr,           &Form1::selectMagnification},
        {w.Label1,          &S::caption,          nullptr},
        {adjust[0],         &S::adjustVertical,   &P::adjustV},
        {adjust[1],         &S::adjustHorizontal, &P::adjustH},
        {adjust[3],         nullptr,              &P::flap},
        {w.LabelSize[0],    nullptr,              &P::paperWidth},
        {w.LabelSize[1],    nullptr,              &P::paperHeight},
        {w.LabelPicsize[0], nullptr,              &P::trueWidth},
        {w.LabelPicsize[1], nullptr,              &P::trueHeight},
    };
    // clang-format on
}

// The text a control shows: for a list, its selected row.
struct ShownText
{
    QString operator()(const QComboBox *list) const { return list->currentText(); }
    QString operator()(const QLabel *label) const { return label->text(); }
    QString operator()(const QLineEdit *box) const { return box->text(); }
};

// The value as the settings file carries it: for a list, its selection.
QString savedText(const Field &field)
{
    if (const auto *list = std::get_if<QComboBox *>(&field.control))
        return QString::number((*list)->currentIndex());
    return std::visit(ShownText(), field.control);
}

} // namespace

PrintJob::LayoutTexts Form1::layoutTexts() const
{
    PrintJob::LayoutTexts texts;
    texts.paperIndex = ComboP->currentIndex();
    texts.magnification = m_magnification;
    for (const Field &field : fields(*this)) {
        if (field.print)
            texts.*field.print = std::visit(ShownText(), field.control);
    }
    texts.upsideDown = m_corrections.upsideDown(texts.paperIndex);
    return texts;
}

SettingsFile::Values Form1::settingsValues() const
{
    const int papers = adjustedPaperCount();
    SettingsFile::Values values;
    for (const Field &field : fields(*this)) {
        if (field.setting)
            values.*field.setting = savedText(field);
    }
    // A magnification that is no item goes on a line of its own; the list index
    // carries the nearest item for readers that know only the list.
    const double m = NumberRules::textToNumber(m_magnification);
    if (!LayoutRules::magnificationItem(m)) {
        values.magnification = QString::number(LayoutRules::nearestMagnificationItem(m));
        values.typedMagnification = m_magnification;
    }
    values.adjustments.resize(papers);
    for (int k = 0; k < papers; ++k)
        values.adjustments[k] = {m_corrections.text(k, PaperCorrections::Vertical),
                                 m_corrections.text(k, PaperCorrections::Horizontal),
                                 m_corrections.text(k, PaperCorrections::Sender)};
    return values;
}

void Form1::applySettings(const SettingsFile::Values &values)
{
    // Each assignment raises its control's event, as a choice by the user would.
    auto restore = [this](const Field &field, const QString &text) {
        if (auto *const *list = std::get_if<QComboBox *>(&field.control)) {
            const std::optional<int> index = NumberRules::textToWhole(text);
            if (index && *index >= 0 && *index < (*list)->count())
                (this->*field.select)(*index);
        } else if (auto *const *label = std::get_if<QLabel *>(&field.control)) {
            (*label)->setText(text);
        } else if (auto *const *box = std::get_if<LimitedLineEdit *>(&field.control)) {
            (*box)->showValue(text);
        } else {
            std::get<QLineEdit *>(field.control)->setText(text);
        }
    };
    for (const Field &field : fields(*this)) {
        if (field.setting && values.*field.setting)
            restore(field, *(values.*field.setting));
        // A typed magnification replaces the item nearest to it.
        if (field.select == &Form1::selectMagnification && values.typedMagnification)
            setMagnificationText(*values.typedMagnification);
    }
    if (!values.currentLayout)
        return;
    const int papers = adjustedPaperCount();
    for (int k = 0; k < papers && k < values.adjustments.size(); ++k) {
        const auto &row = values.adjustments[k];
        for (int column = 0; column < PaperCorrections::Columns; ++column) {
            if (row[column])
                m_corrections.setText(k, column, *row[column]);
        }
    }
}
