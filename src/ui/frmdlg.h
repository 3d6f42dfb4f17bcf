// The link dialog: a link's name and its address, typed for New or changed
// for Edit.
#pragma once

#include "catalogue/tables.h"
#include "ui/platform/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace linkfold {

// The name and address handed to and from the dialog: the caller fills them
// before the showing, and OK writes back what was typed (Cancel leaves them).
extern NameText DlgEntName;
extern URLText DlgEntURL;

// The program's one instance is frment (forms.h).
class Tfrment : public LfForm {
    Q_OBJECT
public:
    explicit Tfrment(QWidget* parent = nullptr);

    // Controls, named as their objectName.
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* edtEnt;
    QLineEdit* edtURL;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOKClick();
    void btnCancelClick();

protected:
    void FormShow() override;
};

}  // namespace linkfold
