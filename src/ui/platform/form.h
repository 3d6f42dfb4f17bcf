// A modal form: shown with ShowModal, which returns 1 (OK) or 2 (Cancel).
// Between showings it is hidden, never destroyed, so its controls keep their
// state unless FormShow resets them.
#pragma once

#include <QDialog>
#include <QRect>

namespace linkfold {

class LfForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit LfForm(QWidget* parent = nullptr);

    // Runs FormShow, shows the form at its designed place and blocks until it
    // ends. Its close box ends it with 2; Esc does nothing.
    int ShowModal();
    // 1 or 2: ends the showing with that result.
    void SetModalResult(int result);

    // Screen position and outer size (frame and caption included) as designed.
    // Each showing puts the form there when it fits the screen's free area,
    // otherwise just far enough in to be wholly visible (MoveOnScreen); the
    // window system may still move it.
    void SetDesignedGeometry(int left, int top, int outerWidth, int outerHeight);

protected:
    // Runs at every showing, before the form becomes visible.
    virtual void FormShow() {}

    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void accept() override;
    void reject() override;  // the close box

private:
    void PlaceAsDesigned();
    QRect designed_;
};

}  // namespace linkfold
