// Modal forms: results, FormShow at every showing, Esc, the close box, and
// the seam through which tests press a form's real buttons.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/platform/form.h"
#include "ui/platform/modalseam.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

// Checks what ShowModal returns and records for a small form whose two buttons set the modal
// results. A test first queues a callback with modal.Expect, then calls ShowModal, which runs the
// callback while the form is open and returns once the form has ended. One form serves a whole
// test, so its text and its count of FormShow calls carry over between showings.
class TestForm : public LfForm {
public:
    TestForm()
    {
        setObjectName("frmTest");
        edit = new QLineEdit(this);
        ok = new QPushButton("OK", this);
        cancel = new QPushButton("Cancel", this);
        ok->move(0, 30);
        cancel->move(80, 30);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
        // Left, top, width and height; the size includes the window frame, as
        // TheFormIsPlacedAsDesigned checks with frameGeometry.
        SetDesignedGeometry(109, 195, 300, 120);
    }
    void FormShow() override
    {
        ++shows;
        visibleAtFormShow = isVisible();
    }
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
    int shows = 0;
    // Starts as true so that the later EXPECT_FALSE passes only if FormShow really ran, and ran
    // before the form became visible.
    bool visibleAtFormShow = true;
};

class FormTest : public UiTest {
protected:
    ModalSeam modal;
    TestForm form;
};

TEST_F(FormTest, ButtonsAndTheCloseBoxGiveTheirResults)
{
    struct Case {
        const char* how;
        std::function<void(TestForm&)> end;
        int result;
    };
    const Case cases[] = {
        {"OK", [](TestForm& f) { f.ok->click(); }, 1},
        {"Cancel", [](TestForm& f) { QTest::mouseClick(f.cancel, Qt::LeftButton); }, 2},
        {"close box", [](TestForm& f) { f.close(); }, 2},
    };
    for (const Case& c : cases) {
        modal.Expect([&](LfForm&) { c.end(form); });
        EXPECT_EQ(form.ShowModal(), c.result) << c.how;
        EXPECT_FALSE(form.isVisible()) << c.how;
        // The close box and the seam's own ending of a form left open both give 2, so the result
        // alone would not tell them apart.
        EXPECT_TRUE(modal.Showings().back().EndedByCallback) << c.how;
    }
}

TEST_F(FormTest, TypedTextComesBackAndTheFormIsKeptBetweenShowings)
{
    modal.Expect([](LfForm& shown) {
        auto& f = static_cast<TestForm&>(shown);
        EXPECT_TRUE(f.isVisible());
        QTest::keyClicks(f.edit, "News");
        f.ok->click();
    });
    // Queued behind the first callback: the first ShowModal returns 1 through OK, the second 2
    // through Cancel.
    modal.Expect([](LfForm& shown) { static_cast<TestForm&>(shown).cancel->click(); });
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_EQ(form.edit->text(), "News");
    EXPECT_EQ(form.ShowModal(), 2);
    EXPECT_EQ(form.edit->text(), "News");  // nothing resets it but a FormShow
    EXPECT_EQ(form.shows, 2);
    EXPECT_FALSE(form.visibleAtFormShow);
    ASSERT_EQ(modal.Showings().size(), 2u);
    EXPECT_EQ(modal.Showings()[0].FormName, "frmTest");
}

TEST_F(FormTest, EscapeDoesNotCloseTheForm)
{
    bool openAfterEscape = false;
    modal.Expect([&](LfForm& f) {
        QTest::keyClick(&f, Qt::Key_Escape);
        // Esc goes to the edit as well, since Qt passes a key that a child leaves unhandled up to
        // its parent.
        QTest::keyClick(form.edit, Qt::Key_Escape);
        openAfterEscape = f.isVisible();
        form.ok->click();
    });
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_TRUE(openAfterEscape);
}

TEST_F(FormTest, AFormLeftOpenEndsWithCancelAndIsRecorded)
{
    modal.Expect([](LfForm&) {});
    EXPECT_EQ(form.ShowModal(), 2);
    EXPECT_EQ(form.ShowModal(), 2);  // nothing queued
    ASSERT_EQ(modal.Showings().size(), 2u);
    // Answered tells whether a callback was queued for the showing, EndedByCallback whether that
    // callback closed the form.
    EXPECT_TRUE(modal.Showings()[0].Answered);
    EXPECT_FALSE(modal.Showings()[0].EndedByCallback);
    EXPECT_FALSE(modal.Showings()[1].Answered);
}

TEST_F(FormTest, OnlyOkAndCancelAreModalResults)
{
    // 0 and 3 lie just outside the accepted results, 1 and 2.
    EXPECT_THROW(form.SetModalResult(0), std::invalid_argument);
    EXPECT_THROW(form.SetModalResult(3), std::invalid_argument);
}

TEST_F(FormTest, TheFormIsPlacedAsDesigned)
{
    QPoint at;
    QSize outer;
    modal.Expect([&](LfForm& f) {
        at = f.frameGeometry().topLeft();
        outer = f.frameGeometry().size();
        f.SetModalResult(2);
    });
    form.ShowModal();
    EXPECT_EQ(at, QPoint(109, 195));
    EXPECT_EQ(outer, QSize(300, 120));
}

}  // namespace
}  // namespace linkfold::test
