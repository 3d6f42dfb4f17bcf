// The category dialog: one name, typed for New or changed for Edit.
#pragma once

#include "catalogue/tables.h"
#include "ui/platform/form.h"

class QLineEdit;
class QPushButton;

namespace linkfold {

// The name handed to and from the dialog: the caller fills it before the
// showing, and OK writes back what was typed (Cancel leaves it alone).
extern NameText DlgCatName;

// The program's one instance is frmCat (forms.h).
class TfrmCat : public LfForm {
    Q_OBJECT
public:
    explicit TfrmCat(QWidget* parent = nullptr);

    // Controls, named as their objectName.
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLineEdit* edtCat;

    void btnOKClick();
    void btnCancelClick();

protected:
    void FormShow() override;
};

}  // namespace linkfold
