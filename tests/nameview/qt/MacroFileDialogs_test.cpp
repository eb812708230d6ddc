// The macro file dialogs: the .mkr filter and suffix, and the path or the cancel they give back.
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nameview/qt/CQtMacroFileDialogs.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

/// Runs answer on the file dialog as soon as it is shown modally.
void AnswerDialog(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{"Macro Files (*.mkr)", "All Files (*.*)"}));
        EXPECT_EQ(dialog->defaultSuffix(), "mkr");
        answer(*dialog);
    });
}

TEST(MacroFileDialogs, SaveAddsTheSuffixAndOpenWantsAnExistingFile) {
    test::TempFolder folder;
    CQtMacroFileDialogs dialogs;
    std::string path;

    AnswerDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        dialog.setDirectory(QString::fromStdString(folder.Path()));
        dialog.selectFile("names");
        static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept is protected
    });
    ASSERT_TRUE(dialogs.AskSavePath(path));
    EXPECT_EQ(path, folder / "names.mkr");

    folder.WriteFile("old.mkr", std::string(4, '\0'));
    AnswerDialog([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.setDirectory(QString::fromStdString(folder.Path()));
        dialog.selectFile("old.mkr");
        static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept is protected
    });
    ASSERT_TRUE(dialogs.AskOpenPath(path));
    EXPECT_EQ(path, folder / "old.mkr");

    path = "unchanged";
    AnswerDialog([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(dialogs.AskOpenPath(path));
    AnswerDialog([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(dialogs.AskSavePath(path));
    EXPECT_EQ(path, "unchanged");
}

}  // namespace
}  // namespace quillet
