// Refusals in the dialogs: the error box, then the focus back on the field at
// fault, so the person can put it right at once.
#pragma once

#include <QString>

#include "catalogue/linkaddress.h"

class QLineEdit;

namespace linkfold {

// Shows text in the error box and gives the focus to field.
void RefuseField(QLineEdit* field, const QString& text);

// Refuses an address that cannot be kept as it was given, with the
// message for its verdict. Returns whether it can be kept.
bool CheckAddress(QLineEdit* field, AddressVerdict verdict);

// Whether the field's text is no name: empty or white space alone, as the
// catalogue sees names (IsBlankName). A text that cannot be stored is not
// blank; CheckStorable refuses it.
bool IsBlankField(const QLineEdit* field);

// What the data files can keep of a field: its name in the refusals
// ("entry name"), what such texts are called ("names"), and its room in bytes.
struct StoredField {
    QString Name;
    QString Kind;
    int Capacity = 0;
};

// Whether the field's text can be stored whole. Any character can, but the
// invisible ones without a stored form (a lone half of a surrogate pair, the
// control characters U+0080..U+009F but five); and a text must fit the
// field's bytes, where a character outside Western European takes several.
// Otherwise the box names the first such character, or how many characters
// fit, and nothing is ever cut or replaced silently.
bool CheckStorable(QLineEdit* field, const StoredField& stored);

// The first character (a whole code point) of text that has no stored form,
// or an empty text when every character has one.
QString FirstUnstorableCharacter(const QString& text);

}  // namespace linkfold
