// The dialogs of the program: none exists while the main window starts; each
// is created the first time it is opened and the same one serves every later
// opening.
#include <QDialog>
#include <QPushButton>

#include "dialogdriver.h"
#include "ui/platform/modalseam.h"

namespace linkfold::test {
namespace {

// The main window as the program creates it: no dialog set beforehand.
class FormsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<TfrmMain>();
        frmMain = window.get();
    }
    void TearDown() override
    {
        DestroyCreatedForms();
        frmMain = nullptr;
        window.reset();
        UiTest::TearDown();
    }
    static int DialogCount()
    {
        int dialogs = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) dialogs += qobject_cast<QDialog*>(w) != nullptr;
        return dialogs;
    }
    std::unique_ptr<TfrmMain> window;
    ModalSeam modal;
};

TEST_F(FormsTest, TheWindowStartsWithoutDialogs)
{
    ASSERT_TRUE(window->ShowMainWindow());
    EXPECT_EQ(frmCat, nullptr);
    EXPECT_EQ(frment, nullptr);
    EXPECT_EQ(frmOptions, nullptr);
    EXPECT_EQ(DialogCount(), 0);
}

TEST_F(FormsTest, EachDialogIsCreatedWhenFirstOpenedAndKept)
{
    ASSERT_TRUE(window->ShowMainWindow());
    modal.Expect(TypeCategory("News"));
    window->btnNewCat->click();
    ASSERT_NE(frmCat, nullptr);
    EXPECT_EQ(frmCat->objectName(), "frmCat");
    EXPECT_EQ(frment, nullptr);
    EXPECT_EQ(ItemTexts(*window->lstCategory), std::vector<std::string>{"News"});

    TfrmCat* const first = frmCat;
    modal.Expect(TypeCategory("Tools"));
    window->btnNewCat->click();
    EXPECT_EQ(frmCat, first);
    EXPECT_EQ(ItemTexts(*window->lstCategory), (std::vector<std::string>{"News", "Tools"}));

    modal.Expect(TypeLink("Paper", "paper.example"));
    window->btnNewEnt->click();
    ASSERT_NE(frment, nullptr);
    EXPECT_EQ(frment->objectName(), "frment");
    EXPECT_EQ(ItemTexts(*window->lstEntry), std::vector<std::string>{"Paper"});

    modal.Expect([](LfForm& form) { form.reject(); });
    window->btnOptions->click();
    ASSERT_NE(frmOptions, nullptr);
    EXPECT_EQ(frmOptions->objectName(), "frmOptions");
    ASSERT_EQ(modal.Showings().size(), 4u);
    EXPECT_EQ(modal.Showings()[3].FormName, "frmOptions");
    EXPECT_EQ(DialogCount(), 3);

    DestroyCreatedForms();
    EXPECT_EQ(frmCat, nullptr);
    EXPECT_EQ(frment, nullptr);
    EXPECT_EQ(frmOptions, nullptr);
    EXPECT_EQ(DialogCount(), 0);
}

// A dialog that is already referenced (as the window tests set them) is the
// one opened, and it is not destroyed with the created ones.
TEST_F(FormsTest, AReferencedDialogIsUsedAndLeftAlone)
{
    TfrmCat own;
    frmCat = &own;
    ASSERT_TRUE(window->ShowMainWindow());
    modal.Expect(TypeCategory("News"));
    window->btnNewCat->click();
    EXPECT_EQ(frmCat, &own);
    EXPECT_EQ(modal.Showings().size(), 1u);
    EXPECT_EQ(ItemTexts(*window->lstCategory), std::vector<std::string>{"News"});
    DestroyCreatedForms();
    EXPECT_EQ(frmCat, &own);
    frmCat = nullptr;
}

}  // namespace
}  // namespace linkfold::test
