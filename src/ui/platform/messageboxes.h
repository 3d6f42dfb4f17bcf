// The program's message boxes. Each returns the modal result of the button
// pressed: 1 = OK, 2 = Cancel (closing a confirmation box counts as Cancel).
// The text is shown as plain text: a name such as "<b>News</b>" or
// "a &lt; b" shows exactly those characters.
#pragma once

#include <QString>

namespace linkfold {

// The button Enter presses in a confirmation box. A question whose "OK"
// could lose data defaults to "Cancel".
enum class ConfirmDefault { Ok, Cancel };

int ShowErrorBox(const QString& text);  // "Error", error icon, "OK"
// "Confirm", question icon, "OK" and "Cancel"
int ShowConfirmBox(const QString& text, ConfirmDefault defaultButton = ConfirmDefault::Ok);
int ShowPlainBox(const QString& text);     // application title, no icon, "OK"
int ShowErrorReport(const QString& text);  // application title, error icon, "OK"
// Application title, question icon, two buttons named first and second:
// 1 for first, 2 for second. The first is the default, and Esc or closing the
// box gives it too, so it must be the answer that loses nothing.
int ShowChoiceBox(const QString& text, const QString& first, const QString& second);

// The program breaks lines with lone CR characters; Qt breaks only on LF.
// For showing only: the program's texts keep their CRs.
QString TextForDisplay(const QString& text);

}  // namespace linkfold
