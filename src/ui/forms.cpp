#include "ui/forms.h"

#include <memory>

#include "ui/catdlg.h"
#include "ui/frmdlg.h"
#include "ui/frmopts.h"

namespace linkfold {
namespace {

std::unique_ptr<TfrmCat> createdCat;
std::unique_ptr<Tfrment> createdEnt;
std::unique_ptr<TfrmOptions> createdOptions;

template <class Form>
Form& Existing(Form*& reference, std::unique_ptr<Form>& created)
{
    if (!reference) {
        created = std::make_unique<Form>();
        reference = created.get();
    }
    return *reference;
}

template <class Form>
void Destroy(Form*& reference, std::unique_ptr<Form>& created)
{
    if (created && reference == created.get()) reference = nullptr;
    created.reset();
}

} // namespace

TfrmCat& CategoryForm() { return Existing(frmCat, createdCat); }
Tfrment& EntryForm() { return Existing(frment, createdEnt); }
TfrmOptions& OptionsForm() { return Existing(frmOptions, createdOptions); }

void DestroyCreatedForms()
{
    Destroy(frmOptions, createdOptions);
    Destroy(frment, createdEnt);
    Destroy(frmCat, createdCat);
}

} // namespace linkfold
