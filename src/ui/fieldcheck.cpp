#include "ui/fieldcheck.h"

#include <QLineEdit>

#include "ui/platform/messageboxes.h"
#include "ui/platform/textcodec.h"

namespace linkfold {

void RefuseField(QLineEdit* field, const QString& text)
{
    ShowErrorBox(text);
    field->setFocus(Qt::OtherFocusReason);
}

bool CheckAddress(QLineEdit* field, AddressVerdict verdict)
{
    switch (verdict) {
    case AddressVerdict::Kept:
        return true;
    case AddressVerdict::Empty:
        RefuseField(field, QStringLiteral("URL can't be empty!"));
        return false;
    case AddressVerdict::TypedHttp:
        RefuseField(field, QStringLiteral("Linkfold inserts the \"http://\" for you!"));
        return false;
    case AddressVerdict::OtherScheme:
        RefuseField(field, QStringLiteral("Only web addresses can be kept: leave out \"http://\", or give an "
                                          "address that begins with \"https://\"."));
        return false;
    }
    return false;
}

QString FirstUnstorableCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first 65536 takes two units; test it whole.
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, units);
        if (!IsCatalogueText(character)) return character;
        i += units - 1;
    }
    return {};
}

bool CheckStorable(QLineEdit* field, const QString& fieldName)
{
    const QString bad = FirstUnstorableCharacter(field->text());
    if (bad.isEmpty()) return true;
    RefuseField(field, QStringLiteral("The %1 cannot hold the character \"%2\" (U+%3): the data files "
                                      "store only the characters of Windows-1252 (Western European). "
                                      "Please type it without that character.")
                           .arg(fieldName, bad)
                           .arg(QString::number(bad.toUcs4().value(0), 16).toUpper().rightJustified(4, '0')));
    return false;
}

} // namespace linkfold
