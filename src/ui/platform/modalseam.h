// Lets a test work a modal form through its real controls: while a ModalSeam
// exists, each showing of an LfForm runs the next queued callback once the
// form is up (after its FormShow), inside the modal loop. The callback types
// into the form and clicks its real buttons. A form still open after its
// callback, or shown with no callback queued, is ended with Cancel (2) so a
// test never hangs; that is recorded.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace linkfold {

class LfForm;

struct ModalShowing {
    QString FormName;      // objectName of the form
    bool Answered;         // a callback was queued for it
    bool EndedByCallback;  // the callback closed it itself
    int Result;            // what ShowModal returned
};

class ModalSeam {
public:
    using Callback = std::function<void(LfForm& form)>;

    ModalSeam();
    ~ModalSeam();
    ModalSeam(const ModalSeam&) = delete;
    ModalSeam& operator=(const ModalSeam&) = delete;

    void Expect(Callback callback) { callbacks_.push_back(std::move(callback)); }
    const std::vector<ModalShowing>& Showings() const { return showings_; }
    std::size_t PendingCallbacks() const { return callbacks_.size(); }

    static ModalSeam* Installed();

    // Used by LfForm::ShowModal.
    Callback TakeCallback();
    void Record(ModalShowing showing) { showings_.push_back(std::move(showing)); }

private:
    std::deque<Callback> callbacks_;
    std::vector<ModalShowing> showings_;
    ModalSeam* previous_;
};

}  // namespace linkfold
