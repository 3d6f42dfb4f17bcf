// Long random runs of what a person does in the window, checked after every
// step against a plain model of the catalogue. Each run prints its seed;
// LINKFOLD_MODEL_SEED=<seed> replays it.
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "catalogue/datafiles.h"
#include "catalogue/invariants.h"
#include "catalogue/records.h"
#include "catalogue/recovery.h"
#include "dialogdriver.h"
#include "menupage/menupage.h"
#include "ui/colorswatch.h"
#include "ui/frmopts.h"
#include "ui/platform/labelcolors.h"

namespace linkfold::test {
namespace {

// ---- The model: what a person should see, kept with plain containers. ----

struct ModelCategory {
    std::int32_t id;
    std::string name;
};

struct ModelLink {
    std::int32_t catId;
    std::string name, url;
    bool deleted = false;
};

// The sort key is the first 50 bytes with a to z raised to capitals. Other bytes stay as they are,
// so \xe9 and \xc9 remain different letters, and "_misc" sorts after "z" because the underscore
// (0x5F) follows "Z" (0x5A).
std::string UpperKey(const std::string& name)
{
    std::string key = name.substr(0, 50);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

// std::string orders bytes as unsigned values, a prefix first: the list order.
bool KeyLess(const std::string& a, const std::string& b) { return UpperKey(a) < UpperKey(b); }

// List positions here count from 0, with -1 for no selection, while the program's tables count
// from 1. Links are marked deleted and not erased, so the indexes held in view stay valid until a
// restart replaces the whole model.
struct Model {
    std::vector<ModelCategory> categories;  // in table order, sorted at every refill
    std::vector<ModelLink> links;           // in EntTable order, deleted ones included
    // The highest id given so far. Deleting a category does not lower it, so an id is not used
    // twice within one run.
    std::int32_t lastId = 0;
    int selected = -1;      // category list position
    std::vector<int> view;  // link indexes of the entry list, in list order
    int linkSelected = -1;
    // While this is false the heading reads plain "Entries"; afterwards it carries a count, even a
    // count of 0.
    bool viewShown = false;  // the entry list was filled at least once
    bool newCatEnabled = true;
    bool editDelCatEnabled = false;
    TColor color1 = DefaultColor1, color2 = DefaultColor2, linkColor = DefaultLinkColor;
    bool previewText2Set = false;  // lblColor2's text colour follows LinkColor after Options
    int changes = 0;               // commands of the run that changed the catalogue: the recovery file's count

    void SortCategories()
    {
        // The sort is stable because "news" and "NEWS" have equal keys: such names must keep their
        // table order, or the comparison with the window's list would fail.
        std::stable_sort(categories.begin(), categories.end(),
                         [](const ModelCategory& a, const ModelCategory& b) { return KeyLess(a.name, b.name); });
    }
    // A position outside the list, such as 0 when there are no categories, becomes -1.
    void FillCategoryList(int select)
    {
        SortCategories();
        selected = select >= 0 && select < int(categories.size()) ? select : -1;
    }
    // Collects the live links of one category, sorts them by name and selects the first. Every
    // refill therefore drops the earlier link selection, which the edit and delete commands rely
    // on.
    void FillEntryList(std::int32_t catId)
    {
        view.clear();
        for (int i = 0; i < int(links.size()); ++i)
            if (links[i].catId == catId && !links[i].deleted) view.push_back(i);
        // The view was gathered in table order, so the stable sort leaves links with equal keys in
        // the order they were added.
        std::stable_sort(view.begin(), view.end(),
                         [this](int a, int b) { return KeyLess(links[a].name, links[b].name); });
        linkSelected = view.empty() ? -1 : 0;
        viewShown = true;
    }
    // The state after a category is edited or deleted: the lists go back to the top whatever was
    // selected before. With no category left, the entry list is emptied but still counts as shown.
    void ShowFirstCategory()
    {
        FillCategoryList(0);
        if (selected >= 0)
            FillEntryList(categories[0].id);
        else
            EmptyEntryList();
    }
    void EmptyEntryList()
    {
        view.clear();
        linkSelected = -1;
        viewShown = true;
    }
    // The live data a save writes: categories in list order, live links in order.
    Model Saved() const
    {
        // Just the categories and links are filled in; the selection, colours and counters keep
        // their defaults, so the result is data for StartedOn or SavedSnapshot and not a window
        // state.
        Model saved;
        saved.categories = categories;
        for (const ModelLink& l : links)
            if (!l.deleted) saved.links.push_back(l);
        return saved;
    }
    // A new run on saved data.
    static Model StartedOn(const Model& saved)
    {
        Model m;
        m.categories = saved.categories;
        m.links = saved.links;
        // Numbering resumes from the largest id in the data: saved ids 1, 2 and 5 make the next
        // category 6. If category 5 was deleted before the save, 5 is handed out again.
        for (const ModelCategory& c : m.categories) m.lastId = std::max(m.lastId, c.id);
        m.editDelCatEnabled = !m.categories.empty();
        m.FillCategoryList(0);
        // With no category at the start the entry list is left unfilled and viewShown stays false,
        // unlike ShowFirstCategory, which marks the empty list as shown.
        if (m.selected >= 0) m.FillEntryList(m.categories[0].id);
        return m;
    }
    // Deleted links are listed too, since this walks the whole link table and not the live part
    // that Saved() keeps. Lines end in CR LF.
    std::string DebugListing() const
    {
        std::string text;
        for (const ModelCategory& c : categories) text += c.name + " - " + std::to_string(c.id) + "\r\n";
        for (const ModelLink& l : links) text += l.name + " - " + std::to_string(l.catId) + "\r\n";
        return text;
    }
};

// The page the model's catalogue gives, built by the page builder from tables
// filled from the model alone (the window's own tables are put back after).
std::string ModelPage(const Model& model)
{
    // RenderMenuPage takes no arguments and works from the global tables and colours, so these are
    // copied, overwritten with the model's data and restored before returning. An early return
    // between the two halves would leave the window on the model's tables.
    const auto cats = CatTable;
    const auto ents = EntTable;
    const std::int32_t catCount = CatCount, entCount = EntCount;
    const TColor c1 = Color1, c2 = Color2, lc = LinkColor;

    CatCount = 0;
    for (const ModelCategory& c : model.categories) {
        TCategory& slot = CatTable[++CatCount];
        // The slot still holds the window's own record, so it is cleared before the model's values
        // go in. NumEntries in particular must start from 0 for the counting below.
        slot = TCategory{};
        slot.ID = c.id;
        SetCategoryName(slot, c.name);
    }
    EntCount = 0;
    for (const ModelLink& l : model.links) {
        TEntry& slot = EntTable[++EntCount];
        slot = TEntry{};
        slot.CatID = l.catId;
        SetEntryName(slot, l.name);
        slot.URL.Assign(l.url);
        slot.Deleted = l.deleted;
        slot.Slot = EntCount;
        // Live links are counted into their category. The search runs from the last slot down and
        // stops at the first match, so one link adds to one category.
        if (!l.deleted)
            for (std::int32_t i = CatCount; i >= 1; --i)
                if (CatTable[i].ID == l.catId) {
                    ++CatTable[i].NumEntries;
                    break;
                }
    }
    Color1 = model.color1;
    Color2 = model.color2;
    LinkColor = model.linkColor;
    // The page has to be built before the saved globals are put back.
    std::string page = RenderMenuPage();

    CatTable = cats;
    EntTable = ents;
    CatCount = catCount;
    EntCount = entCount;
    Color1 = c1;
    Color2 = c2;
    LinkColor = lc;
    return page;
}

// ---- The run ----

class ModelRun : public DialogTest {
protected:
    // The recovery file is examined at steps 0, 10, 20 and so on.
    static constexpr int RecoveryLookEvery = 10;

    // The source of every random choice in the run. A replay depends on the draws happening in the
    // same order, so adding, removing or moving a draw changes what an old seed does.
    std::mt19937 rng;
    Model model;
    Model saved;  // what the data files hold
    // Held outside the model because a restart builds a new model with default colours, while the
    // colours last confirmed must carry over.
    std::array<TColor, 3> keptColors{DefaultColor1, DefaultColor2, DefaultLinkColor};
    std::ostringstream trail;  // the last steps, printed when a check fails
    int step = 0;

    // Gives 0 to n - 1, so n must be at least 1; callers with a list of varying length check first
    // that it is not empty.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Chance(30) is true for the draws 0 to 29 out of 0 to 99.
    bool Chance(int percent) { return Pick(100) < percent; }

    // The small set of pieces makes exact duplicates and names differing in case turn up often,
    // which exercises the stable order of the lists. The rest bring leading spaces, markup
    // characters and bytes above 0x7F. The result is never empty; callers that want an empty name
    // choose it themselves.
    std::string RandomName()
    {
        static const char* const pieces[] = {"news",      "News",      "NEWS",     "alpha", "Alpha",  "beta",
                                             "Web",       "Web tools", "_misc",    " x",    "9lives", "\xe9t\xe9",
                                             "\xc9T\xc9", "a&b",       "<b>x</b>", "\"q\"", "z"};
        std::string name = pieces[Pick(std::size(pieces))];
        if (Chance(30)) name += pieces[Pick(std::size(pieces))];
        if (Chance(3)) name = std::string(60, 'L');  // cut to 50 by the field
        return name;
    }
    std::string RandomURL()
    {
        static const char* const urls[] = {
            "example.org",          "a.example/x?y=1&z=2", "HTTP://shout.example", "https://secure.example",
            "q.example/\"quoted\"", "x.example/<i>",       " spaced.example ",     "HTTPS://Loud.example/",
            "ftp://files.example",  "localhost:8080/x"};
        return urls[Pick(std::size(urls))];
    }
    // The address the dialog keeps for what was typed, or nothing when it
    // refuses it: spaces around it go, "http://" in any case and other
    // schemes are refused, the secure scheme is kept in lower case.
    static std::optional<std::string> KeptAddress(const std::string& typed)
    {
        const std::size_t first = typed.find_first_not_of(' ');
        if (first == std::string::npos) return std::nullopt;
        // For " spaced.example " the first non-space is at 1 and the last at 14, which gives 14
        // characters: "spaced.example".
        const std::string url = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
        std::string lower = url;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("http://") != std::string::npos || lower.rfind("ftp:", 0) == 0) return std::nullopt;
        if (lower.rfind("https://", 0) == 0) return "https" + url.substr(5, 250);
        return url.substr(0, 255);
    }

    // ---- Commands, each done through the real window, each updating the model ----

    void NewCategoryCommand()
    {
        // The draws come before the early returns, so the trail names the command even when the
        // window's state stops it.
        const std::string name = Chance(5) ? std::string() : RandomName();
        const std::string kept = name.substr(0, 50);
        trail << "new category '" << kept << "'\n";
        if (!window->btnNewCat->isEnabled()) return;
        // A restart on a full table reaches this case, since StartedOn leaves the button enabled
        // whatever the number of categories.
        if (model.categories.size() == MaxCats) {  // refused before the dialog
            window->btnNewCat->click();
            return;
        }
        // The callback is handed over before the click, because the click does not return until
        // the dialog has closed.
        modal.Expect(TypeCategory(FromCatalogueText(name)));
        window->btnNewCat->click();
        if (kept.empty()) return;  // refused in the dialog, then left by the seam's Cancel
        model.categories.push_back({++model.lastId, kept});
        ++model.changes;
        model.editDelCatEnabled = true;
        // Filling the last slot turns the button off. No delete command turns it on again; that
        // takes a restart.
        if (model.categories.size() == MaxCats) model.newCatEnabled = false;
        model.SortCategories();
        // The loop keeps the last match. The new category was added at the end and the sort is
        // stable, so among identical names it comes last: adding a second "news" selects the lower
        // of the two. A match exists, because the name was added just above.
        int at = -1;
        for (int p = 0; p < int(model.categories.size()); ++p)
            if (model.categories[p].name == kept) at = p;
        model.FillCategoryList(at);
        model.FillEntryList(model.categories[at].id);
    }

    void EditCategoryCommand()
    {
        const std::string name = RandomName().substr(0, 50);
        const bool ok = Chance(80);
        trail << "edit category -> '" << name << "' " << (ok ? "OK" : "Cancel") << "\n";
        if (!window->btnEditCat->isEnabled()) return;
        if (model.selected < 0) {
            window->btnEditCat->click();  // "No category selected!"
            return;
        }
        // The lambda holds the local name and ok by reference, which works because the dialog
        // opens and closes inside the click below, while both still exist.
        modal.Expect([&](LfForm&) {
            TypeOver(frmCat->edtCat, FromCatalogueText(name));
            Press(ok ? frmCat->btnOK : frmCat->btnCancel);
        });
        window->btnEditCat->click();
        if (ok) {
            model.categories[model.selected].name = name;
            ++model.changes;
        }
        // Runs after Cancel as well: the window goes back to the first category either way.
        model.ShowFirstCategory();
    }

    void DeleteCategoryCommand()
    {
        const bool ok = Chance(70);
        trail << "delete category " << (ok ? "OK" : "Cancel") << "\n";
        if (!window->btnDelCat->isEnabled()) return;
        if (model.selected < 0) {
            window->btnDelCat->click();
            return;
        }
        // The answer must be queued before the click, which opens the question and waits for it: 1
        // is OK, 2 is Cancel.
        messages.Answer(ok ? 1 : 2);
        window->btnDelCat->click();
        // Unlike a cancelled edit, a cancelled delete leaves the selection and both lists as they
        // were.
        if (!ok) return;
        // The id is read before the erase, because afterwards the selected position refers to
        // another category or to none.
        const std::int32_t id = model.categories[model.selected].id;
        model.categories.erase(model.categories.begin() + model.selected);
        ++model.changes;
        // The category's links are marked and keep their places, so their slots still count as
        // used.
        for (ModelLink& l : model.links)
            if (l.catId == id) l.deleted = true;
        if (model.categories.empty()) model.editDelCatEnabled = false;
        model.ShowFirstCategory();
    }

    // Deleted links count as well. A table filled with deletions stays full until a restart, which
    // loads live links alone.
    int LinkSlotsUsed() const { return int(model.links.size()); }

    void NewLinkCommand()
    {
        const std::string name = Chance(4) ? std::string() : RandomName();
        std::string url = Chance(4) ? std::string() : RandomURL();
        // Puts the refused scheme in front of any address, or leaves it alone as the whole text
        // when the address is empty.
        if (Chance(5)) url = "http://" + url;
        trail << "new link '" << name << "' '" << url << "'\n";
        if (model.selected < 0) {
            window->btnNewEnt->click();  // "No category selected!"
            return;
        }
        if (LinkSlotsUsed() == MaxEnts) {  // refused before the dialog
            window->btnNewEnt->click();
            return;
        }
        modal.Expect(TypeLink(FromCatalogueText(name), FromCatalogueText(url)));
        window->btnNewEnt->click();
        const std::optional<std::string> kept = KeptAddress(url);
        // An empty name or a refused address adds nothing, so the lists and the link selection
        // stay as they were.
        if (name.empty() || !kept) return;
        const std::int32_t id = model.categories[model.selected].id;
        model.links.push_back({id, name.substr(0, 50), *kept});
        ++model.changes;
        // The refill selects the first link in name order, which need not be the one just added.
        model.FillEntryList(id);
    }

    void EditLinkCommand()
    {
        const std::string name = RandomName();
        const std::string url = RandomURL();
        const bool ok = Chance(80);
        trail << "edit link -> '" << name << "' '" << url << "' " << (ok ? "OK" : "Cancel") << "\n";
        if (!window->btnEditEnt->isEnabled()) return;
        if (model.linkSelected < 0) {
            window->btnEditEnt->click();  // "No entry selected!"
            return;
        }
        modal.Expect([&](LfForm&) {
            TypeOver(frment->edtEnt, FromCatalogueText(name));
            TypeOver(frment->edtURL, FromCatalogueText(url));
            Press(ok ? frment->btnOK : frment->btnCancel);
        });
        window->btnEditEnt->click();
        const std::optional<std::string> kept = KeptAddress(url);
        if (!ok || !kept) return;  // a refused address leaves the dialog by the seam's Cancel
        // Two lookups lead from the list to the link: with view {4, 1} and list position 0
        // selected, the link is links[4].
        ModelLink& link = model.links[model.view[model.linkSelected]];
        link.name = name.substr(0, 50);
        link.url = *kept;
        ++model.changes;
        // A new name can move the link, so the list is sorted again and the selection returns to
        // the top.
        model.FillEntryList(model.categories[model.selected].id);
    }

    void DeleteLinkCommand()
    {
        const bool ok = Chance(70);
        trail << "delete link " << (ok ? "OK" : "Cancel") << "\n";
        if (!window->btnDelEnt->isEnabled()) return;
        if (model.linkSelected < 0) {
            window->btnDelEnt->click();
            return;
        }
        messages.Answer(ok ? 1 : 2);
        window->btnDelEnt->click();
        if (!ok) return;
        // Marking the link instead of erasing it keeps the other table positions unchanged, as the
        // window's table does.
        model.links[model.view[model.linkSelected]].deleted = true;
        ++model.changes;
        model.FillEntryList(model.categories[model.selected].id);
    }

    // A person's choice in the category list: the link list follows when the
    // selection changes (a click on the selected item changes nothing).
    void SelectCategoryCommand()
    {
        const int count = int(model.categories.size());
        if (count == 0 || model.selected < 0) return;
        int row;
        if (Chance(50)) {
            row = Pick(count);
            trail << "click category " << row << "\n";
            ClickItem(window->lstCategory, row);
        } else {
            const bool down = Chance(50);
            trail << "key " << (down ? "Down" : "Up") << " in the category list\n";
            // The key press is meant for this list, so it gets the focus first.
            window->lstCategory->setFocus();
            QTest::keyClick(window->lstCategory, down ? Qt::Key_Down : Qt::Key_Up);
            // The arrows stop at the ends: with three categories, Down on position 2 stays at 2
            // and Up on 0 stays at 0.
            row = std::clamp(model.selected + (down ? 1 : -1), 0, count - 1);
        }
        // Returning here keeps the link selection; a refill would move it to the first link and
        // disagree with the window.
        if (row == model.selected) return;
        model.selected = row;
        model.FillEntryList(model.categories[row].id);
    }

    // Moves the link selection and leaves the order and contents of the list alone.
    void SelectLinkCommand()
    {
        if (model.view.empty()) return;
        const int row = Pick(int(model.view.size()));
        trail << "click link " << row << "\n";
        ClickItem(window->lstEntry, row);
        model.linkSelected = row;
    }

    void BuildCommand()
    {
        trail << "build\n";
        window->btnBuild->click();
        // The expected page comes from RenderMenuPage fed with the model's data, so a difference
        // points to the window's tables or colours, or to the written file, more than to the
        // page's layout.
        EXPECT_EQ(ReadBytes(MenuFile), ModelPage(model)) << Trail();
    }

    void OptionsCommand()
    {
        // Pointers to members, because the dialog's form is reached inside the callback. The table
        // has 16 entries, and the Pick(16) below must follow its length.
        static LfColorSwatch* TfrmOptions::*const swatches[] = {
            &TfrmOptions::shAqua,    &TfrmOptions::shBlack,  &TfrmOptions::shBlue,    &TfrmOptions::shFuchsia,
            &TfrmOptions::shGray,    &TfrmOptions::shGreen,  &TfrmOptions::shLime,    &TfrmOptions::shMaroon,
            &TfrmOptions::shpNavy,   &TfrmOptions::shpOlive, &TfrmOptions::shpPurple, &TfrmOptions::shpRed,
            &TfrmOptions::shpSilver, &TfrmOptions::shpTeal,  &TfrmOptions::shpWhite,  &TfrmOptions::shpYellow};
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const int ending = Pick(3);  // OK, Cancel, close box
        trail << "options, ending " << ending << "\n";
        // Stands for the dialog's own copy of the colours. Picks change this copy, and the model
        // takes it over on OK alone.
        TColor working[3] = {model.color1, model.color2, model.linkColor};
        std::vector<std::pair<int, int>> picks;  // target, swatch
        // Zero to three picks, drawn before the dialog opens. A target may come up twice, in which
        // case the later swatch wins.
        for (int n = Pick(4); n > 0; --n) picks.push_back({Pick(3), Pick(16)});
        modal.Expect([&](LfForm&) {
            QRadioButton* radios[] = {frmOptions->rdoColor1, frmOptions->rdoColor2, frmOptions->rdoLinkColor};
            for (const auto& [target, swatch] : picks) {
                QTest::mouseClick(radios[target], Qt::LeftButton, {}, QPoint(6, radios[target]->height() / 2));
                LfColorSwatch* s = frmOptions->*swatches[swatch];
                // Any of the three mouse buttons should choose the swatch. This draw happens while
                // the dialog is open, so it takes its place in the seed's sequence during the
                // click on btnOptions.
                QTest::mousePress(s, buttons[Pick(3)]);
                // The colour is read from the swatch itself, so the test needs no list of colour
                // values.
                working[target] = s->Fill();
            }
            if (ending == 0) QTest::mouseClick(frmOptions->Button1, Qt::LeftButton);
            if (ending == 1) QTest::mouseClick(frmOptions->Button2, Qt::LeftButton);
            if (ending == 2) frmOptions->close();
        });
        window->btnOptions->click();
        if (ending == 0) {
            model.color1 = working[0];
            model.color2 = working[1];
            model.linkColor = working[2];
            keptColors = {working[0], working[1], working[2]};  // the catalogue's settings file
        }
        // Set for all three endings, since the preview label is given its text colour even when
        // the dialog is cancelled.
        model.previewText2Set = true;
    }

    // Exit, then a new run on the same folder.
    void ExitAndRestartCommand()
    {
        const bool save = Chance(70);
        trail << "exit " << (save ? "with" : "without") << " Save File, start again\n";
        window->chkSave->setChecked(save);
        window->btnExit->click();
        EXPECT_FALSE(window->isVisible()) << Trail();
        // The listing is expected with and without Save File, and it describes the run that is
        // ending, so it is checked before the model is replaced.
        EXPECT_EQ(ReadBytes(DebugFile), model.DebugListing()) << Trail();
        // Without a save, the files keep their earlier contents, and the new run starts from the
        // older saved data.
        if (save) saved = model.Saved();

        NewWindow();
        ResetCatalogue();
        Start();
        // Also sets changes back to 0 and previewText2Set to false, as for a freshly opened
        // window.
        model = Model::StartedOn(saved);
        // The colours of the last OK in the options dialog, in whichever run.
        model.color1 = keptColors[0];
        model.color2 = keptColors[1];
        model.linkColor = keptColors[2];
        EXPECT_EQ(Snapshot(), SavedSnapshot(saved)) << Trail();
        window->btnBuild->click();
        EXPECT_EQ(ReadBytes(MenuFile), ModelPage(model)) << Trail();
    }

    // The live catalogue of the window's tables, as text.
    static std::string Snapshot()
    {
        // The tables are used from slot 1. Deleted entries are skipped so that the text can be
        // compared with SavedSnapshot.
        std::string out;
        for (int i = 1; i <= CatCount; ++i)
            out += std::to_string(CatTable[i].ID) + " " + std::string(CatTable[i].Name.View()) + "\n";
        for (int i = 1; i <= EntCount; ++i)
            if (!EntTable[i].Deleted)
                out += std::to_string(EntTable[i].CatID) + " " + std::string(EntTable[i].Name.View()) + " " +
                       std::string(EntTable[i].URL.View()) + "\n";
        return out;
    }
    // The catalogue the recovery file holds, as Snapshot() shows the tables.
    static std::string RecoveredSnapshot(const RecoveryRecord& record)
    {
        std::string out;
        // Records of a fixed size lie back to back, so the offset moves by one record at a time.
        // The loop copies whole records and relies on the length being a multiple of that size.
        for (std::size_t at = 0; at < record.Categories.size(); at += CategoryRecordSize) {
            CategoryRecord bytes;
            std::memcpy(bytes.data(), record.Categories.data() + at, bytes.size());
            TCategory c;
            DecodeCategory(bytes, c);
            out += std::to_string(c.ID) + " " + std::string(c.Name.View()) + "\n";
        }
        // Every entry record is listed with no test for deletion, so a deleted link written to the
        // file would show up as a difference.
        for (std::size_t at = 0; at < record.Entries.size(); at += EntryRecordSize) {
            EntryRecord bytes;
            std::memcpy(bytes.data(), record.Entries.data() + at, bytes.size());
            TEntry e;
            DecodeEntry(bytes, e);
            out += std::to_string(e.CatID) + " " + std::string(e.Name.View()) + " " + std::string(e.URL.View()) + "\n";
        }
        return out;
    }
    // Does not filter deleted links: it expects a model from Saved() or one loaded from files,
    // which holds live links alone.
    static std::string SavedSnapshot(const Model& m)
    {
        std::string out;
        for (const ModelCategory& c : m.categories) out += std::to_string(c.id) + " " + c.name + "\n";
        for (const ModelLink& l : m.links) out += std::to_string(l.catId) + " " + l.name + " " + l.url + "\n";
        return out;
    }

    std::string Trail() const
    {
        const std::string all = trail.str();
        std::size_t from = all.size();
        // Each pass steps back one line; the search starts at from - 2 to skip the newline that
        // ends the line already taken. For "a\nb\n", from goes 4, 2, 0: when no newline is found,
        // npos + 1 wraps to 0, the start of the text.
        for (int lines = 0; lines < 12 && from > 0; ++lines) from = all.rfind('\n', from - 2) + 1;
        return "\nlast steps:\n" + all.substr(from == std::string::npos ? 0 : from);
    }

    // ---- The window against the model ----

    void Compare()
    {
        const std::string where = "after step " + std::to_string(step) + Trail();
        // The tables' own rules are checked first, since the comparisons below mean little on
        // broken tables. A fatal check leaves Compare alone; Run notices it through
        // HasFatalFailure.
        ASSERT_EQ(CheckInvariants(), "") << where;
        std::vector<std::string> names;
        for (const ModelCategory& c : model.categories) names.push_back(c.name);
        ASSERT_EQ(Categories(), names) << where;
        ASSERT_EQ(window->Label1->text().toStdString(), "Categories (" + std::to_string(names.size()) + ")") << where;
        ASSERT_EQ(window->lstCategory->ItemIndex(), model.selected) << where;

        std::vector<std::string> links;
        for (int i : model.view) links.push_back(model.links[i].name);
        ASSERT_EQ(Links(), links) << where;
        // The count belongs to the selected category, not to the whole catalogue.
        ASSERT_EQ(window->Entries->text().toStdString(),
                  model.viewShown ? "Entries (" + std::to_string(links.size()) + ")" : std::string("Entries"))
            << where;
        ASSERT_EQ(window->lstEntry->ItemIndex(), model.linkSelected) << where;

        ASSERT_EQ(window->btnNewCat->isEnabled(), model.newCatEnabled) << where;
        ASSERT_EQ(window->btnEditCat->isEnabled(), model.editDelCatEnabled) << where;
        ASSERT_EQ(window->btnDelCat->isEnabled(), model.editDelCatEnabled) << where;
        ASSERT_EQ(window->btnEditEnt->isEnabled(), !model.view.empty()) << where;
        ASSERT_EQ(window->btnDelEnt->isEnabled(), !model.view.empty()) << where;
        // Looks at live links in all categories, while the edit and delete buttons above depend on
        // the list now shown.
        const bool anyLink =
            std::any_of(model.links.begin(), model.links.end(), [](const ModelLink& l) { return !l.deleted; });
        ASSERT_EQ(window->Button1->isEnabled(), anyLink) << where;  // Verify
        ASSERT_TRUE(window->Button3->isEnabled()) << where;         // Browser

        ASSERT_EQ(Color1, model.color1) << where;
        ASSERT_EQ(Color2, model.color2) << where;
        ASSERT_EQ(LinkColor, model.linkColor) << where;
        ASSERT_EQ(LabelBackground(window->lblColor1), model.color1) << where;
        ASSERT_EQ(LabelBackground(window->lblColor2), model.color2) << where;
        ASSERT_EQ(LabelTextColor(window->lblColor1), model.linkColor) << where;
        if (model.previewText2Set) {
            ASSERT_EQ(LabelTextColor(window->lblColor2), model.linkColor) << where;
        }

        // The recovery file holds the run's changes as a save would write them.
        // Each look waits for the disk, so it is looked at every few steps.
        if (step % RecoveryLookEvery == 0) {
            // Waits until pending recovery data is on disk, so that the read below does not see an
            // older state.
            window->FlushRecovery();
            // Covers the start of a run as well as a restart: with no change made yet, there must
            // be no recovery file.
            if (model.changes == 0) {
                ASSERT_FALSE(RecoveryPresent()) << where;
            } else {
                const RecoveryRecord record = ReadRecovery();
                ASSERT_EQ(record.Changes, model.changes) << where;
                ASSERT_EQ(RecoveredSnapshot(record), SavedSnapshot(model.Saved())) << where;
            }
        }

        // No box but the ones a refusal or a question explains; none reports a failure.
        for (const ShownMessage& m : messages.Shown())
            ASSERT_NE(m.Kind, MessageKind::ErrorReport) << m.Text.toStdString() << where;
        // Cleared at every step, so the loop above judges the boxes of the latest command alone.
        messages.Forget();
        // A leftover answer or callback means that an expected box or dialog did not open, and it
        // would be used up by a later command.
        ASSERT_EQ(messages.PendingAnswers(), 0u) << where;
        ASSERT_EQ(modal.PendingCallbacks(), 0u) << where;
    }

    // A first catalogue: empty, small, or full to the last slot.
    void WriteStartingFiles()
    {
        // 0 writes two empty files, 1 writes three categories with six links, and 2 fills the
        // category table and leaves at most two link slots free.
        const int kind = Pick(3);
        std::string cats, ents;
        if (kind > 0) {
            const int categories = kind == 1 ? 3 : MaxCats;
            for (int i = 1; i <= categories; ++i) {
                const std::string name = RandomName().substr(0, 50);
                cats += CategoryBytes(i, name);
                saved.categories.push_back({i, name});
            }
            const int linkCount = kind == 1 ? 6 : MaxEnts - Pick(3);
            for (int i = 0; i < linkCount; ++i) {
                // Category ids are 1 to categories, so each link belongs to a category that
                // exists.
                const std::int32_t id = 1 + Pick(categories);
                const std::string name = RandomName().substr(0, 50), url = RandomURL();
                ents += EntryBytes(id, name, url);
                saved.links.push_back({id, name, url});
            }
        }
        WriteBytes(CategoryFile, cats);
        WriteBytes(EntryFile, ents);
    }

    void Run(std::uint32_t seed, int commands)
    {
        std::cout << "model run seed " << seed << " (replay with LINKFOLD_MODEL_SEED=" << seed << ")\n";
        RecordProperty("seed", std::to_string(seed));
        // Seeding comes before WriteStartingFiles, which draws from the same generator; a replay
        // must rebuild the same starting files.
        rng.seed(seed);
        WriteStartingFiles();
        NewWindow();
        Start();
        model = Model::StartedOn(saved);
        saved.categories = model.categories;  // a load shows the file's categories sorted
        // Boxes shown during start-up are dropped, so the first comparison begins with an empty
        // record.
        messages.Forget();
        Compare();
        // Step 0 was the comparison above. The loop ends at the first fatal failure, because later
        // steps would only repeat the disagreement.
        for (step = 1; step <= commands && !HasFatalFailure(); ++step) {
            // The limits add up, so each command's share is the distance from the limit before it:
            // new links take 23 to 44, or 22 percent, and link deletions 53 to 60, or 8 percent.
            // The link table therefore tends to fill. The last 4 percent are restarts.
            const int what = Pick(100);
            if (what < 12)
                NewCategoryCommand();
            else if (what < 18)
                EditCategoryCommand();
            else if (what < 23)
                DeleteCategoryCommand();
            else if (what < 45)
                NewLinkCommand();
            else if (what < 53)
                EditLinkCommand();
            else if (what < 61)
                DeleteLinkCommand();
            else if (what < 78)
                SelectCategoryCommand();
            else if (what < 86)
                SelectLinkCommand();
            else if (what < 91)
                BuildCommand();
            else if (what < 96)
                OptionsCommand();
            else
                ExitAndRestartCommand();
            Compare();
        }
    }
};

// A seed from the environment is used as it stands and run is ignored, so every caller gets the
// same one. Text that is not a number reads as 0. Otherwise run is added to a random value, and
// the unsigned sum may wrap harmlessly.
std::uint32_t SeedFor(int run)
{
    if (const char* fixed = std::getenv("LINKFOLD_MODEL_SEED")) return std::uint32_t(std::strtoul(fixed, nullptr, 10));
    return std::random_device{}() + std::uint32_t(run);
}

TEST_F(ModelRun, TwoThousandCommandsAgreeWithTheModel) { Run(SeedFor(0), 2000); }

}  // namespace
}  // namespace linkfold::test
