// The link control and the about box: colours, cursor, focus, space bar, opening and its failures.
#include <gtest/gtest.h>

#include <cerrno>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "platform/CScriptedPrompt.h"
#include "shell/CAboutBox.h"
#include "shell/CHyperLink.h"
#include "support/TempFolder.h"

#include "FakeLauncher.h"

namespace quillet {

namespace {

const QString ADDRESS = "https://example.org/quillet";

/// True when some pixel of the widget is drawn exactly in rgb (the underline is solid).
bool Shows(QWidget& widget, QRgb rgb) {
    QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (rgb & 0xffffff)) return true;
    return false;
}

/// Keeps $BROWSER as it was around a test.
class BrowserVariable {
public:
    explicit BrowserVariable(const char* value) : m_strOld(qgetenv("BROWSER")), m_bHad(qEnvironmentVariableIsSet("BROWSER")) {
        if (value == nullptr) qunsetenv("BROWSER");
        else qputenv("BROWSER", value);
    }
    ~BrowserVariable() {
        if (m_bHad) qputenv("BROWSER", m_strOld);
        else qunsetenv("BROWSER");
    }

private:
    QByteArray m_strOld;
    bool m_bHad;
};

class HyperLinkTest : public ::testing::Test {
protected:
    HyperLinkTest() {
        auto* layout = new QVBoxLayout(&m_Window);
        m_pBefore = new QLabel("before", &m_Window);
        m_pBefore->setFocusPolicy(Qt::StrongFocus);
        m_pLink = new CHyperLink("Quillet on the web", ADDRESS, m_Prompt, m_Launcher, &m_Window);
        m_pAfter = new QLabel("after", &m_Window);
        m_pAfter->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(m_pBefore);
        layout->addWidget(m_pLink);
        layout->addWidget(m_pAfter);
        m_Window.show();
        QApplication::setActiveWindow(&m_Window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_Window));
        m_pBefore->setFocus();
    }

    void Click() {
        QTest::mouseClick(m_pLink, Qt::LeftButton, {}, m_pLink->rect().center());
    }

    CScriptedPrompt m_Prompt;
    CFakeLauncher m_Launcher;
    QWidget m_Window;
    QLabel* m_pBefore;
    CHyperLink* m_pLink;
    QLabel* m_pAfter;
};

}  // namespace

TEST_F(HyperLinkTest, LooksLikeALink) {
    EXPECT_EQ(m_pLink->text(), "Quillet on the web");
    EXPECT_EQ(m_pLink->Address(), ADDRESS);
    EXPECT_EQ(m_pLink->toolTip(), ADDRESS);
    EXPECT_TRUE(m_pLink->font().underline());
    EXPECT_EQ(m_pLink->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(m_pLink->size(), m_pLink->sizeHint()) << "fitted to its text";
    EXPECT_EQ(m_pLink->TextColour(), QColor(0, 0, 255));
    EXPECT_TRUE(Shows(*m_pLink, CHyperLink::CLR_LINK));
    EXPECT_FALSE(m_pLink->IsVisited());
}

TEST(HyperLinkSetUp, ItsFixedColoursStandOnWhiteInADarkDialogAndOnTheDialogInALightOne) {
    CScriptedPrompt prompt;
    CFakeLauncher launcher;
    for (const QColor& clrDialog : {QColor(45, 45, 45), QColor(239, 239, 239)}) {
        SCOPED_TRACE(clrDialog.name().toStdString());
        QWidget dialog;
        QPalette colours = dialog.palette();
        colours.setColor(QPalette::Window, clrDialog);
        colours.setColor(QPalette::WindowText, QColor(255 - clrDialog.red(), 0, 0));
        dialog.setPalette(colours);
        auto* layout = new QVBoxLayout(&dialog);
        auto* link = new CHyperLink("Manual", ADDRESS, prompt, launcher, &dialog);
        layout->addWidget(link);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QColor clrBehind = clrDialog.lightness() < 128 ? QColor(Qt::white) : clrDialog;
        const QImage image = dialog.grab().toImage();
        EXPECT_EQ(image.pixelColor(link->geometry().topLeft()), clrBehind);
        EXPECT_EQ(image.pixelColor(link->geometry().topRight()), clrBehind);
        EXPECT_TRUE(Shows(*link, link->TextColour().rgb()));  // active: it has the focus
    }
}

TEST(HyperLinkSetUp, AddressAndTextStandInForEachOther) {
    CScriptedPrompt prompt;
    CFakeLauncher launcher;
    CHyperLink fromText("https://a.example/", "", prompt, launcher);
    EXPECT_EQ(fromText.Address(), "https://a.example/");
    CHyperLink fromAddress("", "https://b.example/", prompt, launcher);
    EXPECT_EQ(fromAddress.text(), "https://b.example/");
    EXPECT_EQ(fromAddress.toolTip(), "https://b.example/");
}

TEST_F(HyperLinkTest, ClickOpensTheAddressAndMarksItVisited) {
    QTest::mousePress(m_pLink, Qt::LeftButton, {}, m_pLink->rect().center());
    EXPECT_TRUE(m_pLink->hasFocus());
    EXPECT_TRUE(m_pLink->IsActive());
    EXPECT_TRUE(Shows(*m_pLink, CHyperLink::CLR_ACTIVE));
    EXPECT_TRUE(m_Launcher.m_aUrls.empty()) << "opened on release, not on press";
    QTest::mouseRelease(m_pLink, Qt::LeftButton, {}, m_pLink->rect().center());
    ASSERT_EQ(m_Launcher.m_aUrls.size(), 1u);
    EXPECT_EQ(m_Launcher.m_aUrls[0], QUrl(ADDRESS));
    EXPECT_TRUE(m_pLink->IsVisited());
    EXPECT_TRUE(m_Prompt.Messages().empty());
    // Active wins while it has the focus; the visited colour shows once the focus leaves.
    EXPECT_EQ(m_pLink->TextColour(), QColor(0, 128, 128));
    m_pAfter->setFocus();
    EXPECT_FALSE(m_pLink->IsActive());
    EXPECT_EQ(m_pLink->TextColour(), QColor(128, 0, 128));
    EXPECT_TRUE(Shows(*m_pLink, CHyperLink::CLR_VISITED));
}

TEST_F(HyperLinkTest, PressOnTheLinkAndReleaseOutsideOpensNothing) {
    QPoint inside = m_pLink->rect().center();
    QTest::mousePress(m_pLink, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(m_pLink->IsActive());
    QPoint outside(m_pLink->width() + 5, inside.y());
    QTest::mouseMove(m_pLink, outside);
    QTest::mouseRelease(m_pLink, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(m_Launcher.m_aUrls.empty());
    EXPECT_FALSE(m_pLink->IsVisited());
    // Back on the link, a click opens it.
    Click();
    EXPECT_EQ(m_Launcher.m_aUrls.size(), 1u);
}

TEST_F(HyperLinkTest, TabToTheLinkAndPressSpace) {
    QTest::keyClick(m_pBefore, Qt::Key_Tab);
    ASSERT_TRUE(m_pLink->hasFocus());
    EXPECT_TRUE(m_pLink->IsActive());
    EXPECT_EQ(m_pLink->TextColour(), QColor(0, 128, 128));
    QTest::keyClick(m_pLink, Qt::Key_A);
    EXPECT_TRUE(m_Launcher.m_aUrls.empty());
    QTest::keyClick(m_pLink, Qt::Key_Space);
    EXPECT_EQ(m_Launcher.m_aUrls.size(), 1u);
    EXPECT_TRUE(m_pLink->IsVisited());
    // The space bar opens it with Shift held too.
    QTest::keyClick(m_pLink, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(m_Launcher.m_aUrls.size(), 2u);
}

TEST_F(HyperLinkTest, PointerOverAndOutLeavesNoMouseGrab) {
    QPoint inside = m_pLink->rect().center();
    QMouseEvent over(QEvent::MouseMove, inside, m_pLink->mapToGlobal(inside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_pLink, &over);
    EXPECT_TRUE(m_pLink->IsHovering());
    QPoint outside(m_pLink->width() + 5, inside.y());
    QMouseEvent out(QEvent::MouseMove, outside, m_pLink->mapToGlobal(outside), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_pLink, &out);
    EXPECT_FALSE(m_pLink->IsHovering());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Leaving the window the other way ends the hover too.
    QApplication::sendEvent(m_pLink, &over);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_pLink, &leave);
    EXPECT_FALSE(m_pLink->IsHovering());
}

TEST_F(HyperLinkTest, FailingOpenFallsBackToTheBrowserVariable) {
    m_Launcher.m_nOpenResult = LAUNCH_FAILED;
    BrowserVariable browser("firefox --new-window %s:chromium");
    m_Launcher.m_qStartResults = {ENOENT, LAUNCH_OK};
    Click();
    ASSERT_EQ(m_Launcher.m_aStarts.size(), 2u);
    EXPECT_EQ(m_Launcher.m_aStarts[0].strProgram, "firefox");
    EXPECT_EQ(m_Launcher.m_aStarts[0].aArgs, (QStringList{"--new-window", ADDRESS}));
    EXPECT_EQ(m_Launcher.m_aStarts[1].strProgram, "chromium");
    EXPECT_EQ(m_Launcher.m_aStarts[1].aArgs, QStringList{ADDRESS});
    EXPECT_TRUE(m_pLink->IsVisited());
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

TEST(HyperLinkBrowser, AddressIsOneArgumentWhateverItHolds) {
    CScriptedPrompt prompt;
    CFakeLauncher launcher;
    launcher.m_nOpenResult = LAUNCH_FAILED;
    const QString address = "file:///tmp/a b/$(touch x);'quote\".html";
    CHyperLink link("manual", address, prompt, launcher);
    BrowserVariable browser("my-browser");
    EXPECT_TRUE(link.FollowLink());
    ASSERT_EQ(launcher.m_aStarts.size(), 1u);
    EXPECT_EQ(launcher.m_aStarts[0].strProgram, "my-browser");
    EXPECT_EQ(launcher.m_aStarts[0].aArgs, QStringList{address});
}

TEST(HyperLinkFailure, BothFailingShowsCantOpenLinkWithTheReason) {
    struct Case {
        const char* pszBrowser;  // null: not set
        int startResult;
        const char* pszReason;
    };
    const Case cases[] = {
        {nullptr, LAUNCH_OK, "There is no application associated\nwith the given filename extension."},
        {"", LAUNCH_OK, "There is no application associated\nwith the given filename extension."},
        // Set, but naming no program: the desktop's answer stands.
        {":", LAUNCH_OK, "There is no application associated\nwith the given filename extension."},
        {" : \"\" ", LAUNCH_OK,
         "There is no application associated\nwith the given filename extension."},
        {"nosuch", ENOENT, "The specified file was not found."},
        {"locked", EACCES, "The operating system denied\naccess to the specified file."},
        {"broken", LAUNCH_FAILED, "The operating system is out\nof memory or resources."},
        {"odd", EIO, "Unknown Error (5) occurred."},
    };
    for (const Case& c : cases) {
        CScriptedPrompt prompt;
        CFakeLauncher launcher;
        launcher.m_nOpenResult = LAUNCH_FAILED;
        launcher.m_nStartResult = c.startResult;
        CHyperLink link("manual", ADDRESS, prompt, launcher);
        BrowserVariable browser(c.pszBrowser);
        EXPECT_FALSE(link.FollowLink());
        ASSERT_EQ(prompt.Messages().size(), 1u) << c.pszReason;
        EXPECT_EQ(prompt.Messages()[0].strText, std::string("Can't open link:\n\n") + c.pszReason);
        EXPECT_EQ(prompt.Messages()[0].icon, PromptIcon::Warning);
        EXPECT_EQ(prompt.Beeps(), std::vector<BeepKind>{BeepKind::Warning});
        EXPECT_FALSE(link.IsVisited());
    }
}

TEST(HyperLinkFailure, AFileThatIsNotThereIsNotFoundUnlessTheBrowserTakesIt) {
    // The desktop would start its handler for a missing file and fail where no one sees it.
    test::TempFolder folder;
    const QString address =
        QUrl::fromLocalFile(QString::fromStdString(folder / "gone.html")).toString();
    const struct {
        const char* pszBrowser;  // null: not set
        bool bOpened;
    } cases[] = {{nullptr, false}, {"my-browser", true}};
    for (const auto& c : cases) {
        CScriptedPrompt prompt;
        CFakeLauncher launcher;
        CHyperLink link("manual", address, prompt, launcher);
        BrowserVariable browser(c.pszBrowser);
        EXPECT_EQ(link.FollowLink(), c.bOpened);
        EXPECT_TRUE(launcher.m_aUrls.empty());
        EXPECT_EQ(link.IsVisited(), c.bOpened);
        if (c.bOpened) {
            ASSERT_EQ(launcher.m_aStarts.size(), 1u);
            EXPECT_EQ(launcher.m_aStarts[0].aArgs, QStringList{address});
            EXPECT_TRUE(prompt.Messages().empty());
        } else {
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{
                                          "Can't open link:\n\nThe specified file was not found."});
        }
    }
    // Once it is there, the desktop opens it.
    folder.WriteFile("gone.html", "<html></html>");
    CScriptedPrompt prompt;
    CFakeLauncher launcher;
    CHyperLink link("manual", address, prompt, launcher);
    EXPECT_TRUE(link.FollowLink());
    EXPECT_EQ(launcher.m_aUrls, std::vector<QUrl>{QUrl(address)});
}

TEST(HyperLinkFailure, ReasonTexts) {
    EXPECT_EQ(CHyperLink::ReasonText(26), "A sharing violation occurred. ");
    EXPECT_EQ(CHyperLink::ReasonText(32), "The specified dynamic-link library was not found.");
    EXPECT_EQ(CHyperLink::ReasonText(30),
              "The DDE transaction could not\nbe completed because other DDE transactions\n"
              "were being processed.");
    EXPECT_EQ(CHyperLink::ReasonText(42), "Unknown Error (42) occurred.");
}

TEST(AboutBox, ShowsNameVersionNoticeIconAndTheManualLink) {
    CScriptedPrompt prompt;
    CFakeLauncher launcher;
    CAboutBox box(prompt, launcher);
    EXPECT_EQ(box.windowTitle(), "About Quillet");
    auto* product = box.findChild<QLabel*>("AboutProduct");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->text(), "Quillet 1.0.0");
    auto* notice = box.findChild<QLabel*>("AboutNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->text().isEmpty());
    auto* icon = box.findChild<QLabel*>("AboutIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());

    QUrl manual(box.Link()->Address());
    EXPECT_TRUE(manual.isLocalFile());
    EXPECT_TRUE(QFile::exists(manual.toLocalFile())) << manual.toString().toStdString();
    EXPECT_FALSE(manual.toLocalFile().contains("/../"));
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_FALSE(box.Link()->hasFocus()) << "the box opens with the link active";
    EXPECT_EQ(box.Link()->TextColour(), QColor(0, 0, 255));
    QTest::mouseClick(box.Link(), Qt::LeftButton, {}, box.Link()->rect().center());
    ASSERT_EQ(launcher.m_aUrls.size(), 1u);
    EXPECT_EQ(launcher.m_aUrls[0], manual);
}

TEST(AboutBox, ManualIsTheInstalledCopyWhenThereIsOne) {
    test::TempFolder prefix;
    prefix.MakeFolder("bin");
    std::string fallback = CAboutBox::ManualPath(prefix / "bin");
    EXPECT_EQ(fallback.substr(fallback.size() - 17), "/docs/manual.html");
    prefix.WriteFile("share/doc/quillet/manual.html", "<html></html>");
    EXPECT_EQ(CAboutBox::ManualPath(prefix / "bin"), prefix / "bin/../share/doc/quillet/manual.html");
}

}  // namespace quillet
