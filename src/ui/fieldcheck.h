// Refusals in the dialogs: the error box, then the focus back on the field at
// fault, so the person can put it right at once.
#pragma once

#include <QString>

#include "menupage/typedaddress.h"

class QLineEdit;

namespace linkfold {

// Shows text in the error box and gives the focus to field.
void RefuseField(QLineEdit* field, const QString& text);

// Refuses an address that cannot be kept as it was given, with the
// message for its verdict. Returns whether it can be kept.
bool CheckAddress(QLineEdit* field, AddressVerdict verdict);

// The data files hold Windows-1252 bytes and nothing is ever stored with a
// substitute, so a field holding any other character is refused: the box
// names the field (fieldName, e.g. "category name") and the first such
// character. Returns whether the field's text can be stored.
bool CheckStorable(QLineEdit* field, const QString& fieldName);

// The first character (a whole code point) of text that has no Windows-1252
// byte, or an empty text when every character has one.
QString FirstUnstorableCharacter(const QString& text);

} // namespace linkfold
