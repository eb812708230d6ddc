// The whole program on a real folder: edit names by typing, a case command and a script,
// apply, undo.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/CQuilletApp.h"
#include "core/CQuilletDoc.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "platform/qt/CQtClipboard.h"
#include "script/qt/CScriptDlg.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

/// The plain files of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(EndToEnd, EditTwoNamesACaseCommandAndAScriptApplyThenUndoTheWrittenChanges) {
    test::TempFolder home;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.Path().c_str(), 1);

    home.MakeFolder("Documents");
    home.MakeFolder("Music");
    const std::string folder = home / "Photos/";
    for (const char* name : {"IMG_001.jpg", "IMG_002.jpg", "notes.txt", "Summer Trip.PNG"})
        home.WriteFile(std::string("Photos/") + name, name);  // each holds its first name

    CMemorySettings settings;
    CScriptedPrompt prompt;  // answers Yes to every question
    CPosixFileSystem fileSystem;
    CQtClipboard clipboard;
    auto app = std::make_unique<CQuilletApp>(AppServices{settings, prompt, fileSystem, clipboard});
    // The test keeps to its own folder. The picture shows the roots every user has, home and
    // the file system; the volumes mounted differ from machine to machine.
    std::vector<FolderRoot> roots = CFolderTree::DefaultRoots();
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [](const FolderRoot& root) { return root.bVolume; }),
                roots.end());
    if (std::getenv("QUILLET_SCREENSHOT") == nullptr) roots.resize(1);
    app->SetFolderRoots(roots);
    ASSERT_TRUE(app->InitInstance(folder));
    CMainFrame* frame = app->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CQuilletDoc& doc = *app->Document();
    ASSERT_EQ(doc.m_aOriginalNames,
              (std::vector<std::string>{"IMG_001.jpg", "IMG_002.jpg", "notes.txt",
                                        "Summer Trip.PNG"}));

    // Two names edited by typing, one by Lower Case.
    CQuilletView* editor = app->NameView();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor, "beach-");
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClicks(editor, "dunes-");
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier);
    // And a short script through the dialog, run by its "Run Script" button once it is shown.
    editor->m_strScript = "FileName = Replace(FileName, ' ', '_')";
    bool ran = false;
    QTimer::singleShot(0, [&ran] {
        if (auto* dialog = qobject_cast<CScriptDlg*>(QApplication::activeModalWidget())) {
            QTest::mouseClick(dialog->Control(CScriptDlg::IDC_RUN_SCRIPT), Qt::LeftButton);
            ran = true;
        }
    });
    frame->Action(ID_SCRIPT_DIALOG)->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(doc.m_TextBuffer.LineCount(), 4);
    EXPECT_TRUE(doc.m_TextBuffer.IsLineChanged(0));
    EXPECT_TRUE(doc.m_TextBuffer.IsLineChanged(1));
    EXPECT_FALSE(doc.m_TextBuffer.IsLineChanged(2));
    EXPECT_TRUE(doc.m_TextBuffer.IsLineChanged(3));
    if (const char* picture = std::getenv("QUILLET_SCREENSHOT")) {
        frame->UpdateCommandUi();
        QTest::qWait(300);  // let the window settle before it is pictured
        frame->grab().save(QString::fromLocal8Bit(picture));
    }

    // Apply, answering Yes: the files are renamed and the folder is read again.
    QTest::mouseClick(frame->ApplyButton(), Qt::LeftButton);
    ASSERT_FALSE(prompt.Messages().empty());
    EXPECT_EQ(prompt.Messages()[0].strText, "Do you want to update all changes in the directory?");
    EXPECT_EQ(prompt.Messages().size(), 1u);
    const std::vector<std::string> renamed = {"beach-IMG_001.jpg", "dunes-IMG_002.jpg",
                                              "notes.txt", "summer_trip.png"};
    EXPECT_EQ(FilesIn(folder), renamed);
    EXPECT_EQ(home.ReadFile("Photos/summer_trip.png"), "Summer Trip.PNG");
    EXPECT_EQ(home.ReadFile("Photos/beach-IMG_001.jpg"), "IMG_001.jpg");
    frame->UpdateCommandUi();
    EXPECT_TRUE(frame->Action(ID_UNDO_WRITTEN_CHANGES)->isEnabled());
    EXPECT_FALSE(frame->Action(ID_EDIT_UNDO)->isEnabled());  // the editor's history is gone

    // Undo Last Written Changes, answering Yes: every file gets its first name back.
    prompt.ClearRecord();
    frame->Action(ID_UNDO_WRITTEN_CHANGES)->trigger();
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(prompt.Messages()[0].strText,
              "This will Undo the last changes written to disk.\nDo you wan't to continue? ");
    EXPECT_EQ(FilesIn(folder),
              (std::vector<std::string>{"IMG_001.jpg", "IMG_002.jpg", "Summer Trip.PNG",
                                        "notes.txt"}));
    EXPECT_EQ(home.ReadFile("Photos/Summer Trip.PNG"), "Summer Trip.PNG");
    EXPECT_EQ(doc.m_aOriginalNames,
              (std::vector<std::string>{"IMG_001.jpg", "IMG_002.jpg", "notes.txt",
                                        "Summer Trip.PNG"}));
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->Action(ID_UNDO_WRITTEN_CHANGES)->isEnabled());

    app.reset();
    EXPECT_EQ(settings.GetString("Settings", "LastPath"), folder);
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace quillet
