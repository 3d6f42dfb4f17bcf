#include "ui/platform/form.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "ui/platform/errorguard.h"
#include "ui/platform/modalseam.h"
#include "ui/platform/screenplace.h"

namespace linkfold {

LfForm::LfForm(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void LfForm::SetDesignedGeometry(int left, int top, int outerWidth, int outerHeight)
{
    designed_ = QRect(left, top, outerWidth, outerHeight);
}

void LfForm::PlaceAsDesigned()
{
    if (!designed_.isValid()) return;
    // The frame is known only once the window exists, and only where the
    // window system tells it; otherwise the whole outer size is the client's.
    if (!windowHandle()) create();
    QMargins frame;
    if (QWindow* window = windowHandle()) frame = window->frameMargins();
    resize(designed_.width() - frame.left() - frame.right(), designed_.height() - frame.top() - frame.bottom());
    MoveOnScreen(*this, designed_.topLeft());
}

int LfForm::ShowModal()
{
    Guarded([this] { FormShow(); });
    PlaceAsDesigned();
    setResult(mrCancel);

    if (ModalSeam* seam = ModalSeam::Installed()) {
        ModalSeam::Callback callback = seam->TakeCallback();
        const bool answered = static_cast<bool>(callback);
        bool endedByCallback = false;
        // Fires inside the modal loop, once the form is up; dies with this call.
        QTimer once;
        once.setSingleShot(true);
        connect(&once, &QTimer::timeout, this, [this, &callback, &endedByCallback] {
            if (callback) Guarded([&] { callback(*this); });
            endedByCallback = !isVisible();
            if (isVisible()) done(mrCancel);
        });
        once.start(0);
        const int result = exec();
        seam->Record({objectName(), answered, endedByCallback, result});
        return result;
    }
    return exec();
}

void LfForm::SetModalResult(int result)
{
    if (result != mrOk && result != mrCancel) throw std::invalid_argument("A modal result is 1 (OK) or 2 (Cancel)");
    done(result);
}

void LfForm::accept() { done(mrOk); }

void LfForm::reject() { done(mrCancel); }

void LfForm::keyPressEvent(QKeyEvent* event)
{
    // No button answers Esc: the form stays open.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace linkfold
