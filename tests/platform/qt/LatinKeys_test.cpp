// Ctrl and Alt keys under a layout without Latin letters reach widgets as their Latin keys.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "XTestKeyboard.h"
#include "platform/qt/CLatinKeys.h"
#include "support/LayoutKeys.h"

namespace quillet {
namespace {

using test::LayoutKey;

TEST(LatinKeys, EachKeyCodeGivesTheUsLayoutsKey) {
    const struct {
        quint32 keyCode;
        int key;
    } cases[] = {
        {38, Qt::Key_A}, {54, Qt::Key_C}, {52, Qt::Key_Z}, {29, Qt::Key_Y},
        {10, Qt::Key_1}, {34, Qt::Key_BracketLeft}, {47, Qt::Key_Semicolon},
        {61, Qt::Key_Slash}, {49, Qt::Key_QuoteLeft},
        // Keys without a printable character, and codes that are no key.
        {65, 0}, {9, 0}, {36, 0}, {0, 0}, {999, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(CLatinKeys::UsKeyForScanCode(c.keyCode), c.key);
    }
}

/// Keeps the key of every key event from the keyboard it is given, after the application's
/// filters. (Qt adds an override of its own before a press that it did not get from the
/// platform; that one carries no key code.)
class KeySeen : public QWidget {
public:
    std::vector<int> m_aKeys;

protected:
    bool event(QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride ||
             event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->nativeScanCode() != 0)
            m_aKeys.push_back(static_cast<QKeyEvent*>(event)->key());
        return QWidget::event(event);
    }
};

class LatinKeysTest : public ::testing::Test {
protected:
    void SetUp() override { qApp->installEventFilter(&m_Filter); }
    void TearDown() override { qApp->removeEventFilter(&m_Filter); }
    CLatinKeys m_Filter;
};

TEST_F(LatinKeysTest, OnlyLettersOfOtherScriptsWithCtrlOrAltChange) {
    const Qt::KeyboardModifiers none;
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keyCode;
        quint32 keySym;
        int seen;
    } cases[] = {
        {"Ctrl+Russian es", 0x421, Qt::ControlModifier, 54, 0x6d3, Qt::Key_C},
        {"Ctrl+Shift+Russian es", 0x421, Qt::ControlModifier | Qt::ShiftModifier, 54, 0x6d3,
         Qt::Key_C},
        {"Alt+Russian ef", 0x424, Qt::AltModifier, 38, 0x6c6, Qt::Key_A},
        {"Ctrl+Greek psi", 0x3a8, Qt::ControlModifier, 54, 0x7f8, Qt::Key_C},
        {"Ctrl+Hebrew bet", 0x5d1, Qt::ControlModifier, 54, 0xce1, Qt::Key_C},
        {"Ctrl+Arabic waw with hamza", 0x624, Qt::ControlModifier, 54, 0x5c4, Qt::Key_C},
        {"Ctrl+Russian ha, the bracket key", 0x425, Qt::ControlModifier, 34, 0x6c8,
         Qt::Key_BracketLeft},
        // Typed letters stay what they are.
        {"Russian es alone", 0x421, none, 54, 0x6d3, 0x421},
        {"Shift+Russian es", 0x421, Qt::ShiftModifier, 54, 0x6d3, 0x421},
        // The digit row of a French or Czech keyboard gives its digits with Ctrl or Alt.
        {"Ctrl+e acute on a French 2", Qt::Key_Eacute, Qt::ControlModifier, 11, 0xe9, Qt::Key_2},
        {"Ctrl+& on a French 1", Qt::Key_Ampersand, Qt::ControlModifier, 10, '&', Qt::Key_1},
        {"Alt+a grave on a French 0", Qt::Key_Agrave, Qt::AltModifier, 19, 0xe0, Qt::Key_0},
        {"Ctrl+Czech e caron on the 2", 0x11a, Qt::ControlModifier, 11, 0x1ec, Qt::Key_2},
        {"French e acute typed", Qt::Key_Eacute, none, 11, 0xe9, Qt::Key_Eacute},
        {"Ctrl+2 of a German keyboard", Qt::Key_2, Qt::ControlModifier, 11, '2', Qt::Key_2},
        {"Ctrl+German sharp s stays", Qt::Key_ssharp, Qt::ControlModifier, 20, 0xdf,
         Qt::Key_ssharp},
        {"Ctrl+a letter on the digit row stays", Qt::Key_Q, Qt::ControlModifier, 11, 'q',
         Qt::Key_Q},
        // Other Latin keys, Latin-1 ones included, are Qt's own; so are keys that type nothing.
        {"Ctrl+Latin c", Qt::Key_C, Qt::ControlModifier, 54, 'c', Qt::Key_C},
        {"Ctrl+F3", Qt::Key_F3, Qt::ControlModifier, 69, 0xffc0, Qt::Key_F3},
        // A made-up event carries no key symbol.
        {"no key symbol", 0x421, Qt::AltModifier, 46, 0, 0x421},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeySeen widget;
        for (QEvent::Type type :
             {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, c.key, c.modifiers, c.keyCode, c.keySym, 0, "x");
            QApplication::sendEvent(&widget, &event);
            EXPECT_EQ(event.modifiers(), c.modifiers);
            EXPECT_EQ(event.nativeScanCode(), c.keyCode);
        }
        EXPECT_EQ(widget.m_aKeys, (std::vector<int>{c.seen, c.seen, c.seen}));
    }
}

TEST_F(LatinKeysTest, ALineEditsStandardKeysWorkUnderARussianLayout) {
    QLineEdit edit("photo.jpg");
    edit.show();
    edit.setFocus();
    QApplication::clipboard()->clear();
    test::PressLayoutKey(&edit, test::RU_A, Qt::ControlModifier);  // Select All
    EXPECT_EQ(edit.selectedText(), "photo.jpg");
    test::PressLayoutKey(&edit, test::RU_C, Qt::ControlModifier);  // Copy
    EXPECT_EQ(QApplication::clipboard()->text(), "photo.jpg");
    test::PressLayoutKey(&edit, test::RU_X, Qt::ControlModifier);  // Cut
    EXPECT_EQ(edit.text(), "");
    test::PressLayoutKey(&edit, test::RU_V, Qt::ControlModifier);  // Paste
    test::PressLayoutKey(&edit, test::RU_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "photo.jpgphoto.jpg");
    test::PressLayoutKey(&edit, test::RU_Z, Qt::ControlModifier);  // Undo
    EXPECT_EQ(edit.text(), "photo.jpg");
    // Without Ctrl the same keys type their letters.
    test::PressLayoutKey(&edit, test::RU_C);
    EXPECT_EQ(edit.text(), QString::fromUtf8("photo.jpgс"));
}

TEST_F(LatinKeysTest, AMessageBoxTakesItsButtonsLettersUnderARussianLayout) {
    for (const bool withAlt : {false, true}) {
        SCOPED_TRACE(withAlt ? "Alt+Y" : "Y");
        QMessageBox box(QMessageBox::Question, "Quillet", "Overwrite?",
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        test::PressLayoutKey(box.button(QMessageBox::No), test::RU_Y,
                             withAlt ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.clickedButton() != nullptr; }));
        EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Yes));
    }
}

/// Set for the process that runs on an X server of its own, whose keyboard layout it may set.
constexpr char OWN_X_SERVER[] = "QUILLET_TEST_OWN_X_SERVER";

/// Runs the tests that the filter names again, in a process of their own on the xcb platform
/// with an X server of its own; skips where that cannot be had.
void RunOnOwnXServer(const char* filter) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    // The server takes the first free display itself and writes its number on its output, so
    // test runs side by side never reach for the same one.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    QByteArray number;
    while (!number.endsWith('\n') && server.waitForReadyRead(20000)) number += server.readAll();
    if (number.trimmed().isEmpty()) GTEST_SKIP() << "Xvfb did not start";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(OWN_X_SERVER, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + filter});
    const bool ended = child.waitForFinished(120000);
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(ended) << "the test on the X server did not end";
    const std::string output = child.readAll().toStdString();
    if (output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The same keys from a real keyboard: a Russian layout alone on an X server, and the presses
// made by its XTEST extension, which the server hands out as it does a keyboard's.
TEST(LatinKeysOnX11, CtrlAndAltKeysOfARussianLayoutAloneAct) {
    // The layout is the whole display's: it is set only on a server started for this test.
    if (qEnvironmentVariable(OWN_X_SERVER) != "1") return RunOnOwnXServer("LatinKeysOnX11.*");
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the X server started for the test is not in use";
    QProcess layout;
    layout.start("setxkbmap", {"-layout", "ru"});
    if (!layout.waitForFinished(10000) || layout.exitStatus() != QProcess::NormalExit ||
        layout.exitCode() != 0)
        GTEST_SKIP() << "setxkbmap cannot set a Russian layout here";
    CLatinKeys latinKeys;
    qApp->installEventFilter(&latinKeys);

    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* matchCase = new QCheckBox("Match &case", &dialog);
    auto* layoutBox = new QVBoxLayout(&dialog);
    layoutBox->addWidget(edit);
    layoutBox->addWidget(matchCase);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    // The toolkit hears of the new layout in its own time: the key types Cyrillic es then.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        edit->clear();
        test::PressXKeys({test::RU_C.keyCode});
        return QTest::qWaitFor([&] { return !edit->text().isEmpty(); }, 500) &&
               edit->text() == QString::fromUtf8("с");
    }));

    const unsigned ctrl = test::XControlKeyCode();
    edit->setText("photo.jpg");
    test::PressXKeys({ctrl, test::RU_A.keyCode});  // Select All
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->selectedText() == "photo.jpg"; }));
    QApplication::clipboard()->clear();
    test::PressXKeys({ctrl, test::RU_X.keyCode});  // Cut
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::clipboard()->text() == "photo.jpg"; }));
    EXPECT_EQ(edit->text(), "");
    test::PressXKeys({ctrl, test::RU_V.keyCode});  // Paste
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == "photo.jpg"; }));
    test::PressXKeys({test::XAltKeyCode(), test::RU_C.keyCode});  // the box's letter
    EXPECT_TRUE(QTest::qWaitFor([&] { return matchCase->isChecked(); }));
    EXPECT_EQ(edit->text(), "photo.jpg");  // neither key typed its letter
    qApp->removeEventFilter(&latinKeys);
}

}  // namespace
}  // namespace quillet
