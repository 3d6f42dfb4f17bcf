/*
 * Builds a small form with one name field and carries the name through a global. Showing the form
 * converts the name from the catalogue's text into the field; OK checks the field and converts it
 * back. The modal result tells OK from Cancel.
 */
#include "ui/catdlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/fieldcheck.h"
#include "ui/forms.h"
#include "ui/platform/formfont.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/textcodec.h"

namespace linkfold {

NameText DlgCatName;
TfrmCat* frmCat = nullptr;

TfrmCat::TfrmCat(QWidget* parent) : LfForm(parent)
{
    setObjectName(QStringLiteral("frmCat"));
    setWindowTitle(QStringLiteral("Category"));
    setFont(FormFont());
    SetDesignedGeometry(209, 187, 327, 104);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(78, 40, 75, 25);
    btnOK->setDefault(true);  // Enter presses it
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(166, 40, 75, 25);
    edtCat = new QLineEdit(QStringLiteral("12345678901234567890123456789012345678901234567890"), this);
    edtCat->setObjectName(QStringLiteral("edtCat"));
    edtCat->setGeometry(8, 8, 305, 21);
    // No text that fits holds more characters than bytes, so this cap never
    // stops one; OK checks the bytes (a character outside Western European
    // takes several).
    edtCat->setMaxLength(NameCapacity);

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, edtCat);

    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmCat::btnOKClick);
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, &TfrmCat::btnCancelClick);
}

void TfrmCat::FormShow()
{
    // The tab order begins at the OK button, so the field has to be given the focus here for
    // typing to start in it.
    edtCat->setFocus(Qt::OtherFocusReason);
    // Replaces the constructor's digits at the first showing, and at later ones whatever the field
    // still held, such as a name that was cancelled.
    edtCat->setText(FromCatalogueText(DlgCatName.View()));
}

void TfrmCat::btnOKClick()
{
    // Both checks return before the name or the modal result is set, so a refused entry leaves
    // DlgCatName as it was.
    if (IsBlankField(edtCat)) {
        RefuseField(edtCat, QStringLiteral("Category name can't be empty!"));
        return;
    }
    if (!CheckStorable(edtCat, {QStringLiteral("category name"), QStringLiteral("names"), NameCapacity})) return;
    // Stored before the modal result is set, so that the new name is in place once the result says
    // OK.
    DlgCatName.Assign(ToCatalogueText(edtCat->text()));
    SetModalResult(mrOk);
}

void TfrmCat::btnCancelClick() { SetModalResult(mrCancel); }

}  // namespace linkfold
