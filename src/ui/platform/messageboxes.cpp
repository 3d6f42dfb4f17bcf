/*
 * Builds and runs the modal boxes and turns the button pressed into 1 or 2. The boxes with OK, or
 * OK and Cancel, differ only in the arguments they hand to Show; the choice box is built
 * separately because its buttons have their own names and roles. Both paths ask for an installed
 * MessageSeam first, and when there is one it gives the result and no QMessageBox is made.
 */
#include "ui/platform/messageboxes.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/platform/apptitle.h"
#include "ui/platform/messageseam.h"

namespace linkfold {
namespace {

// defaultResult is the result of the button Enter presses: 1 (OK) or, in a
// box with "Cancel", 2.
int Show(MessageKind kind, QMessageBox::Icon icon, const QString& caption, const QString& text, bool withCancel,
         int defaultResult = 1)
{
    if (MessageSeam* seam = MessageSeam::Installed()) return seam->Take(kind, caption, text, defaultResult);

    // No parent: the box is centred on the screen and blocks every window.
    QMessageBox box(icon, caption, TextForDisplay(text));
    // Names of categories and links are shown as typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    QPushButton* cancel = nullptr;
    if (withCancel) {
        cancel = box.addButton(QMessageBox::Cancel);
        cancel->setText(QStringLiteral("Cancel"));
        box.setEscapeButton(cancel);
    } else {
        // With OK alone, Esc or closing the box counts as OK, so the result is 1.
        box.setEscapeButton(ok);
    }
    // Without a Cancel button even a defaultResult of 2 falls back to OK, so the pointer passed is
    // never null.
    box.setDefaultButton(cancel && defaultResult == 2 ? cancel : ok);
    box.exec();
    return box.clickedButton() == ok ? 1 : 2;
}

}  // namespace

int ShowErrorBox(const QString& text)
{
    return Show(MessageKind::Error, QMessageBox::Critical, QStringLiteral("Error"), text, false);
}

int ShowConfirmBox(const QString& text, ConfirmDefault defaultButton)
{
    return Show(MessageKind::Confirm, QMessageBox::Question, QStringLiteral("Confirm"), text, true,
                defaultButton == ConfirmDefault::Cancel ? 2 : 1);
}

int ShowPlainBox(const QString& text)
{
    return Show(MessageKind::Plain, QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle), text, false);
}

int ShowErrorReport(const QString& text)
{
    return Show(MessageKind::ErrorReport, QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), text, false);
}

int ShowChoiceBox(const QString& text, const QString& first, const QString& second)
{
    const QString caption = QString::fromLatin1(ApplicationTitle);
    // The names go in the order of their results, first for 1 and second for 2.
    if (MessageSeam* seam = MessageSeam::Installed())
        return seam->Take(MessageKind::Choice, caption, text, 1, {first, second});

    QMessageBox box(QMessageBox::Question, caption, TextForDisplay(text));
    box.setTextFormat(Qt::PlainText);
    QPushButton* firstButton = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* secondButton = box.addButton(second, QMessageBox::DestructiveRole);
    box.setDefaultButton(firstButton);
    box.setEscapeButton(firstButton);
    box.exec();
    // Tests for the second button, so that every other way out gives 1; Show does the reverse and
    // gives 2 for all but OK.
    return box.clickedButton() == secondButton ? 2 : 1;
}

QString TextForDisplay(const QString& text)
{
    QString shown = text;
    // Pairs go before lone CRs: "a\r\nb" becomes "a\nb", where the other order would make it
    // "a\n\nb" with an empty line between.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace linkfold
