// Text in any script typed into the dialogs: stored in the data files as
// Windows-1252 with references for what it lacks, shown back exactly as typed
// in the next run, and refused with the characters that fit when too long.
#include <QCheckBox>
#include <filesystem>

#include "catalogue/cataloguetext.h"
#include "catalogue/tables.h"
#include "core/scriptnames.h"
#include "dialogdriver.h"

namespace linkfold::test {
namespace {

using AnyScriptTest = DialogTest;

struct Typed {
    std::string category;
    std::string name;
    std::string url;
};

// Each category holds one link; no two categories share a name. The last
// fill their bytes to the limit, a reference last.
const Typed TypedTexts[] = {
    {"\xD0\xAF\xD0\xBD\xD0\xB4\xD0\xB5\xD0\xBA\xD1\x81", "\xD0\x9F\xD0\xBE\xD0\xB8\xD1\x81\xD0\xBA",
     "ya.ru/search/?text=\xD0\xAF\xD0\xBB\xD1\x82\xD0\xB0"},
    {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
     "\xCE\x95\xCE\xB9\xCE\xB4\xCE\xAE\xCF\x83\xCE\xB5\xCE\xB9\xCF\x82",
     "el.wikipedia.org/wiki/\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"},
    {"\xC5\x81\xC3\xB3\x64\xC5\xBA \xE2\x80\x93 miasto", "Urz\xC4\x85\x64 Miasta \xC5\x81odzi", "uml.lodz.pl/"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xBE\x9E\xE6\x9B\xB8",
     "jisho.org/search/\xE6\x97\xA5\xE6\x9C\xAC"},
    {"\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "ar.example/"},
    {"Cool stuff \xF0\x9F\x99\x82", "\xF0\x9F\x99\x82\xF0\x9F\x99\x82\xF0\x9F\x99\x82\xF0\x9F\x99\x82\xF0\x9F\x99\x82",
     "emoji.example/\xF0\x9F\x99\x82"},
    {"AT&T", "&#65; typed, & kept", "example.com/?a=1&b=2&#38;c"},
    {"Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC",
     "\xC3\x9C"
     "ber",
     "b\xC3\xBC"
     "cher.example/"},
    {std::string(43, 'a') + "\xD0\xAF", std::string(41, 'b') + "\xF0\x9F\x99\x82",
     std::string(246, 'c') + "\xF0\x9F\x99\x82"},
};

// The link dialog as Edit opens it: what it shows in its two fields.
std::pair<QString, QString> ShownInTheLinkDialog(TfrmMain& window, ModalSeam& modal)
{
    std::pair<QString, QString> shown;
    modal.Expect([&shown](LfForm&) {
        shown = {frment->edtEnt->text(), frment->edtURL->text()};
        Press(frment->btnCancel);
    });
    window.btnEditEnt->click();
    return shown;
}

TEST_F(AnyScriptTest, WhatIsTypedInAnyScriptIsStoredAndShownBackExactly)
{
    Start();
    for (const Typed& t : TypedTexts) {
        NewCategory(QString::fromStdString(t.category));
        NewLink(QString::fromStdString(t.name), QString::fromStdString(t.url));
        ASSERT_TRUE(messages.Shown().empty()) << t.category << ": " << messages.Shown()[0].Text.toStdString();
        // Stored as the codec writes it: references for what Windows-1252 lacks.
        EXPECT_EQ(EntTable[EntCount].Name.View(), Utf8ToCatalogue(t.name).Text) << t.name;
        EXPECT_EQ(EntTable[EntCount].URL.View(), Utf8ToCatalogue(t.url).Text) << t.url;
    }
    EXPECT_EQ(EntTable[1].Name.View(), "&#1055;&#1086;&#1080;&#1089;&#1082;");
    EXPECT_EQ(EntTable[EntCount].Name.View().size(), std::size_t(NameCapacity));
    EXPECT_EQ(EntTable[EntCount].URL.View().size(), std::size_t(URLCapacity));
    ASSERT_EQ(CatCount, int(std::size(TypedTexts)));
    window->btnExit->click();  // "Save File" is ticked
    ASSERT_FALSE(window->isVisible());

    // The next run, in the same folder: the lists and the dialog show the
    // characters themselves, exactly as they were typed.
    ResetCatalogue();
    NewWindow();
    Start();
    EXPECT_EQ(CheckInvariants(), "");
    for (const Typed& t : TypedTexts) {
        const QString category = QString::fromStdString(t.category);
        int row = -1;
        for (int p = 0; p < window->lstCategory->Count(); ++p)
            if (window->lstCategory->ItemText(p) == category) row = p;
        ASSERT_GE(row, 0) << t.category;
        ClickItem(window->lstCategory, row);
        ASSERT_EQ(window->lstEntry->Count(), 1) << t.category;
        EXPECT_EQ(window->lstEntry->ItemText(0), QString::fromStdString(t.name));
        const auto [name, url] = ShownInTheLinkDialog(*window, modal);
        EXPECT_EQ(name, QString::fromStdString(t.name));
        EXPECT_EQ(url, QString::fromStdString(t.url));
    }
    EXPECT_EQ(modal.PendingCallbacks(), 0u);
}

// Names take 50 bytes and addresses 255; a character Windows-1252 lacks takes
// several, so the boxes cannot cap the length by characters alone: OK refuses
// a text too long, says how many of its characters fit, and keeps the focus
// on the field.
TEST_F(AnyScriptTest, TextsBeyondTheirBytesAreRefusedNamingTheCharactersThatFit)
{
    WriteCategories({{1, "Start"}});
    Start();
    const std::string ya = "\xD0\xAF";             // 7 bytes stored
    const std::string smile = "\xF0\x9F\x99\x82";  // 9 bytes stored
    const auto a = [](int n) { return std::string(std::size_t(n), 'a'); };
    const auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    const QString nameTail = " (names take at most 50 bytes; characters outside Western European take several).";
    const QString urlTail = " (addresses take at most 255 bytes; characters outside Western European take several).";
    struct Case {
        const char* what;
        bool category;  // the category dialog, else the link dialog
        std::string name;
        std::string url;
        QString refusal;  // empty when accepted
        const char* field;
    };
    const Case cases[] = {
        {"a category name of exactly 50 bytes", true, a(43) + ya, "", {}, nullptr},
        {"a category name of 51 bytes", true, a(44) + ya, "",
         "The category name is too long: only its first 44 characters fit" + nameTail, "edtCat"},
        {"seven of eight Cyrillic letters", true, repeated(ya, 8), "",
         "The category name is too long: only its first 7 characters fit" + nameTail, "edtCat"},
        {"a link name of exactly 50 bytes", false, a(41) + smile, "x.example", {}, nullptr},
        {"a link name one byte over", false, a(42) + smile, "x.example",
         "The entry name is too long: only its first 42 characters fit" + nameTail, "edtEnt"},
        {"a typed reference takes more than its five characters", false, repeated("&#65;", 6), "x.example",
         "The entry name is too long: only its first 26 characters fit" + nameTail, "edtEnt"},
        {"a Japanese title of seven characters", false,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8", "x.example",
         "The entry name is too long: only its first 6 characters fit" + nameTail, "edtEnt"},
        {"an address of exactly 255 bytes", false, "n", a(246) + smile, {}, nullptr},
        {"an address one byte over", false, "n", a(247) + smile,
         "The URL is too long: only its first 247 characters fit" + urlTail, "edtURL"},
        {"the name is checked before the address", false, a(44) + ya, a(247) + smile,
         "The entry name is too long: only its first 44 characters fit" + nameTail, "edtEnt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Forget();
        const std::int32_t categoriesBefore = CatCount;
        const std::int32_t linksBefore = EntCount;
        QString focus;
        modal.Expect([&](LfForm& f) {
            if (c.category) {
                TypeOver(frmCat->edtCat, QString::fromStdString(c.name));
                Press(frmCat->btnOK);
            } else {
                TypeOver(frment->edtEnt, QString::fromStdString(c.name));
                TypeOver(frment->edtURL, QString::fromStdString(c.url));
                Press(frment->btnOK);
            }
            if (!f.isVisible()) return;
            focus = f.focusWidget()->objectName();
            Press(c.category ? frmCat->btnCancel : frment->btnCancel);
        });
        (c.category ? window->btnNewCat : window->btnNewEnt)->click();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(messages.Shown().empty());
            if (c.category) {
                ASSERT_EQ(CatCount, categoriesBefore + 1);
                EXPECT_EQ(CatalogueToUtf8(CatTable[window->lstCategory->ItemIndex() + 1].Name.View()), c.name);
            } else {
                ASSERT_EQ(EntCount, linksBefore + 1);
                EXPECT_EQ(CatalogueToUtf8(EntTable[EntCount].Name.View()), c.name);
                EXPECT_EQ(CatalogueToUtf8(EntTable[EntCount].URL.View()), c.url);
            }
            continue;
        }
        EXPECT_EQ(CatCount, categoriesBefore);
        EXPECT_EQ(EntCount, linksBefore);
        EXPECT_EQ(focus, c.field);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        EXPECT_EQ(messages.Shown()[0].Text, c.refusal);
    }
    EXPECT_EQ(CheckInvariants(), "");
}

// An older file may hold another stored form of the same text ("&#x42F;" for
// "Я", which sorts as the same character as "&#1071;", after every Western
// European name): New still selects the category it made.
TEST_F(AnyScriptTest, NewSelectsTheNewCategoryBesideAnotherFormOfItsName)
{
    WriteCategories({{1, "&#x42F;"}, {2, "Z"}});
    Start();
    ASSERT_EQ(window->lstCategory->ItemText(0), "Z");
    ASSERT_EQ(window->lstCategory->ItemText(1), QString::fromUtf8("\xD0\xAF"));
    NewCategory(QString::fromUtf8("\xD0\xAF"));
    ASSERT_EQ(CatCount, 3);
    EXPECT_EQ(window->lstCategory->ItemText(1), window->lstCategory->ItemText(2));
    EXPECT_EQ(window->SelectedCatID(), 3);
    EXPECT_EQ(CatTable[window->lstCategory->ItemIndex() + 1].Name.View(), "&#1071;");
}

// Both lists, from files in reverse order, in the order of the characters.
TEST_F(AnyScriptTest, BothListsSortNamesInEveryScriptAsTheirCharacters)
{
    const int count = static_cast<int>(std::size(NamesInOrder));
    std::vector<std::pair<int, std::string>> categories;
    std::vector<std::pair<int, std::string>> links;
    for (int i = count; i >= 1; --i) {
        categories.emplace_back(i, Utf8ToCatalogue(NamesInOrder[i - 1]).Text);
        links.emplace_back(1, Utf8ToCatalogue(NamesInOrder[i - 1]).Text);
    }
    WriteCategories(categories);
    WriteEntries(links);
    Start();
    std::vector<std::string> expected;  // as stored, as ItemTexts gives them
    for (const char* name : NamesInOrder) expected.push_back(Utf8ToCatalogue(name).Text);
    EXPECT_EQ(ItemTexts(*window->lstCategory), expected);
    // The start selects the first category, which holds the links.
    ASSERT_EQ(window->SelectedCatID(), 1);
    EXPECT_EQ(ItemTexts(*window->lstEntry), expected);
}

}  // namespace
}  // namespace linkfold::test
