// The print-choice file is read when the print dialog is first made; it names the
// printer and the paper row chosen last. Any content must read without fault.
#include "print/print_choice_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const PrintChoiceFile::Choice choice = PrintChoiceFile::parse(bytes);
    // A value ends at a comma or at its line's end, so none can hold one.
    for (const std::optional<QString> &value : {choice.printer, choice.paperRow}) {
        if (value && (value->contains(u',') || value->contains(u'\n') || value->contains(u'\r')))
            std::abort();
    }
    return 0;
}
