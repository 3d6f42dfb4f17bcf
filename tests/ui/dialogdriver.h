// Working the category and link dialogs and the confirmation box as a person
// would: typing into the real edit boxes, pressing the real buttons.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "catalogue/invariants.h"
#include "ui/catdlg.h"
#include "ui/frmdlg.h"
#include "ui/platform/listbox.h"
#include "ui/platform/modalseam.h"
#include "uitest.h"

namespace linkfold::test {

// Replaces the text of field as typing over a selection does (the maximum
// length applies).
inline void TypeOver(QLineEdit* field, const QString& text)
{
    field->selectAll();
    field->insert(text);
}

// Presses the button with the mouse; the focus is on it when it is pressed.
inline void Press(QPushButton* button)
{
    button->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(button, Qt::LeftButton);
}

inline ModalSeam::Callback TypeCategory(const QString& name)
{
    return [name](LfForm&) {
        TypeOver(frmCat->edtCat, name);
        Press(frmCat->btnOK);
    };
}

inline ModalSeam::Callback TypeLink(const QString& name, const QString& url)
{
    return [name, url](LfForm&) {
        TypeOver(frment->edtEnt, name);
        TypeOver(frment->edtURL, url);
        Press(frment->btnOK);
    };
}

// The same; when the dialog refuses what was typed and stays open, the field
// that has the focus is named in *focus and the dialog is left by Cancel.
inline ModalSeam::Callback TypeLinkOrCancel(const QString& name, const QString& url, QString* focus)
{
    return [name, url, focus](LfForm& f) {
        TypeOver(frment->edtEnt, name);
        TypeOver(frment->edtURL, url);
        Press(frment->btnOK);
        if (!f.isVisible()) return;
        *focus = f.focusWidget()->objectName();
        Press(frment->btnCancel);
    };
}

// The main window started on the files of the test's folder, with the
// dialogs answered through the modal seam.
class DialogTest : public MainWindowTest {
protected:
    void NewCategory(const QString& name)
    {
        modal.Expect(TypeCategory(name));
        window->btnNewCat->click();
    }
    void NewLink(const QString& name, const QString& url)
    {
        modal.Expect(TypeLink(name, url));
        window->btnNewEnt->click();
    }
    // A person's click on a list item: raises the list's click handler.
    static void ClickItem(LfListBox* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    std::vector<std::string> Categories() const { return ItemTexts(*window->lstCategory); }
    std::vector<std::string> Links() const { return ItemTexts(*window->lstEntry); }
    // Every category of the list with its links, one line each ("Art: a b"),
    // as a person sees them by clicking each in turn.
    std::string CatalogueShown()
    {
        std::string text;
        for (int row = 0; row < window->lstCategory->Count(); ++row) {
            ClickItem(window->lstCategory, row);
            text += Categories()[row] + ":";
            for (const std::string& link : Links()) text += " " + link;
            text += "\n";
        }
        return text;
    }

    ModalSeam modal;
};

// Ways to answer a real confirmation box (no message seam installed).
struct BoxAnswer {
    const char* how;
    std::function<void(QMessageBox&)> answer;
    bool goesOn;  // whether the command goes on
};

inline std::vector<BoxAnswer> ConfirmationAnswers()
{
    const auto pressButton = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox& box) { QTest::mouseClick(box.button(which), Qt::LeftButton); };
    };
    return {{"OK", pressButton(QMessageBox::Ok), true},
            {"Cancel", pressButton(QMessageBox::Cancel), false},
            {"close box", [](QMessageBox& box) { box.close(); }, false}};
}

// Answers the next message box that opens, and records its text.
inline void AnswerNextBox(const std::function<void(QMessageBox&)>& answer, QString* text)
{
    QTimer::singleShot(0, [answer, text] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *text = box->text();
                answer(*box);
                return;
            }
        ADD_FAILURE() << "no message box is showing";
    });
}

}  // namespace linkfold::test
