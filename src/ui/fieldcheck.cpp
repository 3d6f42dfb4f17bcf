/*
 * Checks what was typed in a dialog's field before it is stored, and on a refusal shows a message
 * and puts the focus back on that field. The link dialog runs the blank check, the address check
 * and then CheckStorable on each field, stopping at the first failure, so one press of OK shows
 * one refusal at most. The field's text is only read here, never changed.
 */
#include "ui/fieldcheck.h"

#include <QLineEdit>

#include "catalogue/blankname.h"
#include "catalogue/cataloguetext.h"
#include "ui/platform/messageboxes.h"
#include "ui/platform/textcodec.h"

namespace linkfold {

void RefuseField(QLineEdit* field, const QString& text)
{
    ShowErrorBox(text);
    field->setFocus(Qt::OtherFocusReason);
}

bool IsBlankField(const QLineEdit* field)
{
    const QString text = field->text();
    // The order matters: text without a stored form stops at the first test and is never
    // converted.
    return IsCatalogueText(text) && IsBlankName(ToCatalogueText(text));
}

bool CheckAddress(QLineEdit* field, AddressVerdict verdict)
{
    switch (verdict) {
    case AddressVerdict::Kept: return true;
    case AddressVerdict::Empty: RefuseField(field, QStringLiteral("URL can't be empty!")); return false;
    case AddressVerdict::TypedHttp:
        RefuseField(field, QStringLiteral("Linkfold inserts the \"http://\" for you!"));
        return false;
    case AddressVerdict::OtherScheme:
        RefuseField(field, QStringLiteral("Only web addresses can be kept: leave out \"http://\", or give an "
                                          "address that begins with \"https://\"."));
        return false;
    }
    // Reached only by a verdict not listed above, which is refused without a message.
    return false;
}

QString FirstUnstorableCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first 65536 takes two units; test it whole.
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QString character = text.mid(i, units);
        if (!IsCatalogueText(character)) return character;
        // The loop adds one itself, so a surrogate pair (units 2) moves on by two in all and its
        // second half is never tested alone.
        i += units - 1;
    }
    return {};
}

bool CheckStorable(QLineEdit* field, const StoredField& stored)
{
    const QString bad = FirstUnstorableCharacter(field->text());
    if (!bad.isEmpty()) {
        // One unit is enough for the message, since the characters without a stored form are
        // single units. The hexadecimal is padded to four digits: 0x85 reads U+0085.
        RefuseField(field, QStringLiteral("The %1 cannot hold the invisible character U+%2. "
                                          "Please type it without that character.")
                               .arg(stored.Name)
                               .arg(QString::number(bad.at(0).unicode(), 16).toUpper().rightJustified(4, '0')));
        return false;
    }
    // The room is measured on the converted bytes, not on the typed characters, and a text of
    // exactly the capacity still fits.
    const std::string bytes = ToCatalogueText(field->text());
    const auto capacity = std::size_t(stored.Capacity);
    if (bytes.size() <= capacity) return true;
    // The person is told a number of characters, so those in the part that FittingLength allows
    // are counted; the capacity in bytes would promise too many when some take several.
    const std::size_t fit = CharacterCount(std::string_view(bytes).substr(0, FittingLength(bytes, capacity)));
    // Two characters always fit (a reference takes at most 10 bytes): the plural holds.
    RefuseField(field, QStringLiteral("The %1 is too long: only its first %2 characters fit (%3 take at most %4 "
                                      "bytes; characters outside Western European take several).")
                           .arg(stored.Name)
                           .arg(fit)
                           .arg(stored.Kind)
                           .arg(stored.Capacity));
    return false;
}

}  // namespace linkfold
