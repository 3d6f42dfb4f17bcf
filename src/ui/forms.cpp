#include "ui/forms.h"

#include "ui/catdlg.h"
#include "ui/frmdlg.h"
#include "ui/frmopts.h"

namespace linkfold {
namespace {

// The dialogs created here, until DestroyCreatedForms. Plain pointers, not
// owners at namespace scope: when Qt ends the program with exit() (a lost
// display), the destructors of such owners would run after Qt's own statics
// are gone and destroy widgets of a dead application. The end of the process
// takes the dialogs with it instead.
TfrmCat* createdCat = nullptr;
Tfrment* createdEnt = nullptr;
TfrmOptions* createdOptions = nullptr;

template <class Form>
Form& Existing(Form*& reference, Form*& created)
{
    if (!reference) {
        delete created;  // one whose reference was set elsewhere since
        created = new Form();
        reference = created;
    }
    return *reference;
}

template <class Form>
void Destroy(Form*& reference, Form*& created)
{
    if (created && reference == created) reference = nullptr;
    delete created;
    created = nullptr;
}

}  // namespace

TfrmCat& CategoryForm() { return Existing(frmCat, createdCat); }
Tfrment& EntryForm() { return Existing(frment, createdEnt); }
TfrmOptions& OptionsForm() { return Existing(frmOptions, createdOptions); }

void DestroyCreatedForms()
{
    Destroy(frmOptions, createdOptions);
    Destroy(frment, createdEnt);
    Destroy(frmCat, createdCat);
}

}  // namespace linkfold
