// Shared pieces of the window tests: a fresh working folder, a message seam
// that answers every box, and the main window started on the files there.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/recordbytes.h"
#include "core/testsupport.h"
#include "ui/catdlg.h"
#include "ui/forms.h"
#include "ui/frmdlg.h"
#include "ui/frmopts.h"
#include "ui/menumain.h"
#include "ui/platform/messageseam.h"
#include "ui/platform/textcodec.h"

namespace linkfold::test {

// Every test runs in its own empty folder with an empty catalogue; message
// boxes are answered by the seam (OK unless a test queues other answers).
class UiTest : public InTempDir {
protected:
    void TearDown() override
    {
        QApplication::processEvents();
        InTempDir::TearDown();
    }
    std::vector<ShownMessage> Shown(MessageKind kind) const
    {
        std::vector<ShownMessage> found;
        for (const ShownMessage& m : messages.Shown())
            if (m.Kind == kind) found.push_back(m);
        return found;
    }
    MessageSeam messages;
};

// The main window, created (FormCreate) but not yet started.
class MainWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        NewWindow();
    }
    // A window of a new run, created but not started.
    void NewWindow()
    {
        frmMain = nullptr;
        window = std::make_unique<TfrmMain>();
        frmMain = window.get();
        frmCat = nullptr;
        categoryDialog = std::make_unique<TfrmCat>();
        frmCat = categoryDialog.get();
        frment = nullptr;
        entryDialog = std::make_unique<Tfrment>();
        frment = entryDialog.get();
        frmOptions = nullptr;
        options = std::make_unique<TfrmOptions>();
        frmOptions = options.get();
    }
    void TearDown() override
    {
        frmOptions = nullptr;
        options.reset();
        frment = nullptr;
        entryDialog.reset();
        frmCat = nullptr;
        categoryDialog.reset();
        frmMain = nullptr;
        window.reset();
        UiTest::TearDown();
    }
    // The program's run step: the start-up sequence, then the window shows.
    void Start() { window->ShowMainWindow(); }
    // The window of the next run on the same folder, not yet started: the
    // window of this one goes without being left (as when the program is
    // killed), and the tables are as at a program's start.
    void NewRun()
    {
        window.reset();
        frmMain = nullptr;
        NewWindow();
        ResetCatalogue();
        ForgetLoad();
        messages.Forget();
    }

    static void WriteCategories(const std::vector<std::pair<int, std::string>>& categories)
    {
        std::string bytes;
        for (const auto& [id, name] : categories) bytes += CategoryBytes(id, name);
        WriteBytes("category.dat", bytes);
    }
    static void WriteEntries(const std::vector<std::pair<int, std::string>>& entries)
    {
        std::string bytes;
        for (const auto& [catId, name] : entries) bytes += EntryBytes(catId, name, "example.org/" + name);
        WriteBytes("entry.dat", bytes);
    }

    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TfrmCat> categoryDialog;
    std::unique_ptr<Tfrment> entryDialog;
    std::unique_ptr<TfrmOptions> options;
};

// The texts of a list box, as the catalogue stores them.
std::vector<std::string> ItemTexts(const class LfListBox& list);

}  // namespace linkfold::test
