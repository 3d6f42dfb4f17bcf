#include "ui/frmdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/linkaddress.h"
#include "ui/fieldcheck.h"
#include "ui/forms.h"
#include "ui/platform/controls.h"
#include "ui/platform/formfont.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/textcodec.h"

namespace linkfold {

NameText DlgEntName;
URLText DlgEntURL;
Tfrment* frment = nullptr;

Tfrment::Tfrment(QWidget* parent) : LfForm(parent)
{
    setObjectName(QStringLiteral("frment"));
    setWindowTitle(QStringLiteral("Category Entry"));
    setFont(FormFont());
    SetDesignedGeometry(109, 195, 497, 127);

    Label1 = Place(new QLabel(QStringLiteral("Entry:"), this), "Label1", 16, 16, 31, 13);
    Label2 = Place(new QLabel(QStringLiteral("URL"), this), "Label2", 16, 48, 22, 13);
    Label1->setTextFormat(Qt::PlainText);
    Label2->setTextFormat(Qt::PlainText);
    edtEnt = Place(new QLineEdit(this), "edtEnt", 48, 8, 313, 21);
    // No text that fits holds more characters than bytes, so this cap never
    // stops one; OK checks the bytes (a character outside Western European
    // takes several).
    edtEnt->setMaxLength(NameCapacity);
    edtURL = Place(new QLineEdit(this), "edtURL", 48, 40, 433, 21);
    edtURL->setMaxLength(URLCapacity);
    btnOK = Place(new QPushButton(QStringLiteral("OK"), this), "btnOK", 167, 72, 75, 25);
    btnOK->setDefault(true);  // Enter presses it
    btnCancel = Place(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel", 247, 72, 75, 25);

    setTabOrder(edtEnt, edtURL);
    setTabOrder(edtURL, btnOK);
    setTabOrder(btnOK, btnCancel);

    ConnectGuarded(btnOK, &QPushButton::clicked, this, &Tfrment::btnOKClick);
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, &Tfrment::btnCancelClick);
}

void Tfrment::FormShow()
{
    edtEnt->setFocus(Qt::OtherFocusReason);
    edtEnt->setText(FromCatalogueText(DlgEntName.View()));
    edtURL->setText(FromCatalogueText(DlgEntURL.View()));
}

// The checks in this order, stopping at the first that fails. Addresses are
// kept as the page opens them: "https://" ones whole, any other without a
// scheme, as the page puts "http://" in front of it.
void Tfrment::btnOKClick()
{
    if (IsBlankField(edtEnt)) {
        RefuseField(edtEnt, QStringLiteral("Category name can't be empty!"));
        return;
    }
    const TypedAddress address = ReadTypedAddress(edtURL->text().toStdString());
    if (!CheckAddress(edtURL, address.Verdict)) return;
    if (!CheckStorable(edtEnt, {QStringLiteral("entry name"), QStringLiteral("names"), NameCapacity})) return;
    if (!CheckStorable(edtURL, {QStringLiteral("URL"), QStringLiteral("addresses"), URLCapacity})) return;
    DlgEntName.Assign(ToCatalogueText(edtEnt->text()));
    DlgEntURL.Assign(ToCatalogueText(QString::fromStdString(address.Stored)));
    SetModalResult(mrOk);
}

void Tfrment::btnCancelClick() { SetModalResult(mrCancel); }

}  // namespace linkfold
